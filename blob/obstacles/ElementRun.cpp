/*
 * Turns a raw touch into something an element can act on: the collider interface is cast to the
 * body part or component behind it, and a world point becomes a slot number. The helpers keep no
 * state, and a missing link ends in null or in no effect.
 */
#include "blob/obstacles/ElementRun.h"

#include <cmath>

#include "app/SoundManager.h"
#include "blob/body/Blob.h"
#include "blob/body/BlobMuscle.h"
#include "blob/element/ElementHost.h"
#include "blob/element/IPlayerCollider.h"
#include "engine/core/Transform.h"

namespace wob::ElementRun {

BlobMuscle* Muscle(IPlayerCollider* collider) { return dynamic_cast<BlobMuscle*>(collider); }

Transform* ColliderTransform(IPlayerCollider* collider) {
    auto* component = dynamic_cast<Component*>(collider);
    return component ? &component->transform() : nullptr;
}

void KnockOff(ElementHost* host, IPlayerCollider* collider) {
    if (Blob* blob = host ? host->RunBlob() : nullptr) blob->Decrease(collider);
}

void PlaySfx(const std::string& key, float volume) {
    if (SoundManager::IsShuttingDown()) return;
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySFX(key, volume);
}

// With a width of 2 and 3 slots the span is 6, so a local x of 0.5 gives 3.5 / 6 * 3 = 1.75, slot
// 1. Results run from -1 to n, and a point exactly on the right edge gives n.
int SlotUnder(const Transform& obstacle, const Vector3& worldPoint, float width, int n) {
    const float span = width * static_cast<float>(n);
    if (n <= 0 || !(span > 0.0f)) return -1;
    const float x = obstacle.InverseTransformPoint(worldPoint).x;
    const float slot = std::floor((x + span / 2.0f) / span * static_cast<float>(n));
    if (!std::isfinite(slot)) return -1;
    // Far outside the road the float would not fit an int; any such slot is simply "outside".
    if (slot < -1.0f) return -1;
    if (slot > static_cast<float>(n)) return n;
    return static_cast<int>(slot);
}

}  // namespace wob::ElementRun
