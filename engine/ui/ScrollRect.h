#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvent.h"

namespace wob {

// A scroll view: dragging inside `viewport` moves `content` (horizontally and/or vertically).
// Released, the content coasts with `velocity`, which shrinks by `decelerationRate` to the
// power of the frame time (so to 13.5% per second by default) and stops below one unit per
// second. Beyond the content's ends an elastic view stretches and springs back (`elasticity`
// is the spring time); a clamped one stops at the ends. Time is real time (unscaled), so the
// view scrolls while the game is paused.
//
// The normalized position is 0 with the content's left (bottom) end in view and 1 with its
// right (top) end in view.
class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
    WOB_COMPONENT(ScrollRect)
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    Vector2 velocity;  // canvas units per second
    UiEvent<Vector2> onValueChanged;

    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float v);
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    void StopMovement() { velocity = Vector2::zero; }
    bool IsDragging() const { return dragging_; }

    // The viewport's rectangle and the content's bounds, both in the viewport's local space.
    Rect ViewBounds() const;
    Rect ContentBounds() const;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    void Serialize(Archive& ar) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* Viewport() const;
    float NormalizedOnAxis(int axis) const;
    void SetNormalizedOnAxis(float value, int axis);
    // How far the content must move to be back within bounds after moving by `delta`.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    bool LocalCursor(const PointerEventData& eventData, Vector2& out) const;

    bool dragging_ = false;
    Vector2 pointerStartLocal_;
    Vector2 contentStartPosition_;
    Vector2 prevPosition_;
    Rect prevViewBounds_;
    Rect prevContentBounds_;
    bool hasPrev_ = false;
};

}  // namespace wob
