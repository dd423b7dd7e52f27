/*
 * Pairs blocks with box colliders by index and switches both together, so a gap neither shows nor
 * reacts to touch.
 */
#include "blob/obstacles/BlockObstacle.h"

#include "blob/obstacles/ElementRun.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

namespace wob {

WOB_REGISTER(BlockObstacle);

void BlockObstacle::Init() {
    colliders.clear();
    for (BoxCollider* box : gameObject().GetComponents<BoxCollider>()) colliders.emplace_back(box);
    // With 5 blocks and 2 boxes, 3 triggers are added. The next Init finds them again through
    // GetComponents, so repeating it adds none.
    while (colliders.size() < blocks.size()) {
        auto* box = gameObject().AddComponent<BoxCollider>();
        box->isTrigger = true;
        colliders.emplace_back(box);
    }
    // A list of the wrong length is replaced whole, which keeps actives[i] in range below.
    if (actives.size() != blocks.size()) actives.assign(blocks.size(), false);

    for (size_t i = 0; i < blocks.size(); ++i) {
        const bool on = actives[i];
        if (GameObject* block = blocks[i].Get()) block->SetActive(on);
        if (BoxCollider* box = colliders[i].Get()) box->SetEnabled(on);
    }
}

void BlockObstacle::OnHit(IPlayerCollider* collider) {
    ElementRun::KnockOff(Host(), collider);
    ElementRun::PlaySfx("hit-01", 1.0f);
}

void BlockObstacle::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("blocks", blocks);
    ar.Field("actives", actives);
}

}  // namespace wob
