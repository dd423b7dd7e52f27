/*
 * Presents the end of a run on the landing stage. Awake stores the camera's authored place,
 * OnEnable hides the label, and Present pops the label up and turns the main light. While the
 * stage's camera is enabled, LateUpdate sets its place from the stored one every frame.
 */
#include "run/finish/FinishStage.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "run/controller/CameraController.h"

namespace wob {

WOB_REGISTER(FinishStage);

void FinishStage::Serialize(Archive& ar) {
    ar.Field("finishCamera", finishCamera);
    ar.Field("xText", xText);
    ar.Field("keyLight", keyLight);
    ar.Field("frameHalfWidth", frameHalfWidth);
    ar.Field("frameDepth", frameDepth);
}

void FinishStage::Awake() {
    if (Camera* camera = finishCamera.Get()) {
        cameraRest_ = camera->transform().LocalPosition();
        restKnown_ = true;
    }
}

void FinishStage::OnEnable() {
    if (TextMesh* label = xText.Get()) label->gameObject().SetActive(false);
}

void FinishStage::Present() {
    if (TextMesh* label = xText.Get()) {
        Transform& t = label->transform();
        label->gameObject().SetActive(true);
        // Taken before the scale is zeroed, as it is the size the pop grows back to.
        const Vector3 size = t.LocalScale();
        t.SetLocalScale(Vector3::zero);
        // Real time, like the camera switch itself: a pause does not hold the climax back.
        Tweens::Scale(t, size, LABEL_POP_TIME).SetEase(Ease::OutBack).SetUpdate(true);
    }
    if (Transform* key = keyLight.Get())
        if (Light* sun = Light::Main()) sun->transform().SetRotation(key->Rotation());
}

void FinishStage::LateUpdate() {
    Camera* camera = finishCamera.Get();
    if (!camera || !restKnown_ || !camera->Enabled()) return;
    Transform& t = camera->transform();
    const Vector3 back = t.LocalRotation() * Vector3::forward;
    // Counted from the stored place, not the current one, so the back-off does not add up from
    // frame to frame.
    t.SetLocalPosition(cameraRest_ - back * CameraController::BackOff(*camera, frameHalfWidth, frameDepth));
}

}  // namespace wob
