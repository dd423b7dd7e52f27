// How a road part sets up the track elements below it.
#include <typeinfo>

#include "blob/element/Element.h"
#include "blob/element/GroupElement.h"
#include "engine/core/GameObject.h"
#include "run/track/GroupPath.h"

namespace wob::RoadCreator {
namespace {
// Whether an element is a group, asked of the class graph once per concrete type: a road's
// hundreds of elements are of a dozen or two types.
class GroupTest {
public:
    GroupElement* Of(Element* e) {
        const std::type_info* type = &typeid(*e);
        for (size_t i = 0; i < count_; ++i)
            if (types_[i] == type) return groups_[i] ? static_cast<GroupElement*>(e) : nullptr;
        auto* group = dynamic_cast<GroupElement*>(e);
        if (count_ < TYPES) {
            types_[count_] = type;
            groups_[count_++] = group != nullptr;
        }
        return group;
    }

private:
    static constexpr size_t TYPES = 24;
    const std::type_info* types_[TYPES] = {};
    bool groups_[TYPES] = {};
    size_t count_ = 0;
};
}  // namespace

void GroupPath::Init() {
    CreateRoad();
    RefreshElements();
    // A group's set-up (its members learn their group and road) is what RefreshElements has just
    // run, and no element's set-up adds, moves or removes elements, so it is not run twice. An
    // empty road set nothing up.
    const bool groupsReady = Length() != 0.0f;
    GroupTest isGroup;
    for (const Ref<Element>& element : elements)
        if (Element* e = element.Get(); e && !(groupsReady && isGroup.Of(e))) e->Init();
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
    GroupTest isGroup;
    for (Element* element : found)
        if (GroupElement* group = isGroup.Of(element)) group->Init();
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
