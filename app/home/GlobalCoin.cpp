/*
 * Keeps one text label in step with the profile's coins by listening to the event bus while
 * enabled. A coin change rereads the profile, whereas a preview only writes its payload to the
 * label and leaves the profile alone.
 */
#include "app/home/GlobalCoin.h"

#include <string>

#include "engine/core/Archive.h"
#include "engine/ui/Text.h"
#include "foundation/EventManager.h"
#include "progress/Profile.h"

namespace wob {

WOB_REGISTER(GlobalCoin);

void GlobalCoin::Serialize(Archive& ar) { ar.Field("coinText", coinText); }

void GlobalCoin::OnEnable() {
    if (!EventManager::IsShuttingDown())
        if (EventManager* bus = EventManager::Instance()) {
            bus->AddListener(GameEvent::OnCoinChange, OnEvent(this, &GlobalCoin::OnCoinChange));
            bus->AddListener(GameEvent::OnPreviewCoin, OnEvent(this, &GlobalCoin::OnPreviewCoin));
        }
    // Changes made while disabled were not heard, so the balance is read at once.
    OnCoinChange(GameEvent::OnCoinChange, this, {});
}

void GlobalCoin::OnDisable() {
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance()) {
        // Each removal names the same event and method as its AddListener in OnEnable.
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &GlobalCoin::OnCoinChange));
        bus->RemoveEvent(GameEvent::OnPreviewCoin, OnEvent(this, &GlobalCoin::OnPreviewCoin));
    }
}

void GlobalCoin::OnCoinChange(GameEvent, Component*, const std::any&) {
    Text* label = coinText.Get();
    if (!label || Profile::IsShuttingDown()) return;
    if (Profile* profile = Profile::Instance()) label->text = std::to_string(profile->Coins());
}

void GlobalCoin::OnPreviewCoin(GameEvent, Component*, const std::any& Param) {
    Text* label = coinText.Get();
    if (!label) return;
    // The pointer form of any_cast gives null for another type instead of throwing, and it matches
    // exactly: a `long` or a `const char*` leaves the label unchanged.
    if (const int* number = std::any_cast<int>(&Param))
        label->text = std::to_string(*number);
    else if (const std::string* text = std::any_cast<std::string>(&Param))
        label->text = *text;
}

}  // namespace wob
