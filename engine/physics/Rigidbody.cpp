#include "engine/physics/Rigidbody.h"

#include "engine/core/Archive.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace wob {

WOB_REGISTER(Rigidbody);

Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::Serialize(Archive& ar) {
    ar.Field("isKinematic", isKinematic);
    ar.Field("useGravity", useGravity);
}

// A body counts from its first activation to its destruction, whatever its enabled flag says:
// colliders below an object that never was active are never live, so nothing is missed.
void Rigidbody::Awake() {
    if (!world_) Engine::Current().Service<PhysicsWorld>().AddBody(this);
}

void Rigidbody::OnDestroy() {
    if (world_) world_->RemoveBody(this);
}

}  // namespace wob
