// The skin shop screen: what a first visit shows, Buy and Use, the random unlock, cells that
// shift when a model is missing, skins won elsewhere, and the strip's snapping.
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "app/home/Pulse.h"
#include "progress/shop/ShopButton.h"
#include "progress/shop/ShopItemView.h"
#include "progress/shop/ShopScene.h"
#include "run/GameConstanst.h"
#include "tests/progress/screens/ScreenFixture.h"

namespace wob::testing {
namespace {

// Opens the skin shop and acts on it through its cells and its Buy and Use buttons. Results are
// read from several places that must agree: what the cells and previews show, the shop record, the
// coins, and the "skins" keys in PlayerPrefs that mark a paid skin by its catalogue position.
// Tapping a cell picks the skin that the next Buy or Use acts for, so the order of taps and
// presses matters.
class ShopScreenTest : public ScreenTest {
protected:
    ShopScene* OpenShop() {
        ShopScene* shop = Open<ShopScene>("Shop");
        EXPECT_NE(shop, nullptr);
        return shop;
    }
    // Looks a cell up by the skin it shows, not by its place in the strip, and skips references
    // that are no longer live.
    ShopItemView* Cell(ShopScene* shop, const std::string& id) {
        for (const auto& ref : shop->itemViews)
            if (ref && ref->Id() == id) return ref.Get();
        ADD_FAILURE() << "no cell for " << id;
        return nullptr;
    }
    // Hands the cell the skin's catalogue position, for instance 3 for "Lava". The ASSERT leaves
    // only this helper, so the calling test runs on after a missing cell.
    void Tap(ShopScene* shop, const std::string& id) {
        ShopItemView* cell = Cell(shop, id);
        ASSERT_NE(cell, nullptr);
        cell->OnClick(ShopScene::TableIndex(id));
    }
    // Invoking onClick would work on a hidden button too, so the button must first be visible, as
    // it would have to be for a player.
    static void Press(const Ref<Button>& b) {
        ASSERT_TRUE(Shown(b));
        b->onClick.Invoke();
    }
};

TEST_F(ShopScreenTest, FirstVisitShowsDefaultOwnedAndWornAndEveryOtherSkinLockedWithItsPrice) {
    ShopScene* shop = OpenShop();
    ASSERT_EQ(shop->itemViews.size(), 9u);
    for (const auto& ref : shop->itemViews) {
        const bool isDefault = ref->Id() == "Default";
        EXPECT_EQ(ref->ownedObject->ActiveSelf(), isDefault) << ref->Id();
        EXPECT_EQ(ref->lockedObject->ActiveSelf(), !isDefault) << ref->Id();
        EXPECT_EQ(ref->selectedObject->ActiveSelf(), isDefault) << ref->Id();
        EXPECT_NE(ref->icon->sprite, nullptr) << "the cell shows the skin's picture: " << ref->Id();
    }
    // Every skin has its model on the interface layer; only the worn one shows.
    ASSERT_EQ(shop->previewModels.size(), 9u);
    // Walks every part of each model, since setting the layer on the root alone would leave its
    // children on another layer.
    for (const auto& [name, model] : shop->previewModels) {
        for (const Transform* part : model->GetComponentsInChildren<Transform>(true))
            EXPECT_EQ(part->gameObject().Layer(), GameConstanst::UILayer) << name << "/" << part->gameObject().Name();
        EXPECT_EQ(model->ActiveSelf(), name == "Default") << name;
    }
    EXPECT_TRUE(Shown(shop->UseButton));
    EXPECT_FALSE(Shown(shop->BuyButton));
    EXPECT_EQ(shop->gemText->text, "0");

    Tap(shop, "Jelly");
    EXPECT_TRUE(Shown(shop->BuyButton));
    EXPECT_FALSE(Shown(shop->UseButton));
    EXPECT_EQ(LabelOf(shop->BuyButton), "Unlock\n1000");
    EXPECT_TRUE(shop->previewModels["Jelly"]->ActiveSelf()) << "the tapped skin is on show";
    Tap(shop, "Default");
    EXPECT_TRUE(Shown(shop->UseButton));
    EXPECT_FALSE(Shown(shop->BuyButton));
}

TEST_F(ShopScreenTest, BuyingLavaNeedsItsWholePriceThenMakesItOwnedFlaggedAndWornThroughUse) {
    // One gem short of the 3000 price. The refusal must leave the balance, the paid mark and the
    // record untouched and keep Buy on show, so that the same button works once the coins are
    // there.
    SetCoins(2999);
    ShopScene* shop = OpenShop();
    Tap(shop, "Lava");
    EXPECT_EQ(LabelOf(shop->BuyButton), "Unlock\n3000");
    Press(shop->BuyButton);
    EXPECT_TRUE(Log::Contains("NOT ENOUGH COINS"));
    EXPECT_EQ(ToastsShown(), std::vector<std::string>{"Not Enough Coins"});
    EXPECT_EQ(Coins(), 2999);
    EXPECT_FALSE(PlayerPrefs::HasKey("skins3"));
    EXPECT_FALSE(ShopManager::Instance()->Owned("Lava"));
    EXPECT_TRUE(Shown(shop->BuyButton));

    // Exactly the price is enough and leaves 0. The coins change while the shop is open, and the
    // balance text must follow without a frame being run.
    SetCoins(3000);
    EXPECT_EQ(shop->gemText->text, "3000") << "the balance follows every change";
    Press(shop->BuyButton);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("skins3"), 1);
    EXPECT_TRUE(ShopManager::Instance()->Owned("Lava"));
    EXPECT_TRUE(Cell(shop, "Lava")->ownedObject->ActiveSelf());
    EXPECT_TRUE(Shown(shop->UseButton));
    EXPECT_FALSE(Shown(shop->BuyButton));
    EXPECT_EQ(ShopManager::Instance()->CurrentSkin(), "Default") << "buying does not wear";

    // Use right after a Buy wears the skin just bought.
    Press(shop->UseButton);
    EXPECT_EQ(ShopManager::Instance()->CurrentSkin(), "Lava");
    EXPECT_TRUE(Cell(shop, "Lava")->selectedObject->ActiveSelf());
    EXPECT_FALSE(Cell(shop, "Default")->selectedObject->ActiveSelf());
    EXPECT_TRUE(shop->previewModels["Lava"]->ActiveSelf());
    EXPECT_FALSE(shop->previewModels["Default"]->ActiveSelf());
}

TEST_F(ShopScreenTest, BuyActsForTheLastCellTapped) {
    SetCoins(5000);
    ShopScene* shop = OpenShop();
    Tap(shop, "Jelly");
    Tap(shop, "Hulk");
    // The price of Hulk, 2000, comes off 5000. The mark lands in "skins2", Hulk's catalogue
    // position, and "skins1" for the Jelly tapped earlier stays unset.
    Press(shop->BuyButton);
    EXPECT_EQ(Coins(), 3000);
    EXPECT_EQ(PlayerPrefs::GetInt("skins2"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("skins1"));
    EXPECT_TRUE(ShopManager::Instance()->Owned("Hulk"));
    EXPECT_FALSE(ShopManager::Instance()->Owned("Jelly"));
}

TEST_F(ShopScreenTest, RandomUnlockChargesOnceAndWearsAnUnownedSkinUntilNoneIsLeft) {
    SetCoins(1600);
    ShopScene* shop = OpenShop();
    EXPECT_TRUE(shop->unlockButton->interactable);
    // The draw takes 1500, so 1600 becomes 100, too little for a second one. The later call goes
    // straight to the method, which must refuse by itself and not rely on the disabled button.
    shop->UnlockRandom();
    ShopManager* skins = ShopManager::Instance();
    EXPECT_EQ(Coins(), 100);
    ASSERT_EQ(skins->data.owned.size(), 2u);
    // The record held only "Default", at index 0, and a new skin is appended, so the one won is at
    // index 1.
    const std::string won = skins->data.owned[1];
    EXPECT_EQ(skins->CurrentSkin(), won);
    EXPECT_FALSE(skins->HasNew()) << "wearing clears the new mark";
    EXPECT_TRUE(Shown(shop->UseButton)) << "the skin won is worn without paying again";
    EXPECT_FALSE(shop->unlockButton->interactable) << "100 gems do not pay another";
    shop->UnlockRandom();
    EXPECT_EQ(Coins(), 100);

    for (const auto& s : skins->Data()->skinList) skins->Unlock(s, true);
    // Coins are raised after the last skin is unlocked, so the button is off for want of skins to
    // win, not for want of gems.
    SetCoins(5000);
    EXPECT_FALSE(shop->unlockButton->interactable);
    shop->UnlockRandom();
    EXPECT_EQ(Coins(), 5000) << "nothing left to win costs nothing";
}

// Both skins are set up before the shop opens. King is owned and marked new, while Galaxy has only
// its paid mark, "skins5", from which ownership must be restored. Coins stay at 0, so neither can
// have been bought here.
TEST_F(ShopScreenTest, SkinsWonElsewhereAreWornWithoutBuyingAndPaidSkinsStayTheirs) {
    ShopManager::Instance()->Unlock("King", false);  // a chest prize
    PlayerPrefs::SetInt("skins5", 1);                // "Galaxy" paid for, though the record forgot it
    ShopScene* shop = OpenShop();
    Tap(shop, "King");
    EXPECT_TRUE(Shown(shop->UseButton));
    Press(shop->UseButton);
    EXPECT_EQ(ShopManager::Instance()->CurrentSkin(), "King");
    EXPECT_FALSE(ShopManager::Instance()->HasNew());
    Tap(shop, "Galaxy");
    EXPECT_TRUE(Shown(shop->UseButton));
    EXPECT_TRUE(ShopManager::Instance()->Owned("Galaxy"));
    EXPECT_EQ(Coins(), 0);
}

TEST_F(ShopScreenTest, ACellPricesTheSkinItShowsAndUseWorksWithoutALiveCell) {
    SetCoins(2500);
    ShopScene* shop = OpenShop();
    // The cells shifted (say "Jelly" had no model): the second cell shows "Hulk".
    ShopItemView* second = shop->itemViews[1].Get();
    second->Init("Hulk");
    // Position 1 belongs to Jelly in the catalogue, but the cell now shows Hulk. Price and paid
    // mark must follow the skin shown: 2500 - 2000 = 500, recorded under "skins2".
    second->OnClick(1);
    EXPECT_EQ(LabelOf(shop->BuyButton), "Unlock\n2000");
    Press(shop->BuyButton);
    EXPECT_EQ(PlayerPrefs::GetInt("skins2"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("skins1"));
    EXPECT_EQ(Coins(), 500);

    // Clears the shared cell reference, so wearing must work from the id alone and still update
    // the selected mark on the right cell.
    ShopItemView::instance = Ref<ShopItemView>();
    shop->useButton("Hulk");
    EXPECT_EQ(ShopManager::Instance()->CurrentSkin(), "Hulk");
    EXPECT_TRUE(second->selectedObject->ActiveSelf());
}

TEST_F(ShopScreenTest, TheStripGlidesToTheNearestPageAndLightsItsDotAndArrows) {
    ShopScene* shop = OpenShop();
    ASSERT_EQ(shop->pageCount, 3);
    // Three pages sit at normalized positions 0, 0.5 and 1, a spacing of 1 / (3 - 1).
    EXPECT_FLOAT_EQ(shop->interval, 0.5f);
    ScrollRect* strip = shop->scroll.Get();
    strip->StopMovement();
    // From 0.3 the middle page is 0.2 away and the first 0.3, so the strip must settle at 0.5. Any
    // movement is stopped beforehand so that only Snap shifts it. Sixty steps make one second of
    // gliding, and the check allows for a small remainder.
    strip->SetHorizontalNormalizedPosition(0.3f);
    for (int i = 0; i < 60; ++i) shop->Snap(1.0f / 60.0f);
    EXPECT_NEAR(strip->HorizontalNormalizedPosition(), 0.5f, 1e-3f);
    EXPECT_FALSE(shop->dots[0]->ActiveSelf());
    EXPECT_TRUE(shop->dots[1]->ActiveSelf());
    EXPECT_FALSE(shop->dots[2]->ActiveSelf());
    EXPECT_TRUE(shop->navs[0]->ActiveSelf());
    EXPECT_TRUE(shop->navs[1]->ActiveSelf());
    shop->OnNavClicked(1);
    for (int i = 0; i < 60; ++i) shop->Snap(1.0f / 60.0f);
    EXPECT_NEAR(strip->HorizontalNormalizedPosition(), 1.0f, 1e-3f);
    EXPECT_FALSE(shop->navs[1]->ActiveSelf()) << "no page beyond the last";
    EXPECT_TRUE(shop->navs[0]->ActiveSelf());

    // A strip of one page has nowhere to snap to: its position is left alone.
    RectTransform* content = strip->content.Get();
    // Detaching a page lowers ChildCount, which is what ends this loop. Pages go from the end
    // until the first alone remains.
    while (content->transform().ChildCount() > 1)
        content->transform().GetChild(content->transform().ChildCount() - 1)->SetParent(nullptr);
    // The page count is worked out here, so it must run again after the pages change. With one
    // page a spacing of 1 / (pages - 1) would divide by zero.
    shop->InitScroll();
    EXPECT_EQ(shop->pageCount, 1);
    const float before = strip->HorizontalNormalizedPosition();
    shop->Snap(1.0f / 60.0f);
    EXPECT_EQ(strip->HorizontalNormalizedPosition(), before);
}

TEST_F(ShopScreenTest, TheShopButtonOpensTheShopAndShowsItsNoticeWhileAWonSkinWaits) {
    GameObject* holder = GameObject::Create("ShopButton");
    GameObject* notice = GameObject::Create("Notice", &holder->transform());
    auto* button = holder->AddComponent<ShopButton>();
    // The notice is attached before the first frame, in which the button hides it because no skin
    // is marked new.
    button->noticeAnimation = notice->AddComponent<Pulse>();
    Frames(1);
    EXPECT_FALSE(notice->ActiveSelf());
    ShopManager::Instance()->Unlock("Soap", false);
    Frames(1);
    EXPECT_TRUE(notice->ActiveSelf());
    button->OpenShop();
    Frames(1);
    button->OpenShop();
    Frames(1);
    // Loaded builds a new vector on each call, so begin and end must come from one stored copy to
    // belong to the same range.
    const std::vector<std::string> loaded = Loaded();
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "Shop"), 1) << "a second tap opens no second shop";
    ShopScene* shop = FindObjectOfType<ShopScene>();
    ASSERT_NE(shop, nullptr);
    Tap(shop, "Soap");
    Press(shop->UseButton);
    Frames(1);
    EXPECT_FALSE(notice->ActiveSelf()) << "wearing the new skin clears the notice";
    shop->Close();
    Frames(1);
    EXPECT_FALSE(IsLoaded("Shop"));
}

}  // namespace
}  // namespace wob::testing
