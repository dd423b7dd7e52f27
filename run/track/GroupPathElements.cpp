// How a road part sets up the track elements below it.
#include "blob/element/Element.h"
#include "blob/element/GroupElement.h"
#include "engine/core/GameObject.h"
#include "run/track/GroupPath.h"

namespace wob::RoadCreator {

void GroupPath::Init() {
    CreateRoad();
    RefreshElements();
    for (const Ref<Element>& element : elements)
        if (Element* e = element.Get()) e->Init();
    initialized = true;
}

void GroupPath::InitEditor() {
    CreateRoad();
    initialized = true;
    RefreshElements();
}

void GroupPath::RefreshElements() {
    if (Length() == 0.0f) return;
    // Groups first, so every member knows the group its distance counts from.
    for (GroupElement* group : GetComponentsInChildren<GroupElement>(false)) group->Init();
    elements.clear();
    for (Element* element : GetComponentsInChildren<Element>(false)) {
        elements.emplace_back(element);
        const float t = Element::PathTime(element->Position(), Length());
        element->transform().SetPosition(GetPointAtTime(t));
        element->transform().SetRotation(GetDirectionAtTime(t));
    }
}

}  // namespace wob::RoadCreator
