#pragma once
#include <memory>
#include <string>

#include "foundation/Singleton.h"
#include "progress/ShopData.h"
#include "progress/ShopSave.h"

namespace wob {

class GameObject;
class Sprite;

// Which skins exist (the catalogue), which the player owns, which are still new, and which is
// worn. The shop's own record is written at once on every change of ownership or wear.
class ShopManager final : public Singleton<ShopManager> {
    WOB_COMPONENT(ShopManager)
public:
    static constexpr const char* SAVE_NAME = "shop_save";
    static constexpr const char* DEFAULT_SKIN = "Default";
    static constexpr int UNLOCK_RANDOM_PRICE = 1500;
    static constexpr int LEVEL_TO_UNLOCK = 5;
    // Where a record that could not be read is kept beside the new one.
    static constexpr const char* DAMAGED_SUFFIX = ".damaged";

    std::shared_ptr<ShopData> shopData;
    bool Initialized = false;
    ShopSave data;

    void Init();
    // The catalogue; null when "ShopData" could not be loaded.
    const ShopData* Data();
    std::string CurrentSkin();
    void SetCurrentSkin(const std::string& value);
    bool Owned(const std::string& id);
    bool HasNew();
    bool IsNew(const std::string& skinName);
    bool IsFullSkin() const;
    void Unlock(const std::string& id, bool equip);
    void Claim(const std::string& id);
    // The skin the profile's progress bar leads to; empty when there is none left.
    std::string SkinInProgress(int index);
    std::string RandomRewardSkin();
    // The skin's model template ("Skins/<name>") and preview picture ("Skins/Preview/<name>").
    // Only names in the catalogue are looked up: a saved record is player data and may hold
    // anything, and a skin name becomes part of a resource path. Null when unknown or missing.
    GameObject* GetSkinModel(const std::string& skinName);
    std::shared_ptr<Sprite> GetSkinPreview(const std::string& skinName);
    void SaveData();

    void Awake() override { Init(); }

private:
    void EnsureInit() {
        if (!Initialized) Init();
    }
    bool IsCatalogued(const std::string& skinName, const char* what);
    // A first launch's record: the catalogue's first skin owned and worn.
    ShopSave NewRecord() const;
};

}  // namespace wob
