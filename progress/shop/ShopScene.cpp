/*
 * Runs the skin shop: it fills the strip's cells, sells skins for coins and snaps the strip to
 * whole pages. Awake loads the purchase flags; OnEnable then builds the cell list, gives cells
 * their skins, sets up the Use / Buy pair and measures the pages, in that order. A purchase runs
 * from checkingSkins, which binds Buy, through buyButton to ShowUse, which puts Use in its place.
 * Ownership has two records, the flags here and the ShopManager's own, and either one is enough to
 * use a skin.
 */
#include "progress/shop/ShopScene.h"

#include <algorithm>
#include <cmath>

#include "foundation/EventManager.h"
#include "app/SceneMaster.h"
#include "app/SoundControl.h"
#include "app/device/Utils.h"
#include "engine/device/Language.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "progress/Profile.h"
#include "progress/ShopManager.h"
#include "progress/shop/ShopItemView.h"
#include "run/GameConstanst.h"

namespace wob {

WOB_REGISTER(ShopScene);
WOB_UI_ACTION(ShopScene, UnlockRandom);
WOB_UI_ACTION(ShopScene, GetCoin);
WOB_UI_ACTION(ShopScene, Close);
WOB_UI_ACTION(ShopScene, OnNavClicked);

namespace {
// Saved key of a table index: 3 ("Lava") gives "skins3". Reordering SKIN_TABLE would hand saved
// purchases to other skins.
std::string FlagKey(int k) { return std::string(ShopScene::FLAG_PREFIX) + std::to_string(k); }

void Show(const Ref<Button>& button, bool on) {
    if (Button* b = button.Get()) b->gameObject().SetActive(on);
}

// Replaces the button's action instead of adding one: the pair is rebound for skin after skin, and
// a leftover listener would also use or buy an earlier one.
void Bind(const Ref<Button>& button, std::function<void()> action) {
    Button* b = button.Get();
    if (!b) return;
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(std::move(action));
}
}  // namespace

// Prices and purchase flags are absent because they come from SKIN_PRICES and PlayerPrefs;
// itemViews is listed, but OnEnable clears and refills it.
void ShopScene::Serialize(Archive& ar) {
    ar.Field("itemViews", itemViews);
    ar.Field("rewardCoinAmount", rewardCoinAmount);
    ar.Field("unlockButton", unlockButton);
    ar.Field("getCoinButton", getCoinButton);
    ar.Field("priceText", priceText);
    ar.Field("previewTransform", previewTransform);
    ar.Field("BuyButton", BuyButton);
    ar.Field("UseButton", UseButton);
    ar.Field("gemText", gemText);
    ar.Field("scroll", scroll);
    ar.Field("dots", dots);
    ar.Field("navs", navs);
    ar.Field("pageWidth", pageWidth);
    ar.Field("snapVelocity", snapVelocity);
    ar.Field("snapForce", snapForce);
}

int ShopScene::TableIndex(const std::string& skin) {
    for (int i = 0; i < SKIN_COUNT; ++i)
        if (skin == SKIN_TABLE[static_cast<size_t>(i)]) return i;
    return -1;
}

void ShopScene::Awake() {
    instance = this;
    // Slots run one behind the table, since "Default" has no flag: "skins1" ("Jelly") lands in
    // slot 0 and "skins8" ("Soap") in slot 7.
    for (int k = 1; k <= 8; ++k) skinData[static_cast<size_t>(k - 1)] = PlayerPrefs::GetInt(FlagKey(k), 0);
}

void ShopScene::OnEnable() {
    itemViews.clear();
    for (ShopItemView* cell : gameObject().GetComponentsInChildren<ShopItemView>(true)) itemViews.emplace_back(cell);
    // The strip and the preview may sit outside this object in the layout.
    if (ScrollRect* strip = scroll.Get())
        for (ShopItemView* cell : strip->gameObject().GetComponentsInChildren<ShopItemView>(true))
            if (std::find(itemViews.begin(), itemViews.end(), Ref<ShopItemView>(cell)) == itemViews.end())
                itemViews.emplace_back(cell);
    ShopManager* shop = ShopManager::Live();
    playerSkins.clear();
    if (shop && shop->Data()) playerSkins = shop->Data()->skinList;

    Transform* previews = previewTransform.Get();
    const size_t cells = std::min(playerSkins.size(), itemViews.size());
    // Copies are made only into an empty parent, so reopening the shop reuses them instead of
    // stacking a second set.
    if (previews && shop && previews->ChildCount() == 0) {
        for (size_t i = 0; i < cells; ++i) {
            GameObject* model = shop->GetSkinModel(playerSkins[i]);
            if (!model) continue;
            GameObject* copy = Instantiate(*model, previews);
            if (!copy) continue;
            copy->SetName(playerSkins[i]);
            previewModels[playerSkins[i]] = copy;
        }
        Utils::SetLayerRecursively(&previews->gameObject(), GameConstanst::UILayer);
    }

    const std::string worn = shop ? shop->CurrentSkin() : "";
    // Cells pair with the preview children, whose names carry the skin ids, not with playerSkins.
    // With three cells, skins A, B, C and no model for B, the children are A and C: cells 0 and 1
    // take those and cell 2 is hidden.
    const size_t named = previews ? std::min(itemViews.size(), static_cast<size_t>(previews->ChildCount())) : 0;
    for (size_t i = 0; i < named; ++i) {
        ShopItemView* cell = itemViews[i].Get();
        if (!cell) continue;
        cell->Init(previews->GetChild(static_cast<int>(i))->gameObject().Name());
        Ref<ShopScene> self(this);
        cell->OnSelect = [self](const std::string& id) {
            if (ShopScene* screen = self.Get()) screen->OnItemSelected(id);
        };
        if (cell->Id() == worn) ShowPreview(cell->Id());
    }
    // Cells beyond the skins that have a model stay out of the way.
    for (size_t i = named; i < itemViews.size(); ++i)
        if (ShopItemView* cell = itemViews[i].Get()) cell->gameObject().SetActive(false);
    // The pair starts out for the worn skin, so the screen never opens with an empty gap.
    Show(UseButton, false);
    Show(BuyButton, false);
    // A worn name outside the table gives -1, on which checkingSkins returns at once, so both
    // buttons stay hidden.
    checkingSkins(TableIndex(worn));

    RefreshUI();
    InitScroll();
    if (EventManager* bus = EventManager::Live())
        bus->AddListener(GameEvent::OnCoinChange, OnEvent(this, &ShopScene::RefreshUI));
}

void ShopScene::OnDisable() {
    if (ScrollRect* strip = scroll.Get(); strip && onValueListener_) strip->onValueChanged.RemoveListener(onValueListener_);
    // InitScroll registers only while this id is empty, so keeping the old one would leave a
    // reopened shop without its listener.
    onValueListener_ = {};
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &ShopScene::RefreshUI));
}

void ShopScene::ShowUse(const std::string& skin) {
    Show(UseButton, true);
    Show(BuyButton, false);
    Ref<ShopScene> self(this);
    Bind(UseButton, [self, skin] {
        if (ShopScene* screen = self.Get()) screen->useButton(skin);
    });
}

void ShopScene::checkingSkins(int index) {
    if (index < 0 || index >= SKIN_COUNT) return;
    const std::string name = SKIN_TABLE[static_cast<size_t>(index)];
    ShopManager* shop = ShopManager::Live();
    // "Default" must leave before the eight-slot arrays are read at index - 1, which would be slot
    // -1 for it. Index 3 ("Lava") reads slot 2, a price of 3000.
    if (index == 0) {
        ShowUse(name);
        return;
    }
    const bool paid = skinData[static_cast<size_t>(index - 1)] == 1;
    // A skin that was paid for is the player's, whatever the shop's record says (it may have
    // been damaged and started afresh).
    if (paid && shop && !shop->Owned(name)) shop->Unlock(name, true);
    if (paid || (shop && shop->Owned(name))) {
        ShowUse(name);
        return;
    }
    Show(UseButton, false);
    Show(BuyButton, true);
    if (Button* buy = BuyButton.Get()) {
        buy->interactable = true;
        if (buy->transform().ChildCount() > 0)
            if (Text* label = buy->transform().GetChild(0)->gameObject().GetComponent<Text>())
                label->text = Language::Tr(BUY_LABEL, std::to_string(skinPrices[static_cast<size_t>(index - 1)]));
    }
    Ref<ShopScene> self(this);
    Bind(BuyButton, [self, index] {
        if (ShopScene* screen = self.Get()) screen->buyButton(index);
    });
}

void ShopScene::buyButton(int k) {
    if (k < 1 || k > 8) return;
    Profile* profile = Profile::Live();
    const int price = skinPrices[static_cast<size_t>(k - 1)];
    // Buy is offered whatever the balance, so the check happens here, at the click. Exactly the
    // price is enough: index 3 with 3000 coins leaves 0.
    if (!profile || profile->Coins() < price) {
        Log::Info(NOT_ENOUGH_LOG);
        Utils::Toast(NOT_ENOUGH_TOAST);
        return;
    }
    SoundControl::Click();
    profile->SetCoins(profile->Coins() - price);
    // Array and PlayerPrefs are set together because the saved flags are read only in Awake. With
    // no live ShopManager the flag still records the purchase, and checkingSkins passes it on to
    // the shop later.
    skinData[static_cast<size_t>(k - 1)] = 1;
    PlayerPrefs::SetInt(FlagKey(k), 1);
    const std::string name = SKIN_TABLE[static_cast<size_t>(k)];
    if (ShopManager* shop = ShopManager::Live()) shop->Unlock(name, true);
    RefreshCells();
    // Use now wears what was just bought.
    ShowUse(name);
}

void ShopScene::useButton(const std::string& name) {
    SoundControl::Click();
    if (ShopItemView* cell = ShopItemView::instance.Get()) {
        cell->onSelected(name);
        return;
    }
    // No cell to go through (the strip has none): wear it and refresh here.
    if (ShopManager* shop = ShopManager::Live()) shop->SetCurrentSkin(name);
    // Comes after SetCurrentSkin because it reads the worn skin back from the shop.
    OnItemSelected(name);
}

// Draws only among playerSkins not yet owned, so no coins go on a duplicate. They are taken only
// once a cell showing the pick is found.
void ShopScene::UnlockRandom() {
    SoundControl::Click();
    Profile* profile = Profile::Live();
    ShopManager* shop = ShopManager::Live();
    if (!profile || !shop || profile->Coins() < ShopManager::UNLOCK_RANDOM_PRICE) return;
    std::vector<std::string> open;
    for (const std::string& s : playerSkins)
        if (!shop->Owned(s)) open.push_back(s);
    if (open.empty()) return;
    const std::string pick = open[static_cast<size_t>(Random::Range(0, static_cast<int>(open.size())))];
    for (const Ref<ShopItemView>& ref : itemViews) {
        ShopItemView* cell = ref.Get();
        if (!cell || cell->Id() != pick) continue;
        // One price for one skin, however many cells show it.
        profile->SetCoins(profile->Coins() - ShopManager::UNLOCK_RANDOM_PRICE);
        cell->Unlock();
        ShowUse(pick);
        break;
    }
    RefreshUI();
}

void ShopScene::Close() {
    SoundControl::Click();
    if (SceneMaster* navigator = SceneMaster::Live()) navigator->CloseScene(SceneID::Shop);
}

void ShopScene::OnNavClicked(int direction) {
    ScrollRect* strip = scroll.Get();
    if (!strip || pageCount < 2) return;
    SoundControl::Click();
    // With 3 pages interval is 0.5: from 0.5, page 1, the right arrow gives page 2, position 1.
    // Another right gives 1.5, clamped back to 1. The page check above keeps interval from being 0
    // here.
    const int page = Mathf::RoundToInt(strip->HorizontalNormalizedPosition() / interval) + (direction < 0 ? -1 : 1);
    strip->StopMovement();
    strip->SetHorizontalNormalizedPosition(Mathf::Clamp01(static_cast<float>(page) * interval));
}

void ShopScene::RefreshCells() {
    for (const Ref<ShopItemView>& ref : itemViews)
        if (ShopItemView* cell = ref.Get()) cell->Refresh();
}

// Previews the given id, not the worn skin; the worn skin only decides whether the preview changes
// at all, by having a cell that shows it.
void ShopScene::OnItemSelected(const std::string& id) {
    RefreshCells();
    ShopManager* shop = ShopManager::Live();
    const std::string worn = shop ? shop->CurrentSkin() : "";
    for (const Ref<ShopItemView>& ref : itemViews)
        if (ShopItemView* cell = ref.Get(); cell && cell->Id() == worn) ShowPreview(id);
}

void ShopScene::ShowPreview(const std::string& id) {
    for (auto& [name, model] : previewModels)
        if (GameObject* m = model.Get()) m->SetActive(false);
    auto it = previewModels.find(id);
    if (it != previewModels.end())
        if (GameObject* m = it->second.Get()) m->SetActive(true);
}

void ShopScene::RefreshUI(GameEvent, Component*, const std::any&) {
    Profile* profile = Profile::Live();
    if (Text* label = gemText.Get(); label && profile) label->text = std::to_string(profile->Coins());
    if (Button* random = unlockButton.Get()) {
        ShopManager* shop = ShopManager::Live();
        random->interactable = profile && shop && profile->Coins() >= ShopManager::UNLOCK_RANDOM_PRICE && !shop->IsFullSkin();
    }
    ScrollRect* strip = scroll.Get();
    if (!strip) return;
    Canvas::ForceUpdateCanvases();
    RectTransform* content = strip->content.Get();
    // The width is 0 until InitScroll has measured it, so on the first open the earlier call
    // updates only the balance and the unlock button.
    if (!content || contentWidth <= 0.0f) return;
    for (const Ref<ShopItemView>& ref : itemViews) {
        ShopItemView* cell = ref.Get();
        if (!cell || !cell->IsSelected()) continue;
        // Rounding and clamping leave 0 or 1. With a width of 3000, x 2000 gives 0.67 and moves
        // the strip to its end; x 1000 gives 0.33 and moves it to its start.
        const float x = content->transform().InverseTransformPoint(cell->transform().Position()).x / contentWidth;
        strip->SetHorizontalNormalizedPosition(Mathf::Clamp01(static_cast<float>(Mathf::RoundToInt(x))));
        return;
    }
}

void ShopScene::InitScroll() {
    ScrollRect* strip = scroll.Get();
    if (!strip) return;
    if (!onValueListener_) {
        Ref<ShopScene> self(this);
        onValueListener_ = strip->onValueChanged.AddListener([self](Vector2 p) {
            if (ShopScene* screen = self.Get()) screen->OnValueChange(p);
        });
    }
    RectTransform* content = strip->content.Get();
    if (!content) return;
    Canvas::ForceUpdateCanvases();
    contentWidth = content->Rect().width;
    // Each direct child of the content is a page: 5 children give an interval of 0.25, with stops
    // at 0, 0.25, 0.5, 0.75 and 1.
    pageCount = content->transform().ChildCount();
    // A single page has no interval: snapping then leaves the strip alone.
    interval = pageCount > 1 ? 1.0f / static_cast<float>(pageCount - 1) : 0.0f;
    // The first measure came before a layout was forced; measure the content afresh.
    RefreshUI();
}

bool ShopScene::IsPressed() const { return Input::GetMouseButton(0) || Input::TouchCount() > 0; }

bool ShopScene::WasReleased() const {
    if (Input::GetMouseButtonUp(0)) return true;
    for (int i = 0; i < Input::TouchCount(); ++i)
        if (Input::GetTouch(i).phase == TouchPhase::Ended) return true;
    return false;
}

// Unscaled time keeps the snapping alive while game time is stopped.
void ShopScene::Update() { Snap(Time::UnscaledDeltaTime()); }

void ShopScene::Snap(float dt) {
    ScrollRect* strip = scroll.Get();
    if (!strip || IsPressed()) return;
    // A fling faster than snapVelocity runs on; snapping takes over once it has slowed to that
    // speed.
    if (strip->velocity.Magnitude() > snapVelocity) return;
    if (WasReleased()) strip->StopMovement();
    if (pageCount < 2 || interval <= 0.0f) return;
    const float p = strip->HorizontalNormalizedPosition();
    const float target = static_cast<float>(Mathf::RoundToInt(p / interval)) * interval;
    // Covers a share of the remaining way each frame. At 60 frames a second the share is 50 / 60,
    // so 0.6 with target 0.5 becomes about 0.517. From 0.02 s a frame the clamp holds it at 1,
    // which lands on the target without overshooting.
    const float next = p + (target - p) * Mathf::Clamp01(snapForce * dt);
    strip->SetHorizontalNormalizedPosition(next);
    const int page = Mathf::RoundToInt(next * static_cast<float>(pageCount - 1));
    for (size_t i = 0; i < dots.size(); ++i)
        if (GameObject* dot = dots[i].Get()) dot->SetActive(static_cast<int>(i) == page);
    // Each arrow hides within one page's share of its end. With 3 pages, left shows above 0.33 and
    // right below 0.67, so the middle page at 0.5 has both.
    const float edge = 1.0f / static_cast<float>(pageCount);
    if (navs.size() > 0)
        if (GameObject* left = navs[0].Get()) left->SetActive(next > edge);
    if (navs.size() > 1)
        if (GameObject* right = navs[1].Get()) right->SetActive(next < 1.0f - edge);
}

}  // namespace wob
