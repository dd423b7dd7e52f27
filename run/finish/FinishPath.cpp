/*
 * Works out a finish flight from the stretch's transform and the caller's values, keeping no
 * state: OutDirection gives the axis and EndPoint goes `length` along it.
 */
#include "run/finish/FinishPath.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace wob::FinishPath {

Vector3 OutDirection(const Transform& stretch) { return stretch.Forward().Normalized(); }

Vector3 EndPoint(const Transform& stretch, float length) {
    return stretch.Position() + OutDirection(stretch) * length;
}

Vector3 PointAtTime(const Transform& stretch, float length, const AnimationCurve& flyCurve, float flyHeight,
                    float t) {
    const Vector3 s = stretch.Position();
    const Vector3 e = EndPoint(stretch, length);
    Vector3 point = s + (e - s) * Mathf::Clamp01(t);
    // The lift replaces the straight line's height: from y 2 to y 6 at t = 0.5, curve 1 and height
    // 3 give 3 + 4 = 7.
    point.y = flyCurve.Evaluate(t) * flyHeight + s.y - (s.y - e.y) * t;
    return point;
}

Quaternion Direction(const Transform& stretch) {
    const Vector3 out = OutDirection(stretch);
    // A stretch squashed to nothing has no direction: it keeps its own facing.
    if (out == Vector3::zero) return stretch.Rotation();
    return Quaternion::LookRotation(out, Vector3::up);
}

}  // namespace wob::FinishPath
