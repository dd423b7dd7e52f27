#pragma once
#include <any>
#include <vector>

#include "engine/device/Language.h"
#include "app/Scene.h"
#include "engine/core/Ref.h"
#include "foundation/GameEvent.h"
#include "progress/chest/ChestItemData.h"

namespace wob {

class Button;
class ChestItemView;
class Image;
class Text;

// The chest room, after a result or skin reward screen while the player holds three keys: a key
// a tap opens a chest of gems, and one of the visit's openings holds the best prize on show (an
// unowned skin, or a heap of gems once every skin is owned).
//
// A visit opens at most `KEYS_PER_VISIT` chests, each paid with one of the player's keys; keys
// beyond those stay the player's for the next visit. An opened chest takes no more taps.
class ChestRoom final : public app::Scene {
    WOB_COMPONENT(ChestRoom)
public:
    static constexpr int KEYS_PER_VISIT = 3;
    static constexpr const char* NEED_KEY_TEXT = Translatable("Need more key");
    static constexpr float LOADING_TIME = 3.0f;

    Ref<Transform> chestWraper;
    Ref<GameObject> bestPrizeWraper;
    // The way on once the visit's keys are spent (the guide shows until then).
    Ref<GameObject> claimWraper;
    Ref<GameObject> gemsModel;
    std::vector<Ref<Image>> keys;
    Ref<Button> get3KeyButton;
    Ref<Button> closeButton;
    Ref<Text> gemText;
    Ref<GameObject> guideText;
    Ref<GameObject> itemPreview;
    Ref<GameObject> itemPreviewMini;
    std::string rewardSkin;
    ChestItemData bestPrize;
    std::vector<Ref<ChestItemView>> chests;
    int openCount = 0;
    int bestPrizeIndex = 7;

    void OpenChest(ChestItemView* chest);
    static void ClaimData(const ChestItemData& data);
    void Get3Key() {}
    void RefreshButton() {}
    void Close();
    void OnCoinChange(GameEvent Event_Type, Component* Sender, const std::any& Param);
    // Keys this visit may still spend: what is left of its three, and no more than are held.
    int KeysLeft() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Serialize(Archive& ar) override;

private:
    void PaintKeys();
    bool leaving_ = false;
};

}  // namespace wob
