// The chest room: a visit of three openings, the best prize among them, the key icons, taps
// without a key or on an opened chest, keys above three kept, and where leaving leads.
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/ui/Image.h"
#include "progress/chest/ChestItemView.h"
#include "progress/chest/ChestRoom.h"
#include "run/GameConstanst.h"
#include "tests/progress/screens/ScreenFixture.h"

namespace wob::testing {
namespace {

// Drives the chest room through its own scene and button callbacks, then reads the outcome back
// from the room's fields, the profile and the shop record. Those last two outlive a single visit,
// so a test that enters the room more than once starts from whatever the previous visit left,
// unless it resets them itself.
class ChestTest : public ScreenTest {
protected:
    // The key amount goes in before the room loads, so the room's first frame already sees it. A
    // missing room is only a non-fatal failure here, and the null pointer still goes back to the
    // caller.
    ChestRoom* OpenRoom(int keys) {
        SceneManager::LoadScene("Gameplay");
        Frames(1);
        Profile::Instance()->SetKeyAmount(keys);
        ChestRoom* room = Open<ChestRoom>("ChestRoom");
        EXPECT_NE(room, nullptr);
        return room;
    }
    // Taps chest `i` through its own button, as the player does.
    void Tap(ChestRoom* room, size_t i) { room->chests[i]->GetComponent<Button>()->onClick.Invoke(); }
    // Compares alpha exactly: a key still held is drawn at full 1.0, while a spent one is dimmed
    // to 0.2 rather than hidden.
    static bool Lit(const Ref<Image>& key) { return key->color.a == 1.0f; }
};

TEST_F(ChestTest, AVisitOpensThreeChestsOneOfThemTheSkinOnShowTheOthersFiftyToTwoHundredFiftyGems) {
    // Each seed gives another draw of prizes and of the best prize's place, so the ranges below
    // are checked on six visits instead of one lucky one.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        // Skins won under the previous seed would still count as owned, so the record is emptied.
        // Assigning it directly leaves nothing owned at all, hence "Default" is unlocked again by
        // hand. Coins return to 0 so the final balance can be compared with this visit's payments
        // alone.
        ShopManager::Instance()->data = ShopSave{};
        ShopManager::Instance()->Unlock("Default", true);
        Profile::Instance()->SetCoins(0);
        ChestRoom* room = OpenRoom(3);
        ASSERT_EQ(room->chests.size(), 9u);
        ASSERT_FALSE(room->rewardSkin.empty());
        EXPECT_GE(room->bestPrizeIndex, 0);
        EXPECT_LT(room->bestPrizeIndex, ChestRoom::KEYS_PER_VISIT) << "the prize on show can be won";
        EXPECT_FALSE(room->gemsModel->ActiveSelf());
        ASSERT_TRUE(room->itemPreview);
        EXPECT_EQ(room->itemPreview->Layer(), GameConstanst::UILayer);
        for (const Ref<Image>& key : room->keys) EXPECT_TRUE(Lit(key));
        EXPECT_TRUE(room->guideText->ActiveSelf());
        EXPECT_FALSE(room->claimWraper->ActiveSelf());

        int paid = 0;
        // Chests are tapped in the order 0, 1, 2, so a chest's index is also the number of
        // openings before it, and comparing it with bestPrizeIndex picks out the one skin prize.
        for (size_t i = 0; i < 3; ++i) {
            const int before = Coins();
            Tap(room, i);
            const ChestItemData& prize = room->chests[i]->data;
            if (static_cast<int>(i) == room->bestPrizeIndex) {
                EXPECT_EQ(prize.itemId, room->rewardSkin);
                EXPECT_EQ(Coins(), before) << "a skin prize pays no gems";
                EXPECT_TRUE(room->chests[i]->transform().GetChild(0)->gameObject().ActiveSelf()) << "marked special";
                EXPECT_TRUE(room->chests[i]->transform().GetChild(3)->gameObject().ActiveSelf()) << "the skin shows";
                EXPECT_TRUE(room->chests[i]->transform().GetChild(3)->GetChild(0)->ChildCount() == 1) << "its model is in the chest";
            } else {
                // An ordinary prize is measured as the change in balance, and the three checks
                // together allow just 50, 100, 150, 200 or 250.
                EXPECT_GE(Coins() - before, 50);
                EXPECT_LE(Coins() - before, 250);
                EXPECT_EQ((Coins() - before) % 50, 0);
                EXPECT_TRUE(room->chests[i]->transform().GetChild(2)->gameObject().ActiveSelf()) << "the gems show";
                paid += Coins() - before;
            }
            // After the second tap one key of three is left. The icons go dark from the end, so
            // key 0 stays lit while 1 and 2 are dimmed.
            if (i == 1) {
                EXPECT_TRUE(Lit(room->keys[0]));
                EXPECT_FALSE(Lit(room->keys[1]));
                EXPECT_FALSE(Lit(room->keys[2]));
                EXPECT_FLOAT_EQ(room->keys[1]->color.a, 0.2f);
            }
        }
        EXPECT_TRUE(ShopManager::Instance()->Owned(room->rewardSkin));
        EXPECT_FALSE(room->guideText->ActiveSelf());
        EXPECT_TRUE(room->claimWraper->ActiveSelf()) << "the way on shows once the keys are spent";
        EXPECT_EQ(Coins(), paid);
        EXPECT_EQ(Profile::Instance()->KeyAmount(), 0);
        SceneManager::LoadScene("Gameplay");
        Frames(1);
    }
}

TEST_F(ChestTest, AFourthTapAsksForMoreKeysAndAnOpenedChestTakesNoMoreTaps) {
    ChestRoom* room = OpenRoom(3);
    Tap(room, 0);
    const int afterFirst = Coins();
    Tap(room, 0);
    EXPECT_EQ(Profile::Instance()->KeyAmount(), 2) << "an opened chest costs no key";
    EXPECT_EQ(Coins(), afterFirst);
    EXPECT_TRUE(ToastsShown().empty());
    Tap(room, 1);
    Tap(room, 2);
    const int coins = Coins();
    Tap(room, 5);
    EXPECT_EQ(ToastsShown(), std::vector<std::string>{"Need more key"});
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(room->chests[5]->IsOpened());
    EXPECT_EQ(Profile::Instance()->KeyAmount(), 0);
}

// Of four taps three open a chest, so 7 - 3 = 4 keys remain. The fourth is refused although keys
// are left, because the limit is on openings per visit and not on the balance.
TEST_F(ChestTest, KeysAboveThreeStayThePlayersForTheNextVisit) {
    ChestRoom* room = OpenRoom(7);
    EXPECT_EQ(Profile::Instance()->KeyAmount(), 7) << "entering takes nothing";
    for (size_t i = 0; i < 4; ++i) Tap(room, i);
    EXPECT_EQ(Profile::Instance()->KeyAmount(), 4);
    EXPECT_EQ(room->openCount, 3);
    EXPECT_EQ(ToastsShown(), std::vector<std::string>{"Need more key"});
}

TEST_F(ChestTest, WithEverySkinOwnedTheBestPrizeIsFiveHundredToAThousandGemsOnShowAsAGemHeap) {
    ShopManager* shop = ShopManager::Instance();
    for (const auto& s : shop->Data()->skinList) shop->Unlock(s, true);
    ChestRoom* room = OpenRoom(3);
    EXPECT_EQ(room->rewardSkin, "");
    EXPECT_TRUE(room->gemsModel->ActiveSelf());
    EXPECT_GE(room->bestPrize.gem, 500);
    EXPECT_LE(room->bestPrize.gem, 1000);
    EXPECT_EQ(room->bestPrize.gem % 100, 0);
    for (size_t i = 0; i < 3; ++i) Tap(room, i);
    const ChestItemData& best = room->chests[static_cast<size_t>(room->bestPrizeIndex)]->data;
    EXPECT_EQ(best.gem, room->bestPrize.gem);
    // The fresh profile starts at 0 coins and no prize is a skin here, so the three gem amounts
    // must add up to the whole balance.
    int total = 0;
    for (size_t i = 0; i < 3; ++i) total += room->chests[i]->data.gem;
    EXPECT_EQ(Coins(), total);
}

TEST_F(ChestTest, LeavingOpensTheRewardForAFullBarAndAnUnownedSkinElseTheNextRun) {
    struct Case {
        float progress;
        bool allOwned;
        const char* opened;
    };
    // The all-owned case has to stay last: nothing takes the unlocked skins away between passes,
    // so a later case expecting an unowned skin would fail.
    for (const Case c : {Case{1.0f, false, "RewardSkin"}, Case{0.5f, false, nullptr}, Case{1.0f, true, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.progress) + (c.allOwned ? " all owned" : ""));
        ShopManager* shop = ShopManager::Instance();
        if (c.allOwned)
            for (const auto& s : shop->Data()->skinList) shop->Unlock(s, true);
        ChestRoom* room = OpenRoom(3);
        // Progress changes only after the room is open, so the choice of the next screen has to
        // follow the value at leaving, not one remembered on entry.
        Profile::Instance()->SetSkinProgress(c.progress);
        room->Close();
        Frames(1);
        EXPECT_FALSE(IsLoaded("ChestRoom"));
        if (c.opened) {
            EXPECT_TRUE(IsLoaded(c.opened));
        } else {
            EXPECT_EQ(Loaded(), std::vector<std::string>{"Gameplay"});
        }
        LoadingPanel* panel = SceneMaster::Instance()->loadingPanel.Get();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->loadingObject->ActiveSelf()) << "the loading picture covers the change";
    }
}

}  // namespace
}  // namespace wob::testing
