// How a road part sets up the track elements below it.
#include "blob/element/Element.h"
#include "blob/element/GroupElement.h"
#include "engine/core/GameObject.h"
#include "run/track/GroupPath.h"

namespace wob::RoadCreator {

void GroupPath::Init() {
    CreateRoad();
    RefreshElements();
    // A group's set-up (its members learn their group and road) is what RefreshElements has just
    // run, and no element's set-up adds, moves or removes elements, so it is not run twice. An
    // empty road set nothing up.
    const bool groupsReady = Length() != 0.0f;
    for (const Ref<Element>& element : elements)
        if (Element* e = element.Get(); e && !(groupsReady && dynamic_cast<GroupElement*>(e))) e->Init();
    initialized = true;
}

void GroupPath::InitEditor() {
    CreateRoad();
    initialized = true;
    RefreshElements();
}

void GroupPath::RefreshElements() {
    if (Length() == 0.0f) return;
    // One walk finds the elements (the groups among them: a group is an element). Groups are set
    // up first, so every member knows the group its distance counts from; setting a group up
    // only places its members, so the active elements found stay the ones there are.
    const std::vector<Element*> found = GetComponentsInChildren<Element>(false);
    for (Element* element : found)
        if (auto* group = dynamic_cast<GroupElement*>(element)) group->Init();
    elements.clear();
    elements.reserve(found.size());
    for (Element* element : found) {
        elements.emplace_back(element);
        const float t = Element::PathTime(element->Position(), Length());
        element->transform().SetPosition(GetPointAtTime(t));
        element->transform().SetRotation(GetDirectionAtTime(t));
    }
}

}  // namespace wob::RoadCreator
