/*
 * Works the screens between runs as a small state machine called once per frame, taking at most
 * one step per PRESS_GAP. StepAfterRun handles the skin reward screen and the chest room,
 * StepShopVisit goes from the home screen through a purchase and out again, and both return true
 * while they still have something to do or wait for. They share step_ and last_, so only one of
 * them should be driven at a time, the shop visit once StepAfterRun has returned false.
 */
#include "run/autopilot/ScreenWalker.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "progress/Profile.h"
#include "progress/ShopManager.h"
#include "progress/chest/ChestItemView.h"
#include "progress/chest/ChestRoom.h"
#include "progress/reward/RewardSkin.h"
#include "progress/shop/ShopButton.h"
#include "progress/shop/ShopItemView.h"
#include "progress/shop/ShopScene.h"

namespace wob {

namespace {
// A button that is missing or not interactable is passed over silently, and the caller's step
// still moves on.
void Press(const Ref<Button>& button) {
    if (Button* b = button.Get(); b && b->IsInteractable()) b->onClick.Invoke();
}

// Table index of the cheapest skin the balance pays for that is neither owned nor bought; -1.
int AffordableSkin() {
    Profile* profile = Profile::Live();
    ShopManager* shop = ShopManager::Live();
    if (!profile || !shop) return -1;
    // Entry 0 has no price, so prices sit one place lower than names: skin 3 costs SKIN_PRICES[2].
    // The first match is returned, which makes it the cheapest only while prices rise along the
    // table.
    for (int k = 1; k < ShopScene::SKIN_COUNT; ++k) {
        const std::string name = ShopScene::SKIN_TABLE[static_cast<size_t>(k)];
        if (shop->Owned(name) || PlayerPrefs::GetInt(ShopScene::FLAG_PREFIX + std::to_string(k)) == 1) continue;
        if (profile->Coins() >= ShopScene::SKIN_PRICES[static_cast<size_t>(k - 1)]) return k;
    }
    return -1;
}
}  // namespace

// Without a live profile or shop the fields are still written, as zeros and empties, so every line
// has the same keys.
std::string ScreenWalker::ScreenLine(const std::string& screen) {
    nlohmann::json j;
    j["screen"] = screen;
    Profile* profile = Profile::Live();
    ShopManager* shop = ShopManager::Live();
    j["gems"] = profile ? profile->Coins() : 0;
    j["keys"] = profile ? profile->KeyAmount() : 0;
    j["skinBar"] = profile ? profile->SkinProgress() : 0.0f;
    j["ownedSkins"] = shop ? shop->data.owned : std::vector<std::string>{};
    j["worn"] = shop ? shop->CurrentSkin() : "";
    return j.dump();
}

void ScreenWalker::Report(const std::string& screen) {
    // Counted even when printing is off, so ScreensReported does not depend on it.
    ++reported_;
    if (!print_) return;
    std::printf("%s\n", ScreenLine(screen).c_str());
    // Flushed at once so that a program reading the output through a pipe gets the line as the
    // screen is left, not when the buffer fills.
    std::fflush(stdout);
}

bool ScreenWalker::StepAfterRun(double now) {
    if (RewardSkin* reward = FindObjectOfType<RewardSkin>()) {
        // A screen not seen before only starts the clock; its first press comes a full gap later.
        if (screen_.Get() != reward) {
            screen_ = reward;
            step_ = 0;
            Pressed(now);
            return true;
        }
        if (!Due(now)) return true;
        Profile* profile = Profile::Live();
        // Step 0 claims if the balance covers the price, step 1 reports and skips onward a gap
        // later, so the line is read after the claim. Step 2 presses nothing and waits for the
        // screen to go.
        if (step_ == 0) {
            if (profile && !reward->skinInProgress.empty() &&
                profile->Coins() >= reward->PriceFor(profile->UnlockSkinIndex()))
                Press(reward->skinClaimed);
            step_ = 1;
        } else if (step_ == 1) {
            Report("RewardSkin");
            reward->OnSkipClick();
            step_ = 2;
        }
        Pressed(now);
        return true;
    }
    if (ChestRoom* room = FindObjectOfType<ChestRoom>()) {
        if (screen_.Get() != room) {
            screen_ = room;
            step_ = 0;
            Pressed(now);
            return true;
        }
        // Past step 0 the room has been left already; true is returned until it is gone, so that
        // it is not reported or closed twice.
        if (!Due(now) || step_ > 0) return true;
        // Opens one chest per call and returns; the code below the loop is reached only when no
        // chest is left to open or the keys are spent.
        for (const Ref<ChestItemView>& chest : room->chests) {
            ChestItemView* c = chest.Get();
            if (!c || c->IsOpened() || room->KeysLeft() <= 0) continue;
            if (Button* b = c->GetComponent<Button>()) b->onClick.Invoke();
            Pressed(now);
            return true;
        }
        Report("ChestRoom");
        // The way on that shows once the keys are spent, else the close button.
        GameObject* onward = room->claimWraper.Get();
        Button* next = onward && onward->ActiveInHierarchy() ? onward->GetComponent<Button>() : nullptr;
        if (next)
            next->onClick.Invoke();
        else
            room->Close();
        step_ = 1;
        Pressed(now);
        return true;
    }
    screen_ = Ref<Component>();
    return false;
}

bool ScreenWalker::ShopHasABuy() { return AffordableSkin() > 0; }

bool ScreenWalker::StepShopVisit(double now) {
    ShopScene* shop = FindObjectOfType<ShopScene>();
    if (!shopOpened_) {
        ShopButton* button = FindObjectOfType<ShopButton>();
        if (!button) {
            // The home screen comes up a frame after the run; a little patience, then none.
            if (step_ != -1) {
                // The value -1 marks that the wait for the home screen's button has begun, so the
                // clock is started once; after 4 seconds (ten gaps of 0.4) the visit is given up.
                step_ = -1;
                Pressed(now);
            }
            if (now - last_ < 10 * PRESS_GAP) return true;
            step_ = 0;
            return false;
        }
        button->OpenShop();
        shopOpened_ = true;
        step_ = 0;
        Pressed(now);
        return true;
    }
    if (!shop) {
        // Opened and gone again: the visit is over. (Not up within a few presses: give up.)
        const bool over = step_ > 0 || now - last_ > 10 * PRESS_GAP;
        if (over) shopOpened_ = false;
        // At step 0 a shop that is not up yet keeps the visit going; from step 1 on its absence
        // means it has closed, which is how a finished visit ends.
        return !over;
    }
    if (!Due(now)) return true;
    const int k = AffordableSkin();
    switch (step_) {
        case 0:
            // The cell of the skin to buy, tapped as the player would.
            for (const Ref<ShopItemView>& cell : shop->itemViews)
                if (k > 0 && cell && cell->Id() == ShopScene::SKIN_TABLE[static_cast<size_t>(k)]) cell->OnClick(k);
            step_ = 1;
            break;
        case 1:
            Press(shop->BuyButton);
            step_ = 2;
            break;
        case 2:
            Press(shop->UseButton);
            step_ = 3;
            break;
        default:
            // Reports and closes once; step 4 then only waits for the shop to disappear.
            if (step_ == 3) {
                Report("Shop");
                shop->Close();
            }
            step_ = 4;
            break;
    }
    Pressed(now);
    return true;
}

}  // namespace wob
