#pragma once
#include "engine/math/Vector2.h"

namespace wob {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen as seen in this frame. Positions are window pixels, origin
// bottom-left; `deltaPosition` is the movement since the previous frame.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

}  // namespace wob
