#pragma once
#include "engine/core/Component.h"
#include "run/GameConstanst.h"

namespace wob {

// The invisible trigger at the end of the finish gates: the runner touching it lands the run.
class WinTrigger final : public Component {
    WOB_COMPONENT(WinTrigger)
public:
    // Layer of the runner's colliders.
    int playerLayer = GameConstanst::Player;

    void OnTriggerEnter(Collider* other) override;
    void Serialize(Archive& ar) override;
};

}  // namespace wob
