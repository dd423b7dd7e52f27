#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"
#include "engine/physics/Shapes.h"

namespace wob {

class PhysicsWorld;
class Rigidbody;
struct RaycastHit;

// Base of the box and sphere colliders. A collider takes part in contacts and queries while it
// is enabled and its object is active in the hierarchy ("live").
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger = false;

    void Serialize(Archive& ar) override;

    // The body this collider moves with: a Rigidbody on its object or the nearest ancestor.
    Rigidbody* AttachedRigidbody() const;
    // The world axis-aligned box around the collider as its transform stands now.
    wob::Bounds Bounds() const;
    // This collider's volume in world space as its transform stands now.
    virtual WorldShape ComputeWorldShape() const = 0;
    // The same, computed again only when the transform or the shape's own values changed (the
    // contact step asks for every live collider's shape each step; most of them stand still).
    const WorldShape& CurrentWorldShape() const;
    // A ray against this collider alone (live or not).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    bool IsLive() const { return activation_ != 0 && !IsDestroyed(); }

    // A sleeping collider is passed over by the contact step: it makes no new contacts and the
    // ones it has stand until it wakes. It stays live for everything else (queries see it, a
    // disable or destroy ends it as usual). For colliders that nothing moving can reach, such
    // as a track's far end; the flag outlasts a disable and enable.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const { return sleeping_; }

    // Joining and leaving the physics world follows the enabled state exactly.
    void OnEnable() final;
    void OnDisable() final;

protected:
    // The shape's own values (centre, size or radius), compared bit for bit.
    virtual std::array<float, 6> ShapeValues() const = 0;

private:
    friend class PhysicsWorld;
    mutable WorldShape shape_;
    mutable std::array<float, 6> shapeValues_{};
    mutable uint32_t shapeVersion_ = 0;
    mutable bool shapeKnown_ = false;
    // The body this collider moves with, kept while its transform's world version and the
    // world's bodies are the ones it was found under.
    mutable const Rigidbody* body_ = nullptr;
    mutable uint32_t bodyVersion_ = 0;
    mutable uint32_t bodyEpoch_ = 0;
    PhysicsWorld* world_ = nullptr;
    int liveSlot_ = -1;  // in the world's stepped list, or its sleepers' while sleeping
    bool sleeping_ = false;
    // A fresh number each time the collider goes live, 0 while it is not: a contact made
    // before a disable never matches the collider after it is enabled again.
    uint32_t activation_ = 0;
};

}  // namespace wob
