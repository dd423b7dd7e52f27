#include "blob/obstacles/CubeObstacle.h"

#include <algorithm>

#include "blob/obstacles/BreakObstacle.h"
#include "blob/obstacles/ElementRun.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

namespace wob {

WOB_REGISTER(CubeObstacle);

void CubeObstacle::Init() {
    const size_t count = std::min(cubes.size(), values.size());
    for (size_t i = 0; i < count; ++i)
        if (Transform* cube = cubes[i].Get()) cube->gameObject().SetActive(values[i] > 0);
    Transform* first = cubes.empty() ? nullptr : cubes[0].Get();
    slotWidth = first ? first->LocalScale().x : 0.0f;
}

void CubeObstacle::OnHit(IPlayerCollider* collider) {
    Transform* toucher = ElementRun::ColliderTransform(collider);
    Transform* first = cubes.empty() ? nullptr : cubes[0].Get();
    if (!toucher || !first) return;

    const int n = static_cast<int>(cubes.size());
    const float width = slotWidth > 0.0f ? slotWidth : first->LocalScale().x;
    const int slot = ElementRun::SlotUnder(transform(), toucher->Position(), width, n);
    if (slot < 0 || slot >= n || slot >= static_cast<int>(values.size())) return;
    int& value = values[static_cast<size_t>(slot)];
    if (value < 1) return;

    ElementRun::KnockOff(Host(), collider);
    --value;
    Transform* cube = cubes[static_cast<size_t>(slot)].Get();
    if (!cube) return;
    // A cube stays as long as it can take a hit, so what the player sees is what hurts: it
    // tumbles away with its last hit, and one with hits left only jolts and shrinks a little.
    if (value < 1)
        TumbleAway(*cube, 0.0f);
    else
        Tweens::Scale(*cube, cube->LocalScale() * DENT_SCALE, DENT_TIME);
}

void CubeObstacle::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("cubes", cubes);
    ar.Field("values", values);
}

}  // namespace wob
