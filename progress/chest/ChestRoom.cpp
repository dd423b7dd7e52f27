/*
 * Runs one visit to a room where keys are traded for chests. Awake wires each chest's button to
 * OpenChest, and OnEnable resets the chests, draws the best prize and picks which opening will
 * yield it. A tap then spends a key, fills and opens the chest, pays the prize and repaints the
 * keys. The prize belongs to an opening number and not to a particular chest, so openCount may
 * only advance after it has been compared with bestPrizeIndex.
 */
#include "progress/chest/ChestRoom.h"

#include <algorithm>

#include "app/SceneMaster.h"
#include "app/SoundControl.h"
#include "app/device/Utils.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/math/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "foundation/EventManager.h"
#include "progress/Profile.h"
#include "progress/ShopManager.h"
#include "progress/chest/ChestItemView.h"
#include "run/GameConstanst.h"

namespace wob {

WOB_REGISTER(ChestRoom);
WOB_UI_ACTION(ChestRoom, Get3Key);
WOB_UI_ACTION(ChestRoom, Close);

namespace {
const Color KEY_LIT{1.0f, 1.0f, 1.0f, 1.0f};
const Color KEY_SPENT{0.0f, 0.0f, 0.0f, 0.2f};
}  // namespace

void ChestRoom::Serialize(Archive& ar) {
    ar.Field("chestWraper", chestWraper);
    ar.Field("bestPrizeWraper", bestPrizeWraper);
    ar.Field("claimWraper", claimWraper);
    ar.Field("gemsModel", gemsModel);
    ar.Field("keys", keys);
    ar.Field("get3KeyButton", get3KeyButton);
    ar.Field("closeButton", closeButton);
    ar.Field("gemText", gemText);
    ar.Field("guideText", guideText);
}

void ChestRoom::Awake() {
    chests.clear();
    Transform* wrapper = chestWraper.Get();
    if (!wrapper) return;
    for (ChestItemView* chest : wrapper->gameObject().GetComponentsInChildren<ChestItemView>(true)) {
        chests.emplace_back(chest);
        if (Button* button = chest->GetComponent<Button>()) {
            Ref<ChestRoom> self(this);
            Ref<ChestItemView> target(chest);
            // The handler keeps Ref handles and looks both objects up at the tap. A room that is
            // gone ends the call here, and a chest that is gone reaches OpenChest as null, which
            // it ignores.
            button->onClick.AddListener([self, target] {
                if (ChestRoom* room = self.Get()) room->OpenChest(target.Get());
            });
        }
    }
}

void ChestRoom::OnEnable() {
    leaving_ = false;
    if (EventManager* bus = EventManager::Live())
        bus->AddListener(GameEvent::OnCoinChange, OnEvent(this, &ChestRoom::OnCoinChange));
    // Called by hand because no coin event need arrive on opening; without it the label would keep
    // its old text. The handler reads the balance from the profile and ignores its arguments.
    OnCoinChange(GameEvent::OnCoinChange, this, {});

    openCount = 0;
    // Among the openings this visit allows, so the prize on show can be won.
    bestPrizeIndex = Random::Range(0, KEYS_PER_VISIT);
    for (const Ref<ChestItemView>& chest : chests)
        if (ChestItemView* c = chest.Get()) c->Reset();

    ShopManager* shop = ShopManager::Live();
    rewardSkin = shop ? shop->RandomRewardSkin() : "";
    // A non-empty name can only have come from a live shop, so shop needs no second null check
    // here.
    GameObject* model = rewardSkin.empty() ? nullptr : shop->GetSkinModel(rewardSkin);
    GameObject* showcase = bestPrizeWraper.Get();
    if (model && showcase) {
        // Two copies of the model: the mini one is parented to the room until SetData moves it
        // into the winning chest, the other stays in the showcase.
        itemPreviewMini = Instantiate(*model, &transform());
        itemPreview = Instantiate(*model, &showcase->transform());
        Utils::SetLayerRecursively(itemPreviewMini.Get(), GameConstanst::UILayer);
        Utils::SetLayerRecursively(itemPreview.Get(), GameConstanst::UILayer);
        // The chest's copy waits out of sight until its chest opens.
        if (GameObject* mini = itemPreviewMini.Get()) mini->SetActive(false);
        // The 10 gems are not paid along with the skin: ClaimData returns after unlocking, and
        // reaches the gem amount only if the id or the model is missing.
        bestPrize = ChestItemData{10, rewardSkin, itemPreviewMini};
        if (GameObject* gems = gemsModel.Get()) gems->SetActive(false);
    } else {
        // Used when there is no skin to give, no model for it or no showcase to hold it. The gems
        // come in whole hundreds: a draw of 7 makes 700.
        bestPrize = ChestItemData{100 * Random::Range(5, 11), "", Ref<GameObject>()};
        if (GameObject* gems = gemsModel.Get()) gems->SetActive(true);
    }
    PaintKeys();
}

void ChestRoom::OnDisable() {
    // Takes off the listener that OnEnable added, so repeated showings do not pile up listeners;
    // during shutdown the bus is left alone.
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &ChestRoom::OnCoinChange));
}

void ChestRoom::OnCoinChange(GameEvent, Component*, const std::any&) {
    Text* label = gemText.Get();
    Profile* profile = Profile::Live();
    if (label && profile) label->text = std::to_string(profile->Coins());
}

int ChestRoom::KeysLeft() const {
    Profile* profile = Profile::Live();
    const int held = profile ? profile->KeyAmount() : 0;
    // The smaller of the visit's remaining openings and the keys held. With 5 keys and one chest
    // opened it is min(3 - 1, 5) = 2; a player who arrives with 1 key gets 1. The outer max keeps
    // the count from going below zero.
    return std::max(0, std::min(KEYS_PER_VISIT - openCount, held));
}

void ChestRoom::PaintKeys() {
    const int left = KeysLeft();
    // Icons light from the front: with 2 keys left, icons 0 and 1 are lit and icon 2 is dimmed.
    // The cast keeps the comparison between signed numbers.
    for (size_t i = 0; i < keys.size(); ++i)
        if (Image* icon = keys[i].Get()) icon->color = static_cast<int>(i) < left ? KEY_LIT : KEY_SPENT;
    // The guide while keys are left, then the way on.
    if (GameObject* guide = guideText.Get()) guide->SetActive(left > 0);
    if (GameObject* claim = claimWraper.Get()) claim->SetActive(left <= 0);
}

void ChestRoom::OpenChest(ChestItemView* chest) {
    // These taps are dropped silently; running out of keys, below, gets a message instead.
    if (!chest || chest->IsOpened() || leaving_) return;
    Profile* profile = Profile::Live();
    if (!profile || KeysLeft() <= 0) {
        Utils::Toast(NEED_KEY_TEXT);
        return;
    }
    // The key is paid before the prize is handed out, and KeysLeft above has already made sure
    // that at least one is held.
    profile->SetKeyAmount(profile->KeyAmount() - 1);
    // openCount still holds the number of earlier openings here. With bestPrizeIndex 1, the second
    // chest tapped is the special one, whichever chest that is.
    const bool special = openCount == bestPrizeIndex;
    const ChestItemData prize = special ? bestPrize : ChestItemData{50 * Random::Range(1, 6), "", Ref<GameObject>()};
    chest->SetData(prize, special);
    chest->Open();
    ClaimData(prize);
    // Counted before PaintKeys, because KeysLeft subtracts openCount from the visit's limit.
    ++openCount;
    PaintKeys();
}

void ChestRoom::ClaimData(const ChestItemData& data) {
    // A skin needs both its id and a live preview; otherwise the prize is paid as gems, so a prize
    // is either a skin or gems, not both.
    if (!data.itemId.empty() && data.itemPreview.Get()) {
        if (ShopManager* shop = ShopManager::Live()) shop->Unlock(data.itemId, true);
        return;
    }
    if (Profile* profile = Profile::Live()) profile->SetCoins(profile->Coins() + data.gem);
}

void ChestRoom::Close() {
    if (leaving_) return;
    leaving_ = true;
    SoundControl::Click();
    if (SceneMaster::IsShuttingDown()) return;
    SceneMaster* navigator = SceneMaster::Instance();
    if (!navigator) return;
    navigator->ShowLoading(LOADING_TIME, false);
    Profile* profile = Profile::Live();
    ShopManager* shop = ShopManager::Live();
    // A full bar leads to the skin reward only while some skin is still unowned; otherwise the
    // next run starts.
    if (profile && profile->SkinProgress() >= 1.0f && shop && !shop->IsFullSkin())
        navigator->OpenScene(SceneID::RewardSkin);
    else
        navigator->ReloadScene(SceneID::Gameplay);
    navigator->CloseScene(SceneID::ChestRoom);
}

}  // namespace wob
