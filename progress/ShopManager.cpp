/*
 * Joins the skin catalogue, a loaded asset, with the player's shop record, which is kept as text
 * in PlayerPrefs. Init loads the catalogue first and the record second, because a new record takes
 * its skin from the catalogue. The accessors that call EnsureInit load on first use; the other
 * methods work on what is already there and rely on Init having run, as Awake sees to. Changes to
 * ownership, new marks or the worn skin are saved within the same call, with no flag for a later
 * frame.
 */
#include "progress/ShopManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Record.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Sprite.h"

namespace wob {

WOB_REGISTER(ShopManager);

namespace {
bool ListHas(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}
// Removes the first match only, and does nothing when the name is absent.
void ListRemove(std::vector<std::string>& list, const std::string& s) {
    auto it = std::find(list.begin(), list.end(), s);
    if (it != list.end()) list.erase(it);
}
}  // namespace

// With no catalogue, or an empty one, the record stays blank: nothing owned and no skin worn.
ShopSave ShopManager::NewRecord() const {
    ShopSave fresh;
    if (shopData && !shopData->skinList.empty()) {
        fresh.owned.push_back(shopData->skinList.front());
        fresh.currentSkin = shopData->skinList.front();
    }
    return fresh;
}

void ShopManager::Init() {
    // Must come before the record is read, since each NewRecord call below looks into shopData.
    shopData = Resources::Load<ShopData>("ShopData");
    if (!shopData) Log::Warning("Shop: the skin catalogue \"ShopData\" could not be loaded; no skins are known");
    try {
        if (PlayerPrefs::HasKey(SAVE_NAME)) {
            const std::string text = PlayerPrefs::GetString(SAVE_NAME);
            std::string error;
            std::vector<std::string> problems;
            if (ShopSave::FromText(text, data, error, &problems)) {
                if (!problems.empty())
                    Log::Warning(std::string("Shop: saved record '") + SAVE_NAME +
                                 "' has members that could not be read; they keep their defaults: " +
                                 JoinProblems(problems));
                // Each skin is owned once; a repeated entry would make the collection look
                // complete before it is.
                std::vector<std::string> unique;
                // The first of each name stays, in order: A, B, A becomes A, B. With three skins
                // in the catalogue the raw size of 3 would already satisfy IsFullSkin.
                for (const std::string& s : data.owned)
                    if (!ListHas(unique, s)) unique.push_back(s);
                if (unique.size() != data.owned.size()) {
                    Log::Warning(std::string("Shop: saved record '") + SAVE_NAME +
                                 "' lists an owned skin more than once; counting each once");
                    data.owned = std::move(unique);
                }
            } else {
                // Read as a first launch: the player keeps the built-in look rather than owning
                // and wearing nothing.
                data = NewRecord();
                std::string kept;
                if (!text.empty()) {
                    PlayerPrefs::SetString(std::string(SAVE_NAME) + DAMAGED_SUFFIX, text);
                    kept = std::string("; the damaged text is kept under '") + SAVE_NAME + DAMAGED_SUFFIX + "'";
                }
                Log::Warning(std::string("Shop: saved record '") + SAVE_NAME + "' cannot be read (" + error +
                             "); starting from a new record" + kept);
            }
        } else {
            data = NewRecord();
            Log::Info("Init shop data!");
        }
    } catch (const std::exception& e) {
        // Also reached when storing the damaged copy throws; the shop then still starts with a
        // usable record.
        data = NewRecord();
        Log::Warning(std::string("Shop: loading '") + SAVE_NAME + "' failed (" + e.what() +
                     "); starting from a new record");
    }
    // Set after a failed load as well, so EnsureInit does not try again on every access.
    Initialized = true;
}

const ShopData* ShopManager::Data() {
    EnsureInit();
    return shopData.get();
}

std::string ShopManager::CurrentSkin() {
    EnsureInit();
    return data.currentSkin;
}

void ShopManager::SetCurrentSkin(const std::string& value) {
    EnsureInit();
    data.currentSkin = value;
    // Wearing a skin counts as having seen it, so its new mark goes in the same save.
    ListRemove(data.newUnlocks, value);
    SaveData();
}

bool ShopManager::Owned(const std::string& id) {
    EnsureInit();
    return ListHas(data.owned, id);
}

bool ShopManager::HasNew() {
    EnsureInit();
    return !data.newUnlocks.empty();
}

bool ShopManager::IsNew(const std::string& skinName) {
    EnsureInit();
    return ListHas(data.newUnlocks, skinName);
}

// Compares counts, not names, which is why owned must hold no duplicates: 4 owned of 5 is not
// full, 5 of 5 is. A missing or empty catalogue counts as 0, so the answer is then true.
bool ShopManager::IsFullSkin() const {
    const size_t catalogue = shopData ? shopData->skinList.size() : 0;
    return data.owned.size() >= catalogue;
}

// Here equip only decides the new mark: a skin equipped at once is not marked, another is.
// currentSkin is not touched; wearing goes through SetCurrentSkin.
void ShopManager::Unlock(const std::string& id, bool equip) {
    if (!ListHas(data.owned, id)) data.owned.push_back(id);
    if (!equip)
        data.newUnlocks.push_back(id);
    else
        ListRemove(data.newUnlocks, id);
    SaveData();
}

// Leaves owned alone, so Owned(id) answers as before; only Unlock adds to that list.
void ShopManager::Claim(const std::string& id) {
    data.rvLocks.push_back(id);
    data.newUnlocks.push_back(id);
    SaveData();
}

// The index picks a slot in the catalogue, wrapping round at its end. If that skin is owned or is
// the default one, the first unowned skin in catalogue order is taken instead.
std::string ShopManager::SkinInProgress(int index) {
    if (!shopData || shopData->skinList.empty()) return "";
    const auto& list = shopData->skinList;
    const int count = static_cast<int>(list.size());
    // The profile's index only grows, but a damaged record could hold a negative one.
    int at = index % count;
    // In C++ the remainder takes the sign of the index: with 5 skins, 7 gives 2, while -1 gives -1
    // and becomes 4 here.
    if (at < 0) at += count;
    const std::string& candidate = list[static_cast<size_t>(at)];
    if (!ListHas(data.owned, candidate) && candidate != DEFAULT_SKIN) return candidate;
    for (const std::string& s : list)
        if (!ListHas(data.owned, s)) return s;
    return "";
}

// Only picks a name; nothing is unlocked or saved until the caller does so.
std::string ShopManager::RandomRewardSkin() {
    if (!shopData) return "";
    std::vector<std::string> open;
    for (const std::string& s : shopData->skinList)
        if (!ListHas(data.owned, s)) open.push_back(s);
    if (open.empty()) return "";
    // Drawing from the unowned skins alone makes one draw enough: with A, B, C in the catalogue
    // and B owned, open is A, C and the index is 0 or 1. The upper bound is excluded, so size()
    // itself cannot come up.
    return open[static_cast<size_t>(Random::Range(0, static_cast<int>(open.size())))];
}

// The gate before a name goes into a resource path. what only words the log line.
bool ShopManager::IsCatalogued(const std::string& skinName, const char* what) {
    if (shopData && shopData->Contains(skinName)) return true;
    Log::Warning(std::string("Shop: no ") + what + " for '" + skinName + "': it is not a skin of the catalogue");
    return false;
}

GameObject* ShopManager::GetSkinModel(const std::string& skinName) {
    if (!IsCatalogued(skinName, "model")) return nullptr;
    return Resources::LoadTemplate("Skins/" + skinName);
}

std::shared_ptr<Sprite> ShopManager::GetSkinPreview(const std::string& skinName) {
    if (!IsCatalogued(skinName, "preview")) return nullptr;
    const std::string path = "Skins/Preview/" + skinName;
    std::shared_ptr<Texture2D> picture = Resources::Load<Texture2D>(path);
    if (!picture) return nullptr;
    const Vector2 size{static_cast<float>(picture->Width()), static_cast<float>(picture->Height())};
    // The rectangle starts at the origin and spans the full picture, so the preview shows all of
    // it.
    return Sprite::Create(picture, Rect{0.0f, 0.0f, size.x, size.y}, size, skinName);
}

void ShopManager::SaveData() {
    try {
        PlayerPrefs::SetString(SAVE_NAME, data.ToText());
    } catch (const std::exception& e) {
        // The change stays in memory, and the next successful save includes it, since the whole
        // record is written each time.
        Log::Warning(std::string("Shop: writing '") + SAVE_NAME + "' failed: " + e.what());
    }
}

}  // namespace wob
