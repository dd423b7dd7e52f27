#pragma once
#include <any>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "foundation/GameEvent.h"

namespace wob {

class Text;

// The profile panel's gem balance. `OnShow` asks every counter on screen to refresh (the
// gems, then the level).
class ProfileUI final : public Component {
    WOB_COMPONENT(ProfileUI)
public:
    Ref<Text> coinText;

    void OnShow();
    void OnCoinChange(GameEvent Event_Type, Component* Sender, const std::any& Param);

    void OnEnable() override;
    // Removes only its own listener: the other counters keep theirs.
    void OnDisable() override;
    void Serialize(Archive& ar) override;
};

}  // namespace wob
