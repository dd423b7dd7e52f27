/*
 * Forwards the static physics calls to the PhysicsWorld of the current engine. Each call looks the
 * world up again through World(), so nothing here outlives an engine or has to be reset between
 * two of them. Without an engine, queries return false or an empty list, and a layer setting is
 * dropped with a warning.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace wob {
namespace {

// Null when no engine is current; each caller has to test for it.
PhysicsWorld* World() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->Service<PhysicsWorld>() : nullptr;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                      RaycastHit& hit, bool hitTriggers) {
    PhysicsWorld* w = World();
    // Without an engine the && stops first, so `hit` keeps what the caller put there; read it only
    // after a true result.
    return w && w->Raycast(origin, direction, maxDistance, layerMask, hit, hitTriggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask, bool hitTriggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask, hit, hitTriggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            LayerMask layerMask, bool hitTriggers) {
    std::vector<RaycastHit> hits;
    if (PhysicsWorld* w = World()) w->RaycastAll(origin, direction, maxDistance, layerMask, hitTriggers, hits);
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, LayerMask layerMask, bool hitTriggers) {
    std::vector<Collider*> found;
    if (PhysicsWorld* w = World()) w->OverlapSphere(center, radius, layerMask, hitTriggers, found);
    return found;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld* w = World();
    if (!w) {
        // The setting is not kept for later, so it must be made once an engine is current.
        Log::Warning("Physics::IgnoreLayerCollision: no engine is running; setting dropped");
        return;
    }
    w->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = World();
    return w && w->GetIgnoreLayerCollision(layer1, layer2);
}

}  // namespace wob
