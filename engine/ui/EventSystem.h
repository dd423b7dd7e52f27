#pragma once
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/PointerEvents.h"

namespace wob {

// Pointer events for the interface. Once per frame, in the input phase (after the input state
// is taken in), it follows the primary mouse button, or every finger while there are touches,
// and sends press, release, click and drag events to the topmost raycast target under the
// pointer (see PointerEvents.h for how they bubble).
class EventSystem final : public EngineService {
public:
    // Input-phase order: after `InputService` (100).
    static constexpr int HOOK_ORDER = 200;

    explicit EventSystem(Engine& engine);
    ~EventSystem() override;

    // The current engine's event system (made on first use); null without an engine.
    static EventSystem* Current();

    // Whether the pointer is over a raycast target of the interface right now. With no id:
    // the primary pointer (the first touch while there are touches, else the mouse).
    static bool IsPointerOverGameObject();
    static bool IsPointerOverGameObject(int pointerId);

    // Raycast targets under a window pixel, topmost first.
    static std::vector<GameObject*> RaycastAll(Vector2 screenPosition);
    static GameObject* RaycastTop(Vector2 screenPosition);

    // Movement (pixels from the press) after which a press becomes a drag.
    float dragThreshold = 10.0f;
    bool enabled = true;

    // Runs one pass over the current input (the frame hook calls it).
    void Process();
    // The pointer being followed with that id, or null.
    const PointerEventData* Pointer(int pointerId) const;

private:
    void ProcessPointer(PointerEventData& data, Vector2 position, bool pressedNow, bool releasedNow);
    void Release(PointerEventData& data);

    Engine& engine_;
    HookId hook_;
    std::map<int, PointerEventData> pointers_;
};

// Sends an event to every active, enabled component on `go` that implements `Handler`.
// Returns whether there was one.
template <class Handler>
bool ExecuteEvent(GameObject* go, PointerEventData& data, void (Handler::*fn)(PointerEventData&));
// The nearest object from `go` upwards that has an active, enabled `Handler`, or null.
template <class Handler>
GameObject* GetEventHandler(GameObject* go);

}  // namespace wob

#include "engine/ui/ExecuteEvents.inl"
