/*
 * Draws one skin's cell and passes its clicks to the shop screen. Init ties the cell to a skin id,
 * and the owned, locked and selected marks are then read from the shop manager whenever Refresh
 * runs. Clicking only previews the skin; wearing it goes through Unlock or onSelected, which
 * change the shop manager and then notify OnSelect.
 */
#include "progress/shop/ShopItemView.h"

#include "app/SoundControl.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiActions.h"
#include "progress/ShopManager.h"
#include "progress/shop/ShopScene.h"

namespace wob {

WOB_REGISTER(ShopItemView);
WOB_UI_ACTION(ShopItemView, OnClick);

void ShopItemView::Serialize(Archive& ar) {
    ar.Field("ownedObject", ownedObject);
    ar.Field("lockedObject", lockedObject);
    ar.Field("selectedObject", selectedObject);
    ar.Field("icon", icon);
}

void ShopItemView::Init(const std::string& id) {
    id_ = id;
    if (ShopManager* shop = ShopManager::Live())
        if (Image* picture = icon.Get())
            if (auto preview = shop->GetSkinPreview(id)) picture->sprite = preview;
    Refresh();
    Log::Info("id skins : " + id);
}

void ShopItemView::Refresh() {
    // Owned and locked are opposites, so a cell with no id or no shop shows as locked.
    const bool owned = IsOwned();
    if (GameObject* o = ownedObject.Get()) o->SetActive(owned);
    if (GameObject* o = lockedObject.Get()) o->SetActive(!owned);
    if (GameObject* o = selectedObject.Get()) o->SetActive(IsSelected());
}

bool ShopItemView::IsOwned() const {
    ShopManager* shop = ShopManager::Live();
    return shop && !id_.empty() && shop->Owned(id_);
}

bool ShopItemView::IsSelected() const {
    ShopManager* shop = ShopManager::Live();
    return shop && !id_.empty() && shop->CurrentSkin() == id_;
}

void ShopItemView::OnClick(int) {
    SoundControl::Click();
    // The index comes from the cell's own id and the argument is ignored; a negative result means
    // the table does not hold this skin.
    const int index = ShopScene::TableIndex(id_);
    ShopScene* screen = ShopScene::instance.Get();
    if (!screen || index < 0) return;
    screen->checkingSkins(index);
    screen->idSkins = id_;
    // The model of the skin the player is looking at, worn or not.
    screen->ShowPreview(id_);
    Log::Info("check owned " + id_);
}

void ShopItemView::Unlock() {
    ShopManager* shop = ShopManager::Live();
    if (!shop) return;
    // Ownership is granted before the skin is worn, and listeners hear of it last, when both
    // changes are made.
    shop->Unlock(id_, true);
    shop->SetCurrentSkin(id_);
    // Calling an empty std::function throws, so a cell without a listener has to be tested for.
    if (OnSelect) OnSelect(id_);
}

// Wears the skin passed in, which need not be this cell's own. The marks are not redrawn here;
// that takes a call to Refresh.
void ShopItemView::onSelected(const std::string& name) {
    if (ShopManager* shop = ShopManager::Live()) shop->SetCurrentSkin(name);
    if (OnSelect) OnSelect(name);
    Log::Info("check owned " + id_);
}

// Only notifies the listener; unlike onSelected it leaves the worn skin alone.
void ShopItemView::pilih(const std::string& name) {
    if (OnSelect) OnSelect(name);
}

}  // namespace wob
