#pragma once
#include <string>

#include "engine/core/Component.h"

namespace wob {

// Lives in the boot scene next to the GameManager: brings up the player's profile first (so
// the saved record is loaded before any screen reads it, and written when the game quits
// however little was played) and the vibration switch, then moves on to the run scene.
class BootLoader final : public Component {
    WOB_COMPONENT(BootLoader)
public:
    std::string nextScene = "Gameplay";

    void Serialize(Archive& ar) override;
    void Awake() override;
    void Start() override;
};

}  // namespace wob
