#pragma once
#include <cstdint>

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace wob {

class Transform;

// A collider's volume in world space, recomputed from its transform whenever it is needed.
// A box is an oriented box: unit `axis` directions and half sizes `extents` along them.
struct WorldShape {
    enum class Kind : uint8_t { Box, Sphere };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 axis[3] = {Vector3::right, Vector3::up, Vector3::forward};
    Vector3 extents;     // box
    float radius = 0.0f;  // sphere

    // `center` and `size` are in the object's space: scaled, rotated and placed by `t`.
    static WorldShape Box(const Transform& t, const Vector3& center, const Vector3& size);
    // The radius grows with the largest absolute component of the lossy scale.
    static WorldShape Sphere(const Transform& t, const Vector3& center, float radius);

    Bounds Aabb() const;
};

// Closed volumes: shapes that only touch count as overlapping.
bool BoxesOverlap(const WorldShape& a, const WorldShape& b);
bool SphereBoxOverlap(const WorldShape& sphere, const WorldShape& box);
bool SpheresOverlap(const WorldShape& a, const WorldShape& b);
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

// Where a ray from outside the shape first meets it, at most `maxDistance` along the unit
// `direction`. A ray that starts inside the shape does not hit it.
bool RaycastShape(const WorldShape& shape, const Vector3& origin, const Vector3& direction, float maxDistance,
                  float& distance, Vector3& normal);

}  // namespace wob
