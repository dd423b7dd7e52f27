/*
 * Offers the skin that the progress bar was filling towards. OnEnable fixes the skin for the visit
 * in skinInProgress, and the click handlers work from that name; an empty name means there is
 * nothing to offer. Claiming pays the price and stays on the screen, while Close moves on to the
 * chest room or the next run and starts a new bar.
 */
#include "progress/reward/RewardSkin.h"

#include <algorithm>
#include <cctype>

#include "app/SceneMaster.h"
#include "app/SoundControl.h"
#include "app/device/Utils.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "foundation/EventManager.h"
#include "progress/Profile.h"
#include "progress/ShopManager.h"
#include "run/GameConstanst.h"

namespace wob {

WOB_REGISTER(RewardSkin);
WOB_UI_ACTION(RewardSkin, OnClaimClick);
WOB_UI_ACTION(RewardSkin, OnSkipClick);
WOB_UI_ACTION(RewardSkin, Close);

void RewardSkin::Serialize(Archive& ar) {
    ar.Field("globalGemText", globalGemText);
    ar.Field("skinWraper", skinWraper);
    ar.Field("skinClaimed", skinClaimed);
    ar.Field("skinNameText", skinNameText);
}

int RewardSkin::PriceFor(int index) const {
    const int last = static_cast<int>(skinPrices.size()) - 1;
    // Clamps at both ends: index 2 costs 30, index 9 costs 80 like the last entry, and a negative
    // index costs 10.
    return skinPrices[static_cast<size_t>(std::clamp(index, 0, last))];
}

void RewardSkin::SetClaimText(const std::string& text) {
    Button* claim = skinClaimed.Get();
    if (!claim) return;
    // The label is searched for among the button's children; a button without one is left
    // unchanged.
    if (Text* label = claim->GetComponentInChildren<Text>(true)) label->text = text;
}

void RewardSkin::OnEnable() {
    leaving_ = false;
    if (EventManager* bus = EventManager::Live())
        bus->AddListener(GameEvent::OnCoinChange, OnEvent(this, &RewardSkin::OnCoinChange));
    OnCoinChange(GameEvent::OnCoinChange, this, {});

    Profile* profile = Profile::Live();
    ShopManager* shop = ShopManager::Live();
    // A name can only be non-empty if both profile and shop were found, which is why they are used
    // without another check after the early return below.
    skinInProgress = profile && shop ? shop->SkinInProgress(profile->UnlockSkinIndex()) : "";
    // Every skin owned: nothing to offer, nothing to pay.
    if (Button* claim = skinClaimed.Get()) claim->interactable = !skinInProgress.empty();
    if (Text* name = skinNameText.Get()) {
        name->text = skinInProgress;
        // std::toupper is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the cast to unsigned char first.
        for (char& c : name->text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (skinInProgress.empty()) return;
    GameObject* model = shop->GetSkinModel(skinInProgress);
    GameObject* wrapper = skinWraper.Get();
    if (!model || !wrapper) return;
    if (GameObject* copy = Instantiate(*model, &wrapper->transform()))
        Utils::SetLayerRecursively(copy, GameConstanst::UILayer);
    SetClaimText(std::to_string(PriceFor(profile->UnlockSkinIndex())));
}

void RewardSkin::OnDisable() {
    // Pairs with the AddListener call in OnEnable, so a hidden screen no longer reacts to coin
    // changes.
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &RewardSkin::OnCoinChange));
}

void RewardSkin::OnCoinChange(GameEvent, Component*, const std::any&) {
    Text* label = globalGemText.Get();
    Profile* profile = Profile::Live();
    if (label && profile) label->text = std::to_string(profile->Coins());
}

void RewardSkin::OnClaimClick() {
    Button* claim = skinClaimed.Get();
    Profile* profile = Profile::Live();
    ShopManager* shop = ShopManager::Live();
    // One try per visit, and none when there is no skin on offer.
    if ((claim && !claim->interactable) || skinInProgress.empty() || !profile || !shop) return;
    const int price = PriceFor(profile->UnlockSkinIndex());
    // Having exactly the price is enough. At a price of 30, 35 coins leave 5, while 25 coins stay
    // untouched and only the label changes.
    if (profile->Coins() >= price) {
        profile->SetCoins(profile->Coins() - price);
        shop->Unlock(skinInProgress, true);
        SetClaimText(CLAIMED_TEXT);
    } else {
        SetClaimText(NOT_ENOUGH_TEXT);
    }
    // Switched off after a failed try as well; OnEnable is what turns it on again.
    if (claim) claim->interactable = false;
}

void RewardSkin::OnSkipClick() {
    if (leaving_) return;
    SoundControl::Click();
    if (ShopManager* shop = ShopManager::Live(); shop && !skinInProgress.empty()) shop->Unlock(skinInProgress, true);
    // leaving_ is left for Close to set: if it were already true, Close would return at once and
    // the screen would stay.
    Close();
}

void RewardSkin::Close() {
    // One way out per visit: a second click would open the next screen twice.
    if (leaving_) return;
    leaving_ = true;
    SoundControl::Click();
    Profile* profile = Profile::Live();
    if (SceneMaster* navigator = SceneMaster::Live()) {
        // The same three-key threshold as in ResultScene::Close, so keys put aside for the skin
        // reward are still used.
        if (profile && profile->KeyAmount() >= 3)
            navigator->OpenScene(SceneID::ChestRoom);
        else
            navigator->ReloadScene(SceneID::Gameplay);
        navigator->CloseScene(SceneID::RewardSkin);
    }
    // Starts the next bar on every route out. If progress stayed full, the result screen and the
    // chest room would lead back here while a skin is unowned.
    if (profile) profile->CreateNewSkinProgress();
}

}  // namespace wob
