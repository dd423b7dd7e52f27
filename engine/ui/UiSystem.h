#pragma once
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiNodeState.h"

namespace wob {

class Canvas;
class GameObject;
class Graphic;

// The interface module of an engine: knows the enabled root canvases, lays them out, walks them
// in draw order, and builds the frame's draw list in the render phase (before the renderer,
// which draws the list after the cameras) once something draws it. Created by the first canvas
// or graphic.
class UiSystem final : public EngineService {
public:
    // Render-phase order: before the renderer's own hook (order 0) reads the list.
    static constexpr int RENDER_HOOK_ORDER = -100;

    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    // The current engine's module, or null when there is no engine or no interface yet.
    static UiSystem* Find();

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    // Enabled root canvases on active objects, in draw order (sorting order, then creation).
    std::vector<Canvas*> RootCanvases() const;

    // Lays out every canvas top-down.
    void UpdateLayout();
    // Every active and enabled graphic in draw order (later is on top), with what the objects
    // above impose on it. Lays out as it goes.
    void Walk(const std::function<void(Graphic&, const UiNodeState&)>& visit);

    // The render phase lays the canvases out and, once anything has asked for the draw list,
    // builds it in the same walk. Until then nothing is drawn (a headless run), so the list is
    // only built when asked for.
    void Render();
    void BuildDrawList();
    const UiDrawList& DrawList();

    // Each level of a walk goes over a copy of its children, since a visit may re-parent or
    // destroy; the copies (and the list of roots) are kept from walk to walk, so a steady
    // frame's walk asks nothing of the allocator.
    struct WalkScratch {
        struct Level {
            std::vector<Ref<GameObject>> children;
            RectTransform::ObjectParts looseParts;  // for an object without a RectTransform
        };
        std::vector<Canvas*> roots;
        std::deque<Level> levels;  // one per depth; a deque keeps them in place as it grows
    };

private:
    void CollectRootCanvases(std::vector<Canvas*>& out) const;
    template <class Visit>
    void WalkWith(const Visit& visit);

    Engine& engine_;
    std::vector<Canvas*> canvases_;
    WalkScratch scratch_;
    bool walking_ = false;  // a visit that walks again gets scratch of its own
    UiDrawList drawList_;
    bool drawListWanted_ = false;
    bool drawListStale_ = false;  // the last render phase laid out without building the list
    HookId renderHook_;
};

}  // namespace wob
