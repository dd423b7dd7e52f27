/*
 * Keeps a text label equal to the gem balance by listening for coin changes on the event bus while
 * the component is enabled. The handler reads the balance from the profile and ignores the
 * message's contents, so OnShow can ask for a redraw by posting the events with an empty payload.
 */
#include "app/home/ProfileUI.h"

#include <string>

#include "engine/core/Archive.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "foundation/EventManager.h"
#include "progress/Profile.h"

namespace wob {

WOB_REGISTER(ProfileUI);
WOB_UI_ACTION(ProfileUI, OnShow);

void ProfileUI::Serialize(Archive& ar) { ar.Field("coinText", coinText); }

void ProfileUI::OnEnable() {
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance())
        bus->AddListener(GameEvent::OnCoinChange, OnEvent(this, &ProfileUI::OnCoinChange));
}

void ProfileUI::OnDisable() {
    if (EventManager::IsShuttingDown()) return;
    // Passes the same event, object and method as OnEnable; change one side and the other has to
    // follow.
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &ProfileUI::OnCoinChange));
}

void ProfileUI::OnShow() {
    if (EventManager::IsShuttingDown()) return;
    EventManager* bus = EventManager::Instance();
    if (!bus) return;
    bus->PostNotification(GameEvent::OnCoinChange, this, {});
    bus->PostNotification(GameEvent::OnLevelChange, this, {});
}

void ProfileUI::OnCoinChange(GameEvent, Component*, const std::any&) {
    Text* label = coinText.Get();
    if (!label || Profile::IsShuttingDown()) return;
    if (Profile* profile = Profile::Instance()) label->text = std::to_string(profile->Coins());
}

}  // namespace wob
