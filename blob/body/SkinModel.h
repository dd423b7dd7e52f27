#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace wob {

// The look a skin gives the blob: the figure below this object (parts, renderers, animation
// controller), its main colour (also the colour of the hit effects) and its bubble form. When
// it wakes it dresses every `JellyPart` below it that follows the skin in `mainColor`.
class SkinModel final : public Component {
    WOB_COMPONENT(SkinModel)
public:
    Color mainColor = Color::white;
    Ref<GameObject> bubble;

    // Builds the meshes and materials of every jelly part below (inactive ones included).
    void ApplyLook();

    void Awake() override { ApplyLook(); }
    void Serialize(Archive& ar) override;
};

}  // namespace wob
