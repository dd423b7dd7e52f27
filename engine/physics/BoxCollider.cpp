/*
 * Passes the base collider's fields, then the box's own, to the archive, and builds the world box
 * from the transform.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Archive.h"
#include "engine/core/Transform.h"

namespace wob {

WOB_REGISTER(BoxCollider);

void BoxCollider::Serialize(Archive& ar) {
    Collider::Serialize(ar);
    ar.Field("center", center);
    ar.Field("size", size);
}

WorldShape BoxCollider::ComputeWorldShape() const { return WorldShape::Box(transform(), center, size); }

}  // namespace wob
