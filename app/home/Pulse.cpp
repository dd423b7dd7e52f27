/*
 * Runs an endless back-and-forth scale tween while enabled and restores the resting scale when
 * disabled.
 */
#include "app/home/Pulse.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "progress/UserSettings.h"

namespace wob {

WOB_REGISTER(Pulse);

void Pulse::Serialize(Archive& ar) {
    ar.Field("scale", scale);
    ar.Field("period", period);
}

void Pulse::OnEnable() {
    // Noted before the early return below, because OnDisable writes it back even when no tween was
    // started.
    rest_ = transform().LocalScale();
    // Reduced motion: the prompt stands still rather than breathe.
    if (!(period > 0.0f) || UserSettings::ReducedMotion()) return;
    tween_ = Tweens::Scale(transform(), rest_ * scale, period)
                 .SetEase(Ease::InOutQuad)
                 .SetLoops(-1, LoopType::Yoyo)
                 .SetUpdate(true);
}

void Pulse::OnDisable() {
    tween_.Kill();
    transform().SetLocalScale(rest_);
}

}  // namespace wob
