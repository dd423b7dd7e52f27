#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Ink.h"

namespace wob {

// The brush object: it follows the finger (or the held mouse) over the ground, and inside a
// patch paints the cut and the bend into the patch's canvases every frame.
class PositionPainter final : public Component {
    WOB_COMPONENT(PositionPainter)
public:
    static constexpr float MAX_DISTANCE = 50.0f;

    InkBrush _removeBrush;
    InkBrush _bendBrush;
    Ref<InkCanvas> _bendCanvas;
    Ref<InkCanvas> _removeCanvas;
    bool _isPainting = false;
    LayerMask lm;

    // Where the pointer at `screenPoint` puts the brush: the ground under it within 50 units,
    // else 50 units along the ray from the main camera. False without a main camera.
    static bool PointerTarget(Vector2 screenPoint, LayerMask ground, Vector3& target);

    void Update() override;
    void Serialize(Archive& ar) override;
};

}  // namespace wob
