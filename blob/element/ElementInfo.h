#pragma once
#include <string>

#include "blob/element/Element.h"
#include "engine/core/Archive.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace wob {

// Authoring label of an element pattern: which pattern it is, how hard, how often it should
// come up. Nothing in play reads it.
class ElementInfo final : public Component {
    WOB_COMPONENT(ElementInfo)
public:
    std::string id;
    float difficulty = 0.0f;
    float rate = 0.0f;

    void Serialize(Archive& ar) override {
        ar.Field("id", id);
        ar.Field("difficulty", difficulty);
        ar.Field("rate", rate);
    }
};

// Authoring record: an element and the distance it is meant to sit at.
struct ElementData {
    float position = 0.0f;
    Ref<Element> element;

    void Serialize(Archive& ar) {
        ar.Field("position", position);
        ar.Field("element", element);
    }
};

}  // namespace wob
