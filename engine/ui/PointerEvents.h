#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace wob {

// One pointer (the mouse, or one finger) as the event system tracks it from press to release.
// Positions are window pixels, origin bottom-left.
struct PointerEventData {
    static constexpr int MOUSE_POINTER = -1;

    int pointerId = MOUSE_POINTER;  // the finger id for touches
    int button = 0;                 // 0 primary; only the primary pointer produces events
    Vector2 position;
    Vector2 delta;                  // movement since the previous frame
    Vector2 pressPosition;
    Ref<GameObject> pointerCurrentRaycast;  // topmost raycast target under the pointer at press and release
    Ref<GameObject> pointerPressRaycast;    // what was under it when it went down
    Ref<GameObject> pointerPress;           // the object that took the press (down or click handler)
    Ref<GameObject> pointerDrag;            // the object that takes drags
    bool eligibleForClick = false;          // cleared when a drag starts
    bool dragging = false;
    bool pressed = false;
    int clickCount = 0;
    float clickTime = 0.0f;                 // unscaled time of the last click
};

// Interfaces a component implements to receive pointer events. An event goes to the topmost
// raycast target under the pointer and bubbles up to the nearest object that has a component
// implementing the interface (active and enabled); every such component on that object gets it.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    // Sent to the object that took the press, wherever the pointer is released.
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    // Pressed and released on the same handler, with no drag in between.
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    // Sent to the drag handler under a fresh press, before any drag starts.
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace wob
