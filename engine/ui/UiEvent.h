#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Component.h"
#include "engine/core/Id.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiActions.h"

namespace wob {

// What argument a layout-bound call passes: none, a fixed value written in the layout, or the
// event's own argument (for events that carry one, such as a scroll position or a progress).
enum class UiArgumentMode { None, Int, Float, String, Bool, EventValue };

// One call bound in a layout: a method registered with WOB_UI_ACTION on a target component.
struct PersistentCall {
    Ref<Component> target;
    std::string method;
    UiArgumentMode mode = UiArgumentMode::None;
    long long intArgument = 0;
    float floatArgument = 0.0f;
    std::string stringArgument;
    bool boolArgument = false;

    void Serialize(Archive& ar) {
        ar.Field("target", target);
        ar.Field("method", method);
        ar.Field("mode", mode);
        ar.Field("intArgument", intArgument);
        ar.Field("floatArgument", floatArgument);
        ar.Field("stringArgument", stringArgument);
        ar.Field("boolArgument", boolArgument);
    }
};

namespace detail {
// Runs one bound call, logging (naming `owner`) instead of failing when the target is gone,
// the method is unknown or the argument does not fit.
void InvokePersistent(const PersistentCall& call, const UiValue& eventValue, const std::string& owner);
// Runs a listener, logging what it throws.
void InvokeGuarded(const std::function<void()>& fn, const std::string& owner);
UiValue ToUiValue();
UiValue ToUiValue(float v);
UiValue ToUiValue(int v);
UiValue ToUiValue(bool v);
UiValue ToUiValue(const std::string& v);
UiValue ToUiValue(Vector2 v);
}  // namespace detail

using UiListenerId = Id<struct UiListenerKind>;

// An interface event (a click, a scroll change): the calls bound in the layout, then the
// listeners added at run time, in the order they were added. A listener that throws is
// logged and the others still run. Only the layout's calls are saved and copied.
template <class... Args>
class UiEvent {
    static_assert(sizeof...(Args) <= 1, "interface events carry at most one argument");

public:
    using Listener = std::function<void(Args...)>;

    std::vector<PersistentCall> persistentCalls;
    // Named in log lines ("Button on BuyButton").
    std::string ownerName;

    // Returns an id for RemoveListener.
    UiListenerId AddListener(Listener fn) {
        const UiListenerId id(nextId_++);
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(UiListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->id == id) {
                listeners_.erase(it);
                return;
            }
    }
    // Drops the run-time listeners; the layout's calls stay, as they are part of the layout.
    void RemoveAllListeners() { listeners_.clear(); }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) {
        const UiValue value = detail::ToUiValue(args...);
        // Copies: a call may rebind this very event (a button that rebinds itself).
        const std::vector<PersistentCall> calls = persistentCalls;
        for (const PersistentCall& call : calls) detail::InvokePersistent(call, value, ownerName);
        const std::vector<Entry> listeners = listeners_;
        for (const Entry& e : listeners)
            if (e.fn) detail::InvokeGuarded([&] { e.fn(args...); }, ownerName);
    }

    void Serialize(Archive& ar) { ar.Field("calls", persistentCalls); }

private:
    struct Entry {
        UiListenerId id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace wob
