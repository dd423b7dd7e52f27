/*
 * Opens the shop on a tap and keeps a notice in step with the shop manager's report of new skins.
 * The notice is checked again on every update, so it needs no event to change.
 */
#include "progress/shop/ShopButton.h"

#include "app/SceneMaster.h"
#include "app/SoundControl.h"
#include "app/home/Pulse.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiActions.h"
#include "progress/ShopManager.h"
#include "progress/shop/ShopScene.h"

namespace wob {

WOB_REGISTER(ShopButton);
WOB_UI_ACTION(ShopButton, OpenShop);

void ShopButton::Serialize(Archive& ar) { ar.Field("noticeAnimation", noticeAnimation); }

void ShopButton::UpdateNotice() {
    Pulse* notice = noticeAnimation.Get();
    if (!notice || ShopManager::IsShuttingDown()) return;
    // Switches the notice's object and not the button's own, so the button stays usable while the
    // notice is hidden.
    if (ShopManager* shop = ShopManager::Instance()) notice->gameObject().SetActive(shop->HasNew());
}

void ShopButton::OpenShop() {
    // Already open (a second tap before the shop covered this button): one shop is enough.
    if (ShopScene::instance.Get()) return;
    SoundControl::Click();
    if (SceneMaster::IsShuttingDown()) return;
    SceneMaster* navigator = SceneMaster::Instance();
    if (!navigator) return;
    // Loading is requested before the shop scene is opened.
    navigator->ShowLoading(LOADING_TIME, true);
    navigator->OpenScene(SceneID::Shop);
}

}  // namespace wob
