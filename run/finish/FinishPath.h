#pragma once
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace wob {

class Transform;

// The path of a finish stretch, shared by both kinds: a straight flight of `length` along the
// stretch's own forward axis, lifted by `flyCurve` × `flyHeight`.
namespace FinishPath {

// The stretch's forward axis in world space; zero when it has no length.
Vector3 OutDirection(const Transform& stretch);
Vector3 EndPoint(const Transform& stretch, float length);
Vector3 PointAtTime(const Transform& stretch, float length, const AnimationCurve& flyCurve, float flyHeight,
                    float t);
// Looking along the out direction with world up, the same for every fraction.
Quaternion Direction(const Transform& stretch);

}  // namespace FinishPath
}  // namespace wob
