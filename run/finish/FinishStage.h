#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace wob {

class Camera;
class TextMesh;
class Transform;

// The landing platform placed in front of the runner at the end of a run, with its own camera
// (off until the landing) and the multiplier label.
//
// The label waits hidden until the stage's camera takes over (seen from the chase camera it
// would read back to front), then pops up. `keyLight`, when set, is the pose the scene's light
// takes for the finish, so the blob is lit from the camera's side whichever way the track ran.
// Like the chase camera, the stage's camera backs away along its view on narrow windows until
// `frameHalfWidth` units either side of the blob fit.
class FinishStage final : public Component {
    WOB_COMPONENT(FinishStage)
public:
    static constexpr float LABEL_POP_TIME = 0.45f;

    Ref<Camera> finishCamera;
    Ref<TextMesh> xText;
    Ref<Transform> keyLight;
    float frameHalfWidth = 0.0f;
    float frameDepth = 6.0f;

    Camera* FinishCamera() const { return finishCamera.Get(); }
    TextMesh* XText() const { return xText.Get(); }

    // The landing's camera switch: the label pops up and the light turns to the key light.
    void Present();

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void Serialize(Archive& ar) override;

private:
    // The camera's authored place on the stage, before any backing away.
    Vector3 cameraRest_;
    bool restKnown_ = false;
};

}  // namespace wob
