/*
 * Puts a group's members on the road and reports where the last one sits.
 */
#include "blob/element/GroupElement.h"

#include "engine/core/GameObject.h"

namespace wob {

WOB_REGISTER(GroupElement);

void GroupElement::Init() {
    // Parents must come before children: a member's Position() reads the group link that the
    // group's own UpdatePosition sets.
    for (Element* e : GetComponentsInChildren<Element>(true)) e->UpdatePosition();
}

void GroupElement::OnHit(IPlayerCollider*) {}

float GroupElement::GetLength() const {
    const auto elements = GetComponentsInChildren<Element>(true);
    return elements.empty() ? 0.0f : elements.back()->Position();
}

}  // namespace wob
