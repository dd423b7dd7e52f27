/*
 * Moves the brush to the pointer while a touch or the left button is held, then paints at the
 * brush's position. The two steps are independent: the brush follows the pointer even when
 * _isPainting is off, and with it on, painting goes on at the last position after release.
 */
#include "garden/PositionPainter.h"

#include "engine/core/Archive.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

namespace wob {

WOB_REGISTER(PositionPainter);

void PositionPainter::Serialize(Archive& ar) {
    ar.Field("_removeBrush", _removeBrush);
    ar.Field("_bendBrush", _bendBrush);
    ar.Field("_bendCanvas", _bendCanvas);
    ar.Field("_removeCanvas", _removeCanvas);
    ar.Field("lm", lm);
}

// Leaves `target` untouched when it returns false, so the caller must check the result before
// using it.
bool PositionPainter::PointerTarget(Vector2 screenPoint, LayerMask ground, Vector3& target) {
    Camera* camera = Camera::Main();
    if (!camera) return false;
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    RaycastHit hit;
    if (Physics::Raycast(ray.origin, ray.direction, MAX_DISTANCE, ground, hit))
        target = hit.point;
    else
        target = camera->transform().Position() + ray.direction * MAX_DISTANCE;
    return true;
}

void PositionPainter::Update() {
    const bool touching = Input::TouchCount() > 0;
    if (touching || Input::GetMouseButton(0)) {
        const Vector3 mouse = Input::MousePosition();
        const Vector2 pointer = touching ? Input::GetTouch(0).position : Vector2(mouse.x, mouse.y);
        if (Vector3 target; PointerTarget(pointer, lm, target)) transform().SetPosition(target);
    }
    if (!_isPainting) return;
    const Vector3 at = transform().Position();
    // The brush's height is swapped for the canvas's own, so the stroke lands level with the
    // canvas wherever the ray hit.
    if (InkCanvas* bend = _bendCanvas.Get())
        InkPainter::Paint(_bendBrush, *bend, Vector3(at.x, bend->transform().Position().y, at.z));
    if (InkCanvas* remove = _removeCanvas.Get())
        InkPainter::Paint(_removeBrush, *remove, Vector3(at.x, remove->transform().Position().y, at.z));
}

}  // namespace wob
