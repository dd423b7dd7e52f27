#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace wob {

class Camera;
class TextMesh;

// The landing platform placed in front of the runner at the end of a run, with its own camera
// (off until the landing) and the multiplier label.
class FinishStage final : public Component {
    WOB_COMPONENT(FinishStage)
public:
    Ref<Camera> finishCamera;
    Ref<TextMesh> xText;

    Camera* FinishCamera() const { return finishCamera.Get(); }
    TextMesh* XText() const { return xText.Get(); }

    void Serialize(Archive& ar) override;
};

}  // namespace wob
