#pragma once
#include "engine/core/Component.h"

namespace wob {

// Turns the camera on its object into the interface camera of a screen: orthographic, drawing
// only the interface layer, looking at window pixels the way a screen canvas lays them out. A
// 3D model placed under a canvas element (and put on the interface layer) is then drawn where
// the layout puts it, at the canvas's scale, over the interface. Kept in step with the window
// every frame.
class UiCamera final : public Component {
    WOB_COMPONENT(UiCamera)
public:
    static constexpr int UI_LAYER = 5;
    // How far in front of the canvas plane the camera stands, in window pixels; models may
    // reach this far towards it.
    float distance = 2000.0f;

    // Applies the window's size now (also every LateUpdate).
    void Align();

    void OnEnable() override { Align(); }
    void LateUpdate() override { Align(); }
    void Serialize(Archive& ar) override;
};

}  // namespace wob
