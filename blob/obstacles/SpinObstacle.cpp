/*
 * Turns a part with one endlessly repeated rotation tween, which SetAsleep pauses and resumes
 * through the same handle that Init fills. Touches go to the shared knock-off helper and do not
 * disturb the turning.
 */
#include "blob/obstacles/SpinObstacle.h"

#include "blob/obstacles/ElementRun.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"

namespace wob {

WOB_REGISTER(SpinObstacle);

void SpinObstacle::Init() {
    Transform* part = move.Get();
    if (!part) {
        Log::Warning("SpinObstacle on '" + Name() + "' has no spinning part (move); it stands still");
        return;
    }
    // A repeated Init would otherwise leave two sequences turning the same part.
    mySequence.Kill();
    // FastBeyond360 lets angles past 360 count as full turns: an end of 720 over 2 seconds makes
    // two turns per cycle.
    mySequence = Tweens::Sequence()
                     .Append(Tweens::LocalRotate(*part, end, time, RotateMode::FastBeyond360).SetEase(ease))
                     .SetLoops(-1, LoopType::Restart)
                     .SetEase(ease);
}

void SpinObstacle::OnHit(IPlayerCollider* collider) {
    ElementRun::KnockOff(Host(), collider);
    ElementRun::PlaySfx("hit-01", 1.0f);
}

void SpinObstacle::SetAsleep(bool asleep) {
    if (asleep)
        mySequence.Sleep();
    else
        mySequence.WakeUp();
}

void SpinObstacle::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("end", end);
    ar.Field("time", time);
    EaseField(ar, "ease", ease);
    ar.Field("move", move);
}

}  // namespace wob
