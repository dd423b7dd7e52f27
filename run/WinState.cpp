#include "run/WinState.h"

#include <algorithm>

#include "app/SceneMaster.h"
#include "engine/core/Object.h"
#include "engine/device/Haptics.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tweens.h"
#include "progress/Profile.h"
#include "run/GameConstanst.h"

namespace wob {

void WinState::Enter(Object* data) {
    GameStateBase::Enter(data);
    Haptics::Success();
    // The next run loads the following level; the profile applies its own wrap.
    if (!Profile::IsShuttingDown())
        if (Profile* profile = Profile::Instance()) profile->SetLevel(Mathf::SaturatingAdd(profile->Level(), 1));
    TweenHandle fade = Tweens::Float(0.0f, 1.0f, FOG_FADE_SECONDS, [](float v) {
        WinState::FogFadeStep(v, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance);
    });
    // The fade belongs to the run it ends: a run scene unloaded early takes it along.
    if (auto* owner = dynamic_cast<Object*>(game)) fade.SetTarget(owner);
    // Loaded over the run scene, which stays and keeps running beneath it.
    if (!SceneMaster::IsShuttingDown())
        if (SceneMaster* navigator = SceneMaster::Instance()) navigator->OpenScene(SceneID::Result);
}

void WinState::FogFadeStep(float v, float& fogStart, float& fogEnd) {
    v = std::clamp(v, 0.0f, 1.0f);
    fogStart += v * (GameConstanst::FogStartDistanceFar - fogStart);
    fogEnd += v * (GameConstanst::FogEndDistanceFar - fogEnd);
}

}  // namespace wob
