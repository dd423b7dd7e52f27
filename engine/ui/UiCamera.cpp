/*
 * Fits the camera to the window so that one world unit covers one pixel and the window's
 * bottom-left corner lies at the world origin.
 */
#include "engine/ui/UiCamera.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"

namespace wob {

WOB_REGISTER(UiCamera);

void UiCamera::Serialize(Archive& ar) { ar.Field("distance", distance); }

void UiCamera::Align() {
    Camera* camera = GetComponent<Camera>();
    if (!camera) return;
    // At least one pixel, so a window of size zero still gives a usable view.
    const float w = static_cast<float>(std::max<int>(Screen::width, 1));
    const float h = static_cast<float>(std::max<int>(Screen::height, 1));
    const float reach = std::max(distance, 1.0f);
    camera->orthographic = true;
    camera->orthographicSize = 0.5f * h;
    camera->cullingMask = 1 << UI_LAYER;
    camera->clearFlags = CameraClearFlags::Depth;
    camera->nearClipPlane = 1.0f;
    // With a distance of 2000 the camera stands at z = -2000 and sees z from -1999 to 2000,
    // equally far behind the canvas plane as the camera is before it.
    camera->farClipPlane = 2.0f * reach;
    Transform& t = transform();
    t.SetPosition({0.5f * w, 0.5f * h, -reach});
    t.SetRotation(Quaternion::identity);
}

}  // namespace wob
