#pragma once
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"

namespace wob {

class Collider;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;  // of the surface at `point`, pointing out of the collider
    float distance = 0.0f;
    Collider* collider = nullptr;
};

// Queries and layer settings of the running engine's physics world. Queries see live colliders
// as their transforms stand at the moment of the call; a ray that starts inside a collider does
// not hit that collider. Without a running engine every query finds nothing.
class Physics {
public:
    static constexpr int ALL_LAYERS = -1;

    // The nearest hit within `maxDistance` along `direction` (any length but zero).
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask layerMask,
                        RaycastHit& hit, bool hitTriggers = true);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        LayerMask layerMask = ALL_LAYERS, bool hitTriggers = true);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                              LayerMask layerMask = ALL_LAYERS, bool hitTriggers = true);
    // Every live collider that overlaps the sphere.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask layerMask = ALL_LAYERS,
                                                bool hitTriggers = true);

    // Pairs whose layers ignore each other are never tested for trigger contacts.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace wob
