/*
 * Carries out the calls bound in a layout: the target is resolved, its action looked up by type
 * and method name, the argument chosen by the call's mode, and the action run under a guard. Each
 * failure ends in a log line, so the event goes on to its next call.
 */
#include "engine/ui/UiEvent.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace wob {
namespace detail {

void InvokePersistent(const PersistentCall& call, const UiValue& eventValue, const std::string& owner) {
    Component* target = call.target.Get();
    if (!target) {
        // An empty binding left in a layout does nothing, as in the editor; a target that
        // died is worth a line.
        if (call.target.IsMissing())
            Log::Warning("Interface event of " + owner + ": the target of " + call.method + " no longer exists");
        return;
    }
    // The lookup uses the target's own type name, so the action must be registered under exactly
    // that name.
    const UiActions::Invoker* invoker = UiActions::Find(target->TypeName(), call.method);
    if (!invoker) {
        Log::Error("Interface event of " + owner + ": " + target->TypeName() + " has no action \"" + call.method +
                   "\"");
        return;
    }
    // Mode None leaves this empty: a method without parameters ignores it, while one with a
    // parameter refuses it, since no Convert accepts an empty value.
    UiValue arg;
    switch (call.mode) {
        case UiArgumentMode::None: break;
        case UiArgumentMode::Int: arg = call.intArgument; break;
        case UiArgumentMode::Float: arg = call.floatArgument; break;
        case UiArgumentMode::String: arg = call.stringArgument; break;
        case UiArgumentMode::Bool: arg = call.boolArgument; break;
        case UiArgumentMode::EventValue: arg = eventValue; break;
    }
    InvokeGuarded(
        [&] {
            // An invoker made by the Register templates returns false before it calls the method,
            // so the target has not been changed by it here.
            if (!(*invoker)(*target, arg))
                Log::Error("Interface event of " + owner + ": the argument does not fit " + target->TypeName() +
                           "." + call.method);
        },
        owner);
}

void InvokeGuarded(const std::function<void()>& fn, const std::string& owner) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("Exception in an interface event of " + owner + ": " + e.what());
    } catch (...) {
        // Something thrown that is not a std::exception has no message to log, but must still not
        // escape into the event's loop.
        Log::Error("Exception in an interface event of " + owner + ": unknown exception");
    }
}

UiValue ToUiValue() { return {}; }
UiValue ToUiValue(float v) { return v; }
// UiValue holds whole numbers as long long, so an int is widened explicitly.
UiValue ToUiValue(int v) { return static_cast<long long>(v); }
UiValue ToUiValue(bool v) { return v; }
UiValue ToUiValue(const std::string& v) { return v; }
UiValue ToUiValue(Vector2 v) { return v; }

}  // namespace detail
}  // namespace wob
