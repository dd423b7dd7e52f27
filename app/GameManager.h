#pragma once
#include "engine/core/Component.h"

namespace wob {

// The boot object: asks for 60 frames a second and stays for the whole session.
class GameManager final : public Component {
    WOB_COMPONENT(GameManager)
public:
    static constexpr int TARGET_FRAME_RATE = 60;
    void Awake() override;
};

}  // namespace wob
