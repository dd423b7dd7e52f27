/*
 * Ties a collider to the physics world while it is enabled and caches its world shape. OnEnable
 * hands it to the current engine's PhysicsWorld; OnDisable and the destructor take it out through
 * world_, which these methods only test. Bounds and Raycast compute the shape afresh, while
 * CurrentWorldShape reuses the cached one.
 */
#include "engine/physics/Collider.h"

#include <cstring>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace wob {

Collider::~Collider() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::Serialize(Archive& ar) { ar.Field("isTrigger", isTrigger); }

Rigidbody* Collider::AttachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

wob::Bounds Collider::Bounds() const { return ComputeWorldShape().Aabb(); }

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    float distance = 0.0f;
    Vector3 normal;
    // A miss leaves `hit` untouched.
    if (!RaycastShape(ComputeWorldShape(), ray.origin, ray.direction, maxDistance, distance, normal)) return false;
    hit.point = ray.GetPoint(distance);
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

void Collider::OnEnable() {
    if (world_) return;
    Engine::Current().Service<PhysicsWorld>().AddCollider(this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::Sleep() {
    if (sleeping_) return;
    // The world is told before the flag flips, so during the call sleeping_ still tells which list
    // liveSlot_ indexes.
    if (world_) world_->SetSleeping(this, true);
    sleeping_ = true;
}

void Collider::WakeUp() {
    if (!sleeping_) return;
    if (world_) world_->SetSleeping(this, false);
    sleeping_ = false;
}

const WorldShape& Collider::CurrentWorldShape() const {
    const uint32_t version = transform().WorldVersion();
    const std::array<float, 6> values = ShapeValues();
    // shapeKnown_ forces the first computation, when the stored version and values mean nothing
    // yet.
    if (!shapeKnown_ || version != shapeVersion_ || std::memcmp(values.data(), shapeValues_.data(), sizeof values) != 0) {
        shape_ = ComputeWorldShape();
        shapeValues_ = values;
        shapeVersion_ = version;
        shapeKnown_ = true;
    }
    return shape_;
}

}  // namespace wob
