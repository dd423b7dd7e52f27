/*
 * Picks and orders the cameras to draw, and converts points between world, viewport and screen
 * space. Enabling a camera adds it to the list in Graphics and disabling removes it; Main and
 * AllCameras filter that list. Conversions go through the viewport: screen points are scaled by
 * the pixel size, world points pass through the view and projection matrices or a hand-written
 * inverse. Both directions must use the same aspect and field of view, or a point would not come
 * back to where it started.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSettings.h"
#include "engine/device/Screen.h"

namespace wob {

WOB_REGISTER(Camera);

namespace {
bool Live(const Camera* c) {
    return c && !c->IsDestroyed() && c->IsActiveAndEnabled() && !c->gameObject().IsTemplate();
}
}  // namespace

Camera* Camera::Main() {
    Graphics* g = Graphics::Find();
    if (!g) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : g->cameras.Items())
        if (Live(c) && c->gameObject().CompareTag(MAIN_TAG) &&
            (!best || c->GetInstanceID() < best->GetInstanceID()))
            best = c;
    return best;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    AllCameras(out);
    return out;
}

void Camera::AllCameras(std::vector<Camera*>& out) {
    // Cleared before the early return, so without a Graphics service the caller gets an empty list
    // rather than its earlier contents.
    out.clear();
    Graphics* g = Graphics::Find();
    if (!g) return;
    for (Camera* c : g->cameras.Items())
        if (Live(c)) out.push_back(c);
    // Instance ids are unique, so the order is total and the sort needs no stable buffer.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        const bool at = a->targetTexture != nullptr, bt = b->targetTexture != nullptr;
        // A camera with a target texture at depth 5 still comes before a screen camera at depth
        // -1, so the texture is drawn before the screen views that may show it.
        if (at != bt) return at;
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->GetInstanceID() < b->GetInstanceID();
    });
}

int Camera::PixelWidth() const { return targetTexture ? targetTexture->Width() : Screen::width; }
int Camera::PixelHeight() const { return targetTexture ? targetTexture->Height() : Screen::height; }

float Camera::Aspect() const {
    // Zero or less means no override, which is how ResetAspect works; a 1920 by 1080 drawing area
    // then gives about 1.78.
    if (aspectOverride_ > 0.0f) return aspectOverride_;
    return static_cast<float>(PixelWidth()) / static_cast<float>(std::max(1, PixelHeight()));
}

bool Camera::DrawsInterfaceOnly() const { return !targetTexture && cullingMask == (1 << Graphics::UI_LAYER); }

float Camera::FogWall() const {
    constexpr float NONE = std::numeric_limits<float>::infinity();
    if (!RenderSettings::fog || DrawsInterfaceOnly()) return NONE;
    const Color& bg = backgroundColor;
    const Color& fog = RenderSettings::fogColor;
    // The colours must match exactly, as a skipped surface leaves the bare background in its
    // place. On a target texture that includes the background's alpha, so it must be 1 as well.
    const bool sameColour = clearFlags == CameraClearFlags::SolidColor && bg.r == fog.r && bg.g == fog.g &&
                            bg.b == fog.b && (!targetTexture || bg.a == 1.0f);
    if (clearFlags != CameraClearFlags::Skybox && !sameColour) return NONE;
    return RenderSettings::FullFogDistance();
}

Matrix4x4 Camera::ProjectionMatrix() const {
    // Keeps the depth range from collapsing or turning over: near 0.3 with far 0.1 gives planes at
    // 0.3 and 0.301.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * Aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, nearPlane, farPlane);
    }
    return Matrix4x4::Perspective(std::clamp(fieldOfView, 1e-2f, 179.0f), Aspect(), nearPlane, farPlane);
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    return Matrix4x4::View(transform().Position(), transform().Rotation());
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(world);
    const Vector4 clip = ProjectionMatrix() * Vector4(view, 1.0f);
    // Behind a perspective camera w is negative: the divide mirrors the point, as expected of
    // a projection; callers check z for "in front".
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // The divide gives -1..1 across the view, so 0 becomes 0.5, the middle. z is the view-space
    // distance rather than the clip depth, which is what ViewportToWorldPoint takes back.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
    Vector3 view;
    if (orthographic) {
        view = {nx * orthographicSize * Aspect(), ny * orthographicSize, viewport.z};
    } else {
        // Undoes the perspective by hand, with the field of view clamped as in ProjectionMatrix.
        // At 60 degrees and z 10 the top edge (viewport y 1) lies 10 * 0.577, about 5.8 units, up.
        const float tanHalf = std::tan(std::clamp(fieldOfView, 1e-2f, 179.0f) * Mathf::Deg2Rad * 0.5f);
        view = {nx * viewport.z * tanHalf * Aspect(), ny * viewport.z * tanHalf, viewport.z};
    }
    return transform().Position() + transform().Rotation() * view;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    return {screen.x / static_cast<float>(std::max(1, PixelWidth())),
            screen.y / static_cast<float>(std::max(1, PixelHeight())), screen.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    return {viewport.x * static_cast<float>(PixelWidth()), viewport.y * static_cast<float>(PixelHeight()), viewport.z};
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    // The same clamp as in ProjectionMatrix, so the ray starts on the near plane that is really
    // used for drawing.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const Vector3 start = ViewportToWorldPoint({viewport.x, viewport.y, nearPlane});
    if (orthographic) return Ray(start, transform().Forward());
    const Vector3 further = ViewportToWorldPoint({viewport.x, viewport.y, nearPlane + 1.0f});
    return Ray(start, further - start);
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

// aspectOverride_ is left out, so an aspect set with SetAspect is not stored with the camera.
void Camera::Serialize(Archive& ar) {
    ar.Field("clearFlags", clearFlags);
    ar.Field("backgroundColor", backgroundColor);
    ar.Field("cullingMask", cullingMask);
    ar.Field("depth", depth);
    ar.Field("orthographic", orthographic);
    ar.Field("fieldOfView", fieldOfView);
    ar.Field("orthographicSize", orthographicSize);
    ar.Field("nearClipPlane", nearClipPlane);
    ar.Field("farClipPlane", farClipPlane);
    ar.Field("targetTexture", targetTexture);
    ar.Field("depthTextureMode", depthTextureMode);
}

void Camera::OnEnable() { Graphics::Of(Engine::Current()).cameras.Add(this); }

void Camera::OnDisable() {
    // Find gives null when no engine is current, and then there is no list to leave.
    if (Graphics* g = Graphics::Find()) g->cameras.Remove(this);
}

}  // namespace wob
