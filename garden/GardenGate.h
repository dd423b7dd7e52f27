#pragma once
#include <string>

#include "engine/core/Component.h"

namespace wob {

// A button's way into or out of the garden: `Open` loads `scene` as the only scene.
class GardenGate final : public Component {
    WOB_COMPONENT(GardenGate)
public:
    std::string scene = "Garden1";

    void Open();
    void Serialize(Archive& ar) override;
};

}  // namespace wob
