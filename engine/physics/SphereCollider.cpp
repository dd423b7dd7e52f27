/*
 * Passes the sphere's centre and radius through the archive after the base collider's fields, and
 * computes its world volume from the current transform.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Archive.h"
#include "engine/core/Transform.h"

namespace wob {

WOB_REGISTER(SphereCollider);

void SphereCollider::Serialize(Archive& ar) {
    Collider::Serialize(ar);
    ar.Field("center", center);
    ar.Field("radius", radius);
}

WorldShape SphereCollider::ComputeWorldShape() const { return WorldShape::Sphere(transform(), center, radius); }

}  // namespace wob
