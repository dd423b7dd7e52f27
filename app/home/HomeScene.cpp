/*
 * Fills in the start screen's level and coin labels and notes the first press that misses its
 * buttons. While enabled it listens for coin changes, and OnEnable calls the same handler directly
 * so the balance is right from the start. Update polls touch and mouse and asks OverOwnControl
 * whether the press belongs to a button.
 */
#include "app/home/HomeScene.h"

#include <string>

#include "foundation/EventManager.h"
#include "engine/device/Language.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "progress/Profile.h"

namespace wob {

WOB_REGISTER(HomeScene);

namespace {
Profile* PlayerProfile() { return Profile::IsShuttingDown() ? nullptr : Profile::Instance(); }
}  // namespace

void HomeScene::Serialize(Archive& ar) {
    ar.Field("levelText", levelText);
    ar.Field("globalGemText", globalGemText);
    ar.Field("clicked", clicked);
}

void HomeScene::OnEnable() {
    if (!EventManager::IsShuttingDown())
        if (EventManager* bus = EventManager::Instance())
            bus->AddListener(GameEvent::OnCoinChange, OnEvent(this, &HomeScene::OnCoinChange));
    OnCoinChange(GameEvent::OnCoinChange, this, {});
    Profile* profile = PlayerProfile();
    // Written only on enabling; unlike the balance, the level does not follow later changes.
    if (Text* label = levelText.Get(); label && profile)
        label->text = Language::Tr(LEVEL_LABEL, std::to_string(profile->Level()));
}

void HomeScene::OnDisable() {
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &HomeScene::OnCoinChange));
}

void HomeScene::OnCoinChange(GameEvent, Component*, const std::any&) {
    Text* label = globalGemText.Get();
    Profile* profile = PlayerProfile();
    if (label && profile) label->text = std::to_string(profile->Coins());
}

bool HomeScene::OverOwnControl(Vector2 screenPoint) const {
    // The run's start control lies under the whole screen; only this screen's buttons count.
    for (GameObject* hit : EventSystem::RaycastAll(screenPoint)) {
        if (hit->GetScene() != gameObject().GetScene()) continue;
        // Searches the parents too, so a hit on a label or icon inside a button counts as the
        // button.
        if (hit->GetComponentInParent<Button>()) return true;
    }
    return false;
}

void HomeScene::Update() {
    // Once set, `clicked` is not cleared here, and the polling stops for good.
    if (clicked) return;
    if (Input::TouchCount() > 0) {
        if (!OverOwnControl(Input::GetTouch(0).position)) clicked = true;
        // While a finger is down the mouse is not consulted, so a touch on a button cannot count
        // as a click through the mouse.
        return;
    }
    if (Input::GetMouseButton(0)) {
        const Vector3 mouse = Input::MousePosition();
        if (!OverOwnControl(Vector2(mouse.x, mouse.y))) clicked = true;
    }
}

}  // namespace wob
