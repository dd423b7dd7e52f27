/*
 * Keeps a content rectangle scrolled within a viewport, by pointer drags, coasting, springing back
 * or a normalized position set from code. Measurements are taken in the viewport's local space,
 * and moves are written to the content's `anchoredPosition` followed by a fresh layout. The
 * pointer handlers run in the order potential drag, begin, drag, end, sharing `dragging_` and the
 * two start positions. `LateUpdate` then moves released content, samples the velocity of dragged
 * content, and reports changes by comparing with what it stored the frame before.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace wob {

WOB_REGISTER(ScrollRect);

namespace {
// Pulling past the end moves the content less and less, never more than the view's size.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // Approaches the view's size but never reaches it: with a 500-unit view, a pull of 100 gives 1
    // - 1/1.11 = 0.099, so about 49.5 units. The result keeps the sign of the pull.
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(overStretching);
}
// Returns a reference, so callers can assign to one axis of a vector through it.
float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

// Only the settings are stored; velocity and drag state belong to the running view.
void ScrollRect::Serialize(Archive& ar) {
    ar.Field("content", content);
    ar.Field("viewport", viewport);
    ar.Field("horizontal", horizontal);
    ar.Field("vertical", vertical);
    ar.Field("movementType", movementType);
    ar.Field("elasticity", elasticity);
    ar.Field("inertia", inertia);
    ar.Field("decelerationRate", decelerationRate);
    ar.Field("onValueChanged", onValueChanged);
}

void ScrollRect::Awake() {
    // Makes sure the object has a rectangle of its own, which `Viewport` falls back on when no
    // viewport is assigned.
    RectTransform::Of(gameObject());
    onValueChanged.ownerName = "ScrollRect on " + Name();
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = Viewport();
    if (!v) return {};
    v->ForceLayout();
    return v->Rect();
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    RectTransform* v = Viewport();
    if (!c || !v) return {};
    Vector3 corners[4];
    // Also brings the content's layout up to date, so a position changed just before is already
    // measured here.
    c->GetWorldCorners(corners);
    const Transform& vt = v->transform();
    Vector2 lo{Mathf::Infinity, Mathf::Infinity}, hi{Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    // All four corners are needed because a rotated content's box is not given by two opposite
    // ones.
    for (const Vector3& w : corners) {
        const Vector3 p = vt.InverseTransformPoint(w);
        lo = Vector2::Min(lo, {p.x, p.y});
        hi = Vector2::Max(hi, {p.x, p.y});
    }
    Rect bounds = Rect::MinMax(lo, hi);
    // Content smaller than the view counts as filling it, placed by its pivot, so a short strip
    // rests where its pivot puts it instead of drifting.
    const Rect view = ViewBounds();
    const Vector2 pivot = c->pivot;
    for (int axis = 0; axis < 2; ++axis) {
        const float viewSize = axis == 0 ? view.width : view.height;
        const float size = axis == 0 ? bounds.width : bounds.height;
        const float excess = viewSize - size;
        if (excess <= 0.0f) continue;
        if (axis == 0) {
            // A 300-unit content in a 500-unit view with pivot 0.5 has an excess of 200, so the
            // box starts 100 further left and becomes 500 wide.
            bounds.x -= excess * pivot.x;
            bounds.width = viewSize;
        } else {
            // With pivot 1 the whole excess goes below, so the content's top edge is the one held
            // against the view's top.
            bounds.y -= excess * pivot.y;
            bounds.height = viewSize;
        }
    }
    return bounds;
}

// The bounds are measured where the content is now and shifted by `delta`, so a move can be tested
// before it is made. With a view from 0 to 500 and content from 0 to 800, a delta of +30 opens a
// gap on the left and gives an offset of -30. `ContentBounds` is at least as large as the view, so
// a gap can open at one end only; the 0.001 margins absorb rounding.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    Vector2 min = bounds.Min(), max = bounds.Max();
    if (horizontal) {
        min.x += delta.x;
        max.x += delta.x;
        const float maxOffset = view.XMax() - max.x;
        const float minOffset = view.XMin() - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        min.y += delta.y;
        max.y += delta.y;
        const float maxOffset = view.YMax() - max.y;
        const float minOffset = view.YMin() - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

float ScrollRect::NormalizedOnAxis(int axis) const {
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    const float viewMin = Axis(view.Min(), axis), contentMin = Axis(bounds.Min(), axis);
    const float hidden = Axis(bounds.Size(), axis) - Axis(view.Size(), axis);
    // Nothing is hidden, so there is no range to divide by; the answer is just one end or the
    // other.
    if (hidden <= 0.001f) return viewMin > contentMin + 0.001f ? 1.0f : 0.0f;
    // Content from -150 to 650 behind a view from 0 to 500 hides 300 units, 150 of them before the
    // view, which gives 0.5.
    return (viewMin - contentMin) / hidden;
}

void ScrollRect::SetNormalizedOnAxis(float value, int axis) {
    RectTransform* c = content.Get();
    // A NaN would otherwise spread into the content's position and stay there.
    if (!c || std::isnan(value)) return;
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    const float hidden = Axis(bounds.Size(), axis) - Axis(view.Size(), axis);
    // The inverse of `NormalizedOnAxis`: 0.5 with 300 hidden units puts the content's start 150
    // before the view's. The value is not clamped, so one outside 0 to 1 places the content past
    // its end.
    const float wantMin = Axis(view.Min(), axis) - value * hidden;
    const float move = wantMin - Axis(bounds.Min(), axis);
    if (std::fabs(move) <= 0.01f) return;
    Axis(c->anchoredPosition, axis) += move;
    c->ForceLayout();
    // Stops coasting on this axis, which would carry the content away from the position just set.
    // A move of 0.01 or less returns earlier and leaves the velocity alone.
    Axis(velocity, axis) = 0.0f;
}

Vector2 ScrollRect::NormalizedPosition() const { return {NormalizedOnAxis(0), NormalizedOnAxis(1)}; }
void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedOnAxis(p.x, 0);
    SetNormalizedOnAxis(p.y, 1);
}
float ScrollRect::HorizontalNormalizedPosition() const { return NormalizedOnAxis(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 0); }
float ScrollRect::VerticalNormalizedPosition() const { return NormalizedOnAxis(1); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 1); }

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    // A locked axis keeps its current position whatever the caller computed.
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    if (position.x == c->anchoredPosition.x && position.y == c->anchoredPosition.y) return;
    c->anchoredPosition = position;
    c->ForceLayout();
}

bool ScrollRect::LocalCursor(const PointerEventData& eventData, Vector2& out) const {
    RectTransform* v = Viewport();
    if (!v) return false;
    v->ForceLayout();
    out = v->ScreenToLocal(eventData.position);
    // `out` is written even when the result is false, so callers must check the return value
    // before using it.
    return std::isfinite(out.x) && std::isfinite(out.y);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != 0) return;
    // Catches coasting content before any drag begins.
    velocity = Vector2::zero;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != 0 || !IsActiveAndEnabled() || !content.Get()) return;
    // Counted from where the drag starts, not the press, so the content does not jump by the
    // drag threshold.
    if (!LocalCursor(eventData, pointerStartLocal_)) return;
    // The drag is marked as running only after the cursor was converted; if that fails, `OnDrag`
    // ignores the rest of the gesture.
    contentStartPosition_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!dragging_ || eventData.button != 0 || !IsActiveAndEnabled() || !content.Get()) return;
    Vector2 cursor;
    if (!LocalCursor(eventData, cursor)) return;
    // Computed from the start of the drag rather than added up per event, so rubber-band
    // resistance does not build up and pulling back retraces the same path.
    Vector2 position = contentStartPosition_ + (cursor - pointerStartLocal_);
    // `CalculateOffset` measures from the current position, hence the difference rather than the
    // target itself.
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition);
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Rect view = ViewBounds();
        // `position` now sits exactly at the end. Pulled 100 too far right in a 500-unit view, the
        // offset is -100 and the rubber value about -49.5, so subtracting it leaves the content
        // 49.5 past the end.
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != 0) return;
    // The velocity sampled while dragging is kept, and `LateUpdate` coasts with it.
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = Vector2::zero;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    const float dt = Time::UnscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::zero);
    if (!dragging_ && dt > 0.0f && (offset != Vector2::zero || velocity != Vector2::zero)) {
        Vector2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            float& v = Axis(velocity, axis);
            // Decided per axis: one can spring back while the other still coasts. The spring works
            // even with `inertia` off.
            if (movementType == MovementType::Elastic && Axis(offset, axis) != 0.0f) {
                // Spring back into bounds.
                float speed = v;
                const float from = Axis(c->anchoredPosition, axis);
                Axis(position, axis) =
                    Mathf::SmoothDamp(from, from + Axis(offset, axis), speed, elasticity, Mathf::Infinity, dt);
                if (std::fabs(speed) < 1.0f) speed = 0.0f;
                v = speed;
            } else if (inertia) {
                // The power makes the slowdown independent of the frame rate: at 0.135, two
                // half-second steps of 0.367 each equal one full second.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1.0f) v = 0.0f;
                Axis(position, axis) += v * dt;
            } else {
                v = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Tests the planned move before it is applied, so clamped content does not show past
            // its end, and an axis that hits the end loses its speed.
            const Vector2 back = CalculateOffset(position - c->anchoredPosition);
            position += back;
            if (back.x != 0.0f) velocity.x = 0.0f;
            if (back.y != 0.0f) velocity.y = 0.0f;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0.0f) {
        // `prevPosition_` still holds last frame's position here; it must not be updated before
        // this.
        const Vector2 now = (c->anchoredPosition - prevPosition_) / dt;
        // Blending smooths out uneven pointer events: at 60 frames per second each frame
        // contributes about a sixth of the new speed.
        velocity = Vector2::Lerp(velocity, now, dt * 10.0f);
    }
    if (!horizontal) velocity.x = 0.0f;
    if (!vertical) velocity.y = 0.0f;

    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    const bool moved = !hasPrev_ || view != prevViewBounds_ || bounds != prevContentBounds_ ||
                       c->anchoredPosition != prevPosition_;
    // Stored before the event is raised, so if a listener moves the content, the next frame sees
    // the difference and reports it. The first pass only records and raises nothing.
    prevViewBounds_ = view;
    prevContentBounds_ = bounds;
    prevPosition_ = c->anchoredPosition;
    if (moved && hasPrev_) onValueChanged.Invoke(NormalizedPosition());
    hasPrev_ = true;
}

}  // namespace wob
