#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiDrawList.h"

namespace wob {

class Button;

// Moving between the buttons without a pointer. Tab and the down arrow go to the next button,
// Shift+Tab and the up arrow to the previous one, Return presses the focused one (with nothing
// focused it focuses the first). On a game controller, up and down on the pad move and South
// presses the focused button. Buttons are taken in reading order (top row first, left to right); only a button the
// pointer could reach counts: interactable, and on top at its own centre, so one under a panel
// or an input shield is skipped. Focus shows as a ring drawn over the interface, only once a
// navigation key was used, and goes away at the next press of the mouse or a finger.
class FocusNavigation final : public EngineService {
public:
    // Input-phase order: after the pointer events (`EventSystem`, 200).
    static constexpr int HOOK_ORDER = 210;
    static constexpr float RING_PIXELS = 4.0f;
    static inline const Color RING_COLOR{1.0f, 0.85f, 0.2f, 1.0f};

    explicit FocusNavigation(Engine& engine);
    ~FocusNavigation() override;

    // The current engine's navigation (made on first use); null without an engine.
    static FocusNavigation* Current();

    // Buttons that can take focus now, in reading order.
    static std::vector<Button*> Reachable();

    // One step forward (+1) or back (-1), wrapping; with nothing focused, the first (or last).
    void Move(int step);
    // Presses the focused button; with none focused, focuses the first.
    void Submit();
    // Drops the focus (and the ring).
    void Clear();
    // The focused button while it can still be reached, else null.
    Button* Focused() const;

    // Reads the keys (the frame hook calls it).
    void Process();
    // Appends the ring around the focused button to `list` (the interface's build calls it).
    void Populate(UiDrawList& list) const;

private:
    Engine& engine_;
    HookId hook_;
    Ref<Button> focused_;
};

}  // namespace wob
