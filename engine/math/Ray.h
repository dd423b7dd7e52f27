#pragma once
#include "engine/math/Vector3.h"

namespace wob {

// A half-line from `origin` along `direction` (kept unit length), as camera picking and ray
// casts use it.
struct Ray {
    Vector3 origin;
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(direction_.Normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace wob
