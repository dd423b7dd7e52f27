#include "run/WinState.h"

#include <algorithm>

#include "engine/device/Haptics.h"
#include "run/GameConstanst.h"

namespace wob {

void WinState::Enter(Object* data) {
    GameStateBase::Enter(data);
    Haptics::Success();
    // Still to come with the run controller, in this order after the buzz: the profile's
    // level + 1, the fog fade (a 0 to 1 value tween over FOG_FADE_SECONDS feeding
    // FogFadeStep), and the result screen loaded over the run scene. They need the profile,
    // the tween service, the scene's fog and the screen navigator, which arrive with it.
}

void WinState::FogFadeStep(float v, float& fogStart, float& fogEnd) {
    v = std::clamp(v, 0.0f, 1.0f);
    fogStart += v * (GameConstanst::FogStartDistanceFar - fogStart);
    fogEnd += v * (GameConstanst::FogEndDistanceFar - fogEnd);
}

}  // namespace wob
