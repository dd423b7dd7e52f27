#include "blob/element/Element.h"

#include "blob/element/ElementHost.h"
#include "blob/element/GroupElement.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "run/track/GroupPath.h"

namespace wob {

float Element::Position() const {
    // Nested groups add up: a group's own Position already holds the groups above it.
    const GroupElement* group = groupElement.Get();
    return group ? position + group->Position() : position;
}

ElementHost* Element::Host() const { return host_ ? host_ : ElementHost::Current(); }

float Element::PathTime(float distance, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float t = distance / length;
    if (t > 1.0f) t = 1.0f;
    if (t < 0.0f) t = 0.0f;
    return t;
}

void Element::UpdatePosition() {
    Transform* parent = transform().Parent();
    groupElement = parent ? parent->gameObject().GetComponent<GroupElement>() : nullptr;
    groupPath = GetComponentInParent<RoadCreator::GroupPath>();

    RoadCreator::GroupPath* path = groupPath.Get();
    // The road part places everything itself while it starts; until then there is nothing to
    // place on. An unchanged distance needs no move (moving a group does not re-place members).
    if (!path || !path->Initialized() || lastPosition == position) return;

    const float t = PathTime(Position(), path->Length());
    transform().SetPositionAndRotation(path->GetPointAtTime(t), path->GetDirectionAtTime(t));
    lastPosition = position;
}

void Element::Serialize(Archive& ar) { ar.Field("position", position); }

}  // namespace wob
