/*
 * Fits a canvas to the window. ScaleFactor, Size and Drive all get pixels per canvas unit from
 * ScaleFor, which keeps its last result in scale_. Drive then sets the rectangle in canvas units
 * and the Transform in pixels, so that size times scale covers the window. Enabling registers the
 * canvas with UiSystem and disabling takes it out.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/device/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace wob {

WOB_REGISTER(Canvas);

void Canvas::Serialize(Archive& ar) {
    ar.Field("sortingOrder", sortingOrder);
    ar.Field("referenceResolution", referenceResolution);
    ar.Field("matchWidthOrHeight", matchWidthOrHeight);
}

// Blends the two ratios as logarithms: a 2160 by 1920 window against a 1080 by 1920 reference
// gives logs of 1 and 0, so a match of 0.5 yields 2^0.5, about 1.41.
float Canvas::ScaleFor(int width, int height) const {
    // Remembered by the exact inputs (NaN never matches, so a NaN field is simply worked out again).
    if (scale_.width == width && scale_.height == height && scale_.reference.x == referenceResolution.x &&
        scale_.reference.y == referenceResolution.y && scale_.match == matchWidthOrHeight)
        return scale_.factor;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A reference side that is not above zero takes the window's own size: ratio 1, log 0, no
    // division by zero.
    const float refW = referenceResolution.x > 0.0f ? referenceResolution.x : w;
    const float refH = referenceResolution.y > 0.0f ? referenceResolution.y : h;
    const float logW = std::log2(w / refW);
    const float logH = std::log2(h / refH);
    const float match = Mathf::Clamp01(std::isnan(matchWidthOrHeight) ? 0.5f : matchWidthOrHeight);
    // Stores the match field as given, not the clamped one, because the test at the top compares
    // raw fields.
    scale_ = {width, height, referenceResolution, matchWidthOrHeight, std::exp2(logW + (logH - logW) * match)};
    return scale_.factor;
}

namespace {
// Each read of the screen's size looks up the engine's value, so each is read once.
int ScreenWidth() {
    // Kept at 1 or more, since a zero side has no finite logarithm and would spoil the factor Size
    // divides by.
    const int w = Screen::width;
    return w > 0 ? w : 1;
}
int ScreenHeight() {
    const int h = Screen::height;
    return h > 0 ? h : 1;
}
}  // namespace

float Canvas::ScaleFactor() const { return ScaleFor(ScreenWidth(), ScreenHeight()); }

Vector2 Canvas::Size() const {
    const int w = ScreenWidth(), h = ScreenHeight();
    const float s = ScaleFor(w, h);
    return {static_cast<float>(w) / s, static_cast<float>(h) / s};
}

bool Canvas::IsRootCanvas() const {
    // Starts at the parent; starting at its own object would find this very canvas.
    for (const Transform* t = transform().Parent(); t; t = t->Parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::Drive() { Drive(RectTransform::Of(gameObject())); }

void Canvas::Drive(RectTransform& rt) {
    const int screenW = Screen::width, screenH = Screen::height;
    const int w = screenW > 0 ? screenW : 1, h = screenH > 0 ? screenH : 1;
    const float s = ScaleFor(w, h);
    const Vector2 size{static_cast<float>(w) / s, static_cast<float>(h) / s};
    // With both anchors on one point, sizeDelta is the full size, and the centred pivot sits half
    // of it from the corner.
    rt.anchorMin = rt.anchorMax = Vector2::zero;
    rt.pivot = {0.5f, 0.5f};
    rt.sizeDelta = size;
    rt.anchoredPosition = {0.5f * size.x, 0.5f * size.y};

    Transform& t = transform();
    const Vector3 centre{0.5f * static_cast<float>(screenW), 0.5f * static_cast<float>(screenH), 0.0f};
    if (t.Position() != centre) t.SetPosition(centre);
    if (!(t.Rotation() == Quaternion::identity)) t.SetRotation(Quaternion::identity);
    Vector3 parentScale{1.0f, 1.0f, 1.0f};
    if (t.Parent()) parentScale = t.Parent()->LossyScale();
    // Cancels the parent's scale: a factor of 1.5 under a parent scaled by 2 gives a local 0.75. A
    // parent scale of nearly zero cannot be cancelled, so the factor is used alone.
    auto over = [s](float p) { return std::fabs(p) > 1e-12f ? s / p : s; };
    const Vector3 local{over(parentScale.x), over(parentScale.y), over(parentScale.z)};
    if (t.LocalScale() != local) t.SetLocalScale(local);
}

void Canvas::ForceUpdateCanvases() {
    if (UiSystem* ui = UiSystem::Find()) ui->UpdateLayout();
}

void Canvas::Awake() {
    RectTransform::Of(gameObject());
    Engine::Current().Service<UiSystem>();
}

void Canvas::OnEnable() { Engine::Current().Service<UiSystem>().Register(this); }

void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Find()) ui->Unregister(this);
}

}  // namespace wob
