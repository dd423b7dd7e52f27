#pragma once
#include <string>

#include "engine/math/Vector3.h"

namespace wob {

class BlobMuscle;
class ElementHost;
class IPlayerCollider;
class Transform;

// Small helpers of the obstacles and pickups around what they touch. The run itself is reached
// through the element's host (`Element::Host`, blob/element/ElementHost.h). Every link may be
// missing (no run in a tool, a runner without a body, a service shutting down): callers test
// the result and skip their effect, as elsewhere in the game.
namespace ElementRun {

// The body part behind a collider, or null when something else touched the element.
BlobMuscle* Muscle(IPlayerCollider* collider);
// The scene object behind a collider (its transform), or null.
Transform* ColliderTransform(IPlayerCollider* collider);

// Knocks off the touching part on the run's blob (`Blob.Decrease(collider)`); `host` may be null.
void KnockOff(ElementHost* host, IPlayerCollider* collider);
// `SoundManager.PlaySFX(key, volume)` while the sound service is there.
void PlaySfx(const std::string& key, float volume);

// Which of `n` equally wide slots, centred on `obstacle`'s origin along its local x axis, lies
// under `worldPoint`, with `width` the width of one slot. May be outside 0..n-1; callers clamp
// or refuse as their kind requires.
// A width of 0 or less (an unscaled-away slot) and n of 0 give -1.
int SlotUnder(const Transform& obstacle, const Vector3& worldPoint, float width, int n);

}  // namespace ElementRun
}  // namespace wob
