/*
 * Moves a part to and fro with an endless two-leg tween sequence, and turns a companion component
 * to suit the leg. Init builds the walk and records its ends as built; LastEnd works out from the
 * sequence's clock which end was left last. rotatePatrol normally goes by the part's position and
 * asks LastEnd only when that position may lie mid-leg.
 */
#include "blob/obstacles/PatrolObstacle.h"

#include <algorithm>
#include <utility>

#include "blob/obstacles/ElementRun.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/tween/Tweens.h"

namespace wob {

WOB_REGISTER(PatrolObstacle);
WOB_REGISTER(rotatePatrol);

void PatrolObstacle::Init() {
    Vector3 from = start, to = end;
    if (random) {
        // A delay of 0.5 ends up between 0 and 1 second; the lower bound keeps a short delay from
        // going negative.
        delay = std::max(delay + Random::Range(-0.5f, 0.5f), 0.0f);
        std::swap(from, to);
    }
    Transform* part = move.Get();
    if (!part) {
        Log::Warning("PatrolObstacle on '" + Name() + "' has no moving part (move); it stands still");
        return;
    }
    part->SetLocalPosition(from);

    // A second Init (the author's re-validate) must not leave two walks fighting over the part.
    mySequence.Kill();
    // Kept apart from start and end because a random walk runs the other way round, and LastEnd
    // must report the ends in walking order.
    from_ = from;
    to_ = to;
    // As the sequence lays its first leg out: the leg's pause and walk, added in doubles.
    firstLegEnds_ = static_cast<float>(static_cast<double>(std::max(delay, 0.0f)) + std::max(time, 0.0f));
    // The second leg finishes where the first begins, so restarting the loop causes no jump.
    mySequence = Tweens::Sequence()
                     .Append(Tweens::LocalMove(*part, to, time).SetEase(ease).SetDelay(delay))
                     .Append(Tweens::LocalMove(*part, from, time).SetEase(ease).SetDelay(delay))
                     .SetLoops(-1, LoopType::Restart)
                     .SetEase(ease);
}

void PatrolObstacle::OnHit(IPlayerCollider* collider) {
    ElementRun::KnockOff(Host(), collider);
    ElementRun::PlaySfx("hit-01", 1.0f);
}

void PatrolObstacle::ManualValidate() {
    // Uses start even for a random walk, and builds no sequence.
    if (Transform* part = move.Get()) part->SetLocalPosition(start);
}

void PatrolObstacle::SetAsleep(bool asleep) {
    if (asleep)
        mySequence.Sleep();
    else
        mySequence.WakeUp();
}

bool PatrolObstacle::LastEnd(Vector3& end) const {
    if (!mySequence.IsActive() || !move.Get()) return false;
    // Where on its timeline the walk stands: the sequence's ease remaps each cycle.
    const float cycle = mySequence.Duration(false);
    const float played = cycle > 0.0f ? mySequence.Elapsed(false) / cycle : 0.0f;
    // With linear ease, a delay of 0.5 and a time of 1, the first leg ends at 1.5 of a 3 second
    // cycle; at 2.0 the part last stood at to_. The clamp holds eases that overshoot inside the
    // cycle.
    const float at = std::clamp(EvaluateEase(ease, played), 0.0f, 1.0f) * cycle;
    end = at >= firstLegEnds_ ? to_ : from_;
    return true;
}

void PatrolObstacle::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("start", start);
    ar.Field("end", end);
    ar.Field("time", time);
    ar.Field("delay", delay);
    EaseField(ar, "ease", ease);
    ar.Field("move", move);
    ar.Field("random", random);
}

void rotatePatrol::Update() { Face(transform().LocalPosition()); }

void rotatePatrol::FaceAsWalked() {
    const PatrolObstacle* walk = patrol.Get();
    Vector3 end;
    if (walk && walk->LastEnd(end)) Face(end);
}

void rotatePatrol::Face(const Vector3& p) {
    const PatrolObstacle* walk = patrol.Get();
    if (!walk) return;
    Transform& t = transform();
    float at = 0.0f, from = 0.0f, to = 0.0f;
    if (version == "horizontal") {
        at = p.z, from = walk->start.z, to = walk->end.z;
    } else if (version == "vertical") {
        at = p.x, from = walk->start.x, to = walk->end.x;
    } else {
        return;
    }
    // The start is tested first, so it wins when both ends share the watched coordinate. Any other
    // position leaves the rotation alone, as does an unknown version above.
    if (Mathf::Approximately(at, from))
        t.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    else if (Mathf::Approximately(at, to))
        t.SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
}

void rotatePatrol::Serialize(Archive& ar) {
    ar.Field("patrol", patrol);
    ar.Field("version", version);
}

}  // namespace wob
