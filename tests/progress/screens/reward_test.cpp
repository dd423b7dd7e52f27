// The skin reward screen: the skin on offer and its price, a claim paid or refused once, the
// skip that grants it anyway, where leaving leads, and the indexes past the price list.
#include "engine/core/GameObject.h"
#include "progress/reward/RewardSkin.h"
#include "run/GameConstanst.h"
#include "tests/progress/screens/ScreenFixture.h"

namespace wob::testing {
namespace {

// Opens the skin reward over a running game and calls its click handlers directly, then checks the
// labels, the coins, the shop record and the scenes left loaded. Calling the handlers skips the
// button's interactable flag, so the handlers themselves have to refuse a repeated claim.
class RewardTest : public ScreenTest {
protected:
    // The bar is filled before the screen opens. Tests that care about coins or keys set them
    // before calling this, so the screen starts with them.
    RewardSkin* OpenReward() {
        SceneManager::LoadScene("Gameplay");
        Frames(1);
        Profile::Instance()->SetSkinProgress(1.0f);
        RewardSkin* screen = Open<RewardSkin>("RewardSkin");
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    std::string ClaimLabel(RewardSkin* s) {
        const Text* t = s->skinClaimed->GetComponentInChildren<Text>(true);
        return t ? t->text : "<none>";
    }
};

TEST_F(RewardTest, TheFirstRewardIsJellyForTenGemsClaimedOnceThenSkippingLeavesItOwnedOnce) {
    SetCoins(12);
    RewardSkin* screen = OpenReward();
    EXPECT_EQ(screen->skinInProgress, "Jelly");
    EXPECT_EQ(ClaimLabel(screen), "10");
    EXPECT_EQ(screen->skinNameText->text, "JELLY");
    EXPECT_EQ(screen->globalGemText->text, "12");
    ASSERT_EQ(screen->skinWraper->transform().ChildCount(), 1);
    for (const Transform* part : screen->skinWraper->GetComponentsInChildren<Transform>(true))
        EXPECT_EQ(part->gameObject().Layer(), GameConstanst::UILayer) << part->gameObject().Name();

    // The price of 10 is taken from 12, leaving 2. The second click below must change nothing,
    // even though the handler is called past the disabled button.
    screen->OnClaimClick();
    EXPECT_EQ(Coins(), 2);
    EXPECT_EQ(screen->globalGemText->text, "2");
    EXPECT_EQ(ClaimLabel(screen), "Claimed");
    EXPECT_FALSE(screen->skinClaimed->interactable);
    EXPECT_TRUE(ShopManager::Instance()->Owned("Jelly"));
    EXPECT_EQ(ShopManager::Instance()->CurrentSkin(), "Default") << "claimed, not worn";
    screen->OnClaimClick();
    EXPECT_EQ(Coins(), 2) << "one claim per visit";

    screen->OnSkipClick();
    Frames(1);
    // Counts entries instead of asking Owned, which would answer yes for a doubled entry too.
    // Skipping after a claim unlocks the same skin again, and the list must still hold it once.
    EXPECT_EQ(std::count(ShopManager::Instance()->data.owned.begin(), ShopManager::Instance()->data.owned.end(), "Jelly"), 1);
    EXPECT_EQ(Profile::Instance()->UnlockSkinIndex(), 1);
    EXPECT_EQ(Profile::Instance()->SkinProgress(), 0.0f);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Gameplay"}) << "two keys or fewer: the next run";
}

TEST_F(RewardTest, WithFiveGemsTheClaimIsRefusedOnceAndSkippingStillGrantsTheSkin) {
    SetCoins(5);
    RewardSkin* screen = OpenReward();
    screen->OnClaimClick();
    EXPECT_EQ(ClaimLabel(screen), "Not Enough Coins");
    EXPECT_EQ(Coins(), 5);
    EXPECT_FALSE(ShopManager::Instance()->Owned("Jelly"));
    // With 50 gems the price of 10 is affordable, so a second refusal can only come from the
    // earlier failed claim and not from the balance.
    SetCoins(50);
    screen->OnClaimClick();
    EXPECT_EQ(Coins(), 50) << "the button stays off for the rest of the visit";
    screen->OnSkipClick();
    EXPECT_TRUE(ShopManager::Instance()->Owned("Jelly"));
}

TEST_F(RewardTest, LeavingWithThreeKeysOrMoreOpensTheChestRoomOnce) {
    Profile::Instance()->SetKeyAmount(4);
    RewardSkin* screen = OpenReward();
    screen->Close();
    // Both calls come before the next frame, while the screen still exists. If each one moved on
    // to the next skin, the index would end at 2 instead of 1.
    screen->Close();
    Frames(1);
    EXPECT_TRUE(IsLoaded("ChestRoom"));
    EXPECT_FALSE(IsLoaded("RewardSkin"));
    EXPECT_EQ(Profile::Instance()->UnlockSkinIndex(), 1) << "a second click does not skip a skin";
}

// Prices run from 10 at index 0 to 80 at index 7, and larger indexes such as 8 or 40 are held at
// that last entry instead of reading beyond the list.
TEST_F(RewardTest, AnIndexPastThePriceListPaysTheLastPriceAndWithEverySkinOwnedNothingIsOffered) {
    RewardSkin* screen = OpenReward();
    EXPECT_EQ(screen->PriceFor(0), 10);
    EXPECT_EQ(screen->PriceFor(7), 80);
    EXPECT_EQ(screen->PriceFor(8), 80);
    EXPECT_EQ(screen->PriceFor(40), 80);
    // The first screen must be gone before another opens, or the search by type could return the
    // old one, which still offers a skin.
    SceneManager::UnloadSceneAsync("RewardSkin");
    Frames(1);

    ShopManager* shop = ShopManager::Instance();
    for (const auto& s : shop->Data()->skinList) shop->Unlock(s, true);
    const size_t owned = shop->data.owned.size();
    SetCoins(100);
    screen = Open<RewardSkin>("RewardSkin");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->skinInProgress, "");
    EXPECT_FALSE(screen->skinClaimed->interactable);
    EXPECT_EQ(screen->skinWraper->transform().ChildCount(), 0);
    screen->OnClaimClick();
    screen->OnSkipClick();
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(shop->data.owned.size(), owned) << "no empty skin is unlocked";
}

}  // namespace
}  // namespace wob::testing
