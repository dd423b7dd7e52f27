/*
 * Bursts a wall on touch: its colliders go off, the toucher is knocked off, and each fragment gets
 * a jump, a turn and a shrink that run side by side as tweens.
 */
#include "blob/obstacles/BreakObstacle.h"

#include "blob/obstacles/ElementRun.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"

namespace wob {

WOB_REGISTER(BreakObstacle);

void TumbleAway(Transform& piece, float shrinkDelay) {
    const Vector3 euler = (Random::Rotation() * Vector3::one) * static_cast<float>(Random::Range(30, 90));
    Tweens::Rotate(piece, euler, 0.5f, RotateMode::FastBeyond360);
    // The delay lets a piece be seen flying first: with 0.5 it keeps its size for half a second,
    // then shrinks to nothing by 1.0.
    Tweens::Scale(piece, 0.0f, 0.5f).SetDelay(shrinkDelay);
}

void BreakObstacle::OnHit(IPlayerCollider* collider) {
    // Only the first touch counts: the wall stops reacting before anything else happens.
    for (Collider* c : GetComponentsInChildren<Collider>()) c->SetEnabled(false);
    ElementRun::KnockOff(Host(), collider);

    for (const Ref<GameObject>& ref : fragments) {
        GameObject* fragment = ref.Get();
        if (!fragment) continue;
        Transform& t = fragment->transform();
        const Vector2 p = Random::InsideUnitCircle();
        const float r = static_cast<float>(Random::Range(3, 6));
        const float power = static_cast<float>(Random::Range(2, 4));
        // The target is in the parent's space at height 0. A p of (0.6, -0.8) with r 5 gives (3,
        // 0, -4).
        Tweens::LocalJump(t, {p.x * r, 0.0f, p.y * r}, power, 1, 1.0f);
        TumbleAway(t, 0.5f);
    }
}

void BreakObstacle::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("fragments", fragments);
}

}  // namespace wob
