/*
 * Turns touches or the mouse into pointer events on interface objects. In the input phase of a
 * frame, Process updates one PointerEventData per pointer in pointers_ and hands it to
 * ProcessPointer, which runs press, drag and release in that order; Release sends the closing
 * events and clears the record. That record carries a gesture from frame to frame. RaycastAll
 * supplies what lies under a point.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <set>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace wob {

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
    // Asked for ahead of the hook, whose Process reads Input.
    engine_.Service<InputService>();
    hook_ = engine_.AddHook(FramePhase::Input, [this] { Process(); }, HOOK_ORDER);
}

// The hook's lambda holds `this`, so it must not outlive the object.
EventSystem::~EventSystem() { engine_.RemoveHook(hook_); }

EventSystem* EventSystem::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->Service<EventSystem>() : nullptr;
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screenPosition) {
    std::vector<GameObject*> hits;
    UiSystem* ui = UiSystem::Find();
    if (!ui) return hits;
    ui->Walk([&](Graphic& g, const UiNodeState& state) {
        if (!g.raycastTarget || !state.blocksRaycasts) return;
        // The clip area is tested in screen space, the graphic's own rectangle in its local space.
        if (state.clipped && !state.clip.Contains(screenPosition)) return;
        const RectTransform& rt = g.rectTransform();
        if (rt.Rect().Contains(rt.ScreenToLocal(screenPosition))) hits.push_back(&g.gameObject());
    });
    // The last graphic walked becomes the first hit, the one RaycastTop returns.
    std::reverse(hits.begin(), hits.end());
    // An object with two graphics is one target.
    std::set<GameObject*> seen;
    // Keeps the first occurrence, so an object holds its topmost rank: A, B, A becomes A, B. The
    // set is captured by reference because the algorithm may copy the predicate.
    hits.erase(std::remove_if(hits.begin(), hits.end(), [&](GameObject* go) { return !seen.insert(go).second; }),
               hits.end());
    return hits;
}

GameObject* EventSystem::RaycastTop(Vector2 screenPosition) {
    std::vector<GameObject*> hits = RaycastAll(screenPosition);
    return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::IsPointerOverGameObject() {
    // While fingers are down, only the first touch is asked about, not the mouse.
    if (Input::TouchCount() > 0) return IsPointerOverGameObject(Input::GetTouch(0).fingerId);
    return IsPointerOverGameObject(PointerEventData::MOUSE_POINTER);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    Vector2 position;
    if (pointerId == PointerEventData::MOUSE_POINTER) {
        const Vector3 m = Input::MousePosition();
        position = {m.x, m.y};
    } else {
        bool found = false;
        for (int i = 0; i < Input::TouchCount() && !found; ++i) {
            const Touch t = Input::GetTouch(i);
            if (t.fingerId == pointerId) {
                position = t.position;
                found = true;
            }
        }
        // A finger that is not among the current touches is over nothing.
        if (!found) return false;
    }
    return RaycastTop(position) != nullptr;
}

// Null for an unknown pointer. A finger's record is erased at release, so look it up again rather
// than keep the result.
const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::Process() {
    if (!enabled) return;
    if (Input::TouchCount() > 0) {
        std::set<int> seen;
        for (int i = 0; i < Input::TouchCount(); ++i) {
            const Touch t = Input::GetTouch(i);
            seen.insert(t.fingerId);
            PointerEventData& d = pointers_[t.fingerId];
            d.pointerId = t.fingerId;
            const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            ProcessPointer(d, t.position, t.phase == TouchPhase::Began, released);
            if (released) pointers_.erase(t.fingerId);
        }
        // A finger that vanished without an end (input reset) lets go of what it held.
        for (auto it = pointers_.begin(); it != pointers_.end();) {
            if (it->first != PointerEventData::MOUSE_POINTER && !seen.count(it->first)) {
                if (it->second.pressed) {
                    // The stored hit dates from the press; Release needs what is under the last
                    // position to decide on a click.
                    it->second.pointerCurrentRaycast = RaycastTop(it->second.position);
                    Release(it->second);
                }
                it = pointers_.erase(it);
            } else {
                ++it;
            }
        }
        // The mouse is skipped in a frame that has touches.
        return;
    }
    PointerEventData& d = pointers_[PointerEventData::MOUSE_POINTER];
    d.pointerId = PointerEventData::MOUSE_POINTER;
    const Vector3 m = Input::MousePosition();
    ProcessPointer(d, {m.x, m.y}, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
}

// Press, drag and release are checked in one pass, so a tap that begins and ends within a frame
// still clicks.
void EventSystem::ProcessPointer(PointerEventData& d, Vector2 position, bool pressedNow, bool releasedNow) {
    d.delta = position - d.position;
    d.position = position;
    // An idle pointer costs nothing; the over-interface test raycasts on its own. A held one
    // only needs to know what it is over when it is pressed and when it lets go (the click),
    // so a drag walks the interface on neither of the frames between.
    if (!pressedNow && !d.pressed) return;
    GameObject* hit = nullptr;
    if (pressedNow || releasedNow) {
        hit = RaycastTop(position);
        d.pointerCurrentRaycast = hit;
    }

    if (pressedNow) {
        d.pressed = true;
        d.eligibleForClick = true;
        d.dragging = false;
        // The previous position may belong to an earlier gesture, so the jump to this one is not
        // movement.
        d.delta = Vector2::zero;
        d.pressPosition = position;
        d.pointerPressRaycast = hit;
        GameObject* down = GetEventHandler<IPointerDownHandler>(hit);
        if (down) ExecuteEvent<IPointerDownHandler>(down, d, &IPointerDownHandler::OnPointerDown);
        // The object that took the press also gets the release. With no press handler, the click
        // handler stands in, so an object that handles only clicks still works.
        d.pointerPress = down ? down : GetEventHandler<IPointerClickHandler>(hit);
        d.pointerDrag = GetEventHandler<IDragHandler>(hit);
        if (GameObject* drag = d.pointerDrag.Get())
            ExecuteEvent<IInitializePotentialDragHandler>(drag, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
    }

    if (GameObject* drag = d.pointerDrag.Get(); drag && d.pressed) {
        // Compares squares to avoid a root: with a threshold of 10, a move of (6, 8) gives 100 and
        // starts the drag. OnBeginDrag runs while `dragging` is still false.
        if (!d.dragging && (position - d.pressPosition).SqrMagnitude() >= dragThreshold * dragThreshold) {
            ExecuteEvent<IBeginDragHandler>(drag, d, &IBeginDragHandler::OnBeginDrag);
            d.dragging = true;
        }
        if (d.dragging) {
            // A drag takes the pointer away from whatever it pressed: no click follows.
            GameObject* press = d.pointerPress.Get();
            // An object that handles both the press and the drag keeps its press.
            if (press != d.pointerDrag.Get()) {
                if (press) ExecuteEvent<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
                d.eligibleForClick = false;
                d.pointerPress = nullptr;
            }
            if (d.delta.SqrMagnitude() > 0.0f)
                if (GameObject* still = d.pointerDrag.Get())
                    ExecuteEvent<IDragHandler>(still, d, &IDragHandler::OnDrag);
        }
    }

    if (releasedNow && d.pressed) Release(d);
}

// Sends pointer up, then the click, then the end of the drag. A click needs the handler under the
// pointer now to be the object that was pressed, so sliding off before letting go cancels it.
void EventSystem::Release(PointerEventData& d) {
    GameObject* press = d.pointerPress.Get();
    if (press) ExecuteEvent<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(d.pointerCurrentRaycast.Get());
    // Read again, since OnPointerUp may have destroyed the pressed object.
    press = d.pointerPress.Get();
    if (press && press == clickHandler && d.eligibleForClick) {
        const float now = Time::UnscaledTime();
        // Counts clicks less than 0.3 seconds apart: at 1.0, 1.2 and 1.6 the counts are 1, 2 and
        // 1. Unscaled time keeps this independent of the game's time scale.
        d.clickCount = (d.clickCount > 0 && now - d.clickTime < 0.3f) ? d.clickCount + 1 : 1;
        d.clickTime = now;
        ExecuteEvent<IPointerClickHandler>(press, d, &IPointerClickHandler::OnPointerClick);
    }
    if (GameObject* drag = d.pointerDrag.Get(); drag && d.dragging)
        ExecuteEvent<IEndDragHandler>(drag, d, &IEndDragHandler::OnEndDrag);
    // Cleared last, so the handlers above still see the gesture's state.
    d.pressed = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.pointerPressRaycast = nullptr;
}

}  // namespace wob
