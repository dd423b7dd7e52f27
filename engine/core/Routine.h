#pragma once
#include "engine/core/Coroutine.h"
#include <functional>

namespace wob {

enum class WaitKind { None, Frame, Seconds, RealSeconds, FixedStep, Until };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    float remaining = 0.0f;
    long long sinceFrame = 0;  // waits begin counting in the frame after this one
    std::function<bool()> until;
};

// A routine is a C++20 coroutine that a component starts; it suspends on one of the waits below
// and the frame loop resumes it later (see Engine for where in the frame).
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_ = nullptr;
};

namespace detail {
void SetWait(Routine::Handle h, WaitKind kind, float seconds, std::function<bool()> until = {});
}

// co_await NextFrame{}: resume in the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Frame, 0.0f); }
    void await_resume() const noexcept {}
};
// Game time: stops while the time scale is 0.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Seconds, seconds); }
    void await_resume() const noexcept {}
};
// Real time: goes on while the game is paused.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::RealSeconds, seconds); }
    void await_resume() const noexcept {}
};
// Resume after the next fixed step (after its physics contacts).
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::FixedStep, 0.0f); }
    void await_resume() const noexcept {}
};
// Checked once per frame in the routine pass.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Until, 0.0f, condition); }
    void await_resume() const noexcept {}
};

struct RoutineHandle {
    int id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace wob
