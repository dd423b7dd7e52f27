#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UiDrawList.h"

namespace wob {

class Texture2D;

// Short messages to the player, the desktop's stand-in for a phone's toast: each is drawn over
// everything (the interface and the cameras that draw over it) for `SHOW_SECONDS` of real time,
// fading in and out, at the lower middle of the window. Messages that come while one shows wait
// their turn; the message on screen coming again keeps it up, and one already waiting is not
// queued twice. Headless they run the
// same clock and are only recorded.
class Toasts final : public EngineService {
public:
    static constexpr float SHOW_SECONDS = 2.0f;
    static constexpr float FADE_SECONDS = 0.2f;
    // Beyond this many waiting, the oldest waiting message is dropped: a burst of taps should
    // not keep the screen busy for half a minute.
    static constexpr size_t MAX_WAITING = 4;
    // Render-phase order: with the interface's list, before the renderer reads it.
    static constexpr int RENDER_HOOK_ORDER = -90;

    explicit Toasts(Engine& engine);
    ~Toasts() override;

    // Queues `message` on the current engine (nothing without one; an empty message is ignored).
    static void Show(const std::string& message);
    // The current engine's toasts, or null before the first message.
    static Toasts* Find();

    // The message on screen now (empty when none) and its opacity (0 to 1).
    const std::string& Showing() const { return showing_; }
    float Alpha() const;
    size_t Waiting() const { return waiting_.size(); }
    // Every message that came on screen, in order.
    const std::vector<std::string>& History() const { return history_; }

    // The toast as drawn this frame, in window pixels; empty when nothing shows.
    const UiDrawList& DrawList() const { return drawList_; }

private:
    void Enqueue(const std::string& message);
    void Advance();
    void BuildDrawList();

    Engine& engine_;
    HookId advanceHook_;
    HookId renderHook_;
    std::string showing_;
    float elapsed_ = 0.0f;
    std::deque<std::string> waiting_;
    std::vector<std::string> history_;
    UiDrawList drawList_;
    std::shared_ptr<Texture2D> disc_;
};

// What to draw over everything else this frame (the toast); empty when nothing shows.
const UiDrawList& CurrentUiOverlayList();

}  // namespace wob
