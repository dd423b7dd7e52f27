/*
 * Covers a routine's ownership of its coroutine frame, exceptions that leave its body, and the
 * wait noted in its promise at each suspension.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace wob {

// Rethrows the exception in flight to learn its type. Neither handler passes it on, so the routine
// ends at its final suspend point and its resumer sees no exception.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in routine: ") + e.what());
    } catch (...) {
        Log::Error("Exception in routine");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

namespace detail {
void SetWait(Routine::Handle h, WaitKind kind, float seconds, std::function<bool()> until) {
    RoutineWait& w = h.promise().wait;
    w.kind = kind;
    w.remaining = seconds;
    w.until = std::move(until);
    Engine* e = Engine::TryCurrent();
    w.sinceFrame = e ? e->time.frameCount : 0;
}
}  // namespace detail

}  // namespace wob
