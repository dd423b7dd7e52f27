#pragma once
#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "foundation/GameEvent.h"
#include "engine/core/Object.h"

namespace wob {

class Component;

// A bus callback bound to one handler method on one owner:
//   OnEvent(this, &HomeScene::OnCoinChange)
// Two callbacks are equal when they name the same handler on the same owner, so a listener
// unregisters by building the same callback again. A default-made callback is empty.
//
// When the owner is an engine object, the callback watches its life: once the owner is gone
// the callback is never called (it would reach freed memory), and it no longer equals a
// callback of a new object that happens to sit at the same address.
class OnEvent {
public:
    using Signature = void(GameEvent Event_Type, Component* Sender, const std::any& Param);

    OnEvent() = default;

    template <class Target>
    OnEvent(Target* owner, void (Target::*handler)(GameEvent, Component*, const std::any&)) {
        if (!owner || !handler) return;
        if constexpr (std::is_polymorphic_v<Target>)
            owner_ = dynamic_cast<const void*>(owner);  // the whole object, whichever base named it
        else
            owner_ = owner;
        if constexpr (std::is_base_of_v<Object, Target>) ownerLife_ = owner->LifeShared();
        Remember(handler);
        call_ = [owner, handler](GameEvent type, Component* sender, const std::any& param) {
            (owner->*handler)(type, sender, param);
        };
    }

    // A plain function: no owner, the function itself is the handler.
    explicit OnEvent(void (*handler)(GameEvent, Component*, const std::any&)) {
        if (!handler) return;
        Remember(handler);
        call_ = handler;
    }

    // Holds no handler at all: never called, dropped by the bus's clean-up.
    bool Empty() const { return !call_; }
    // Not empty and its owner (if an engine object) still alive.
    bool Callable() const { return call_ && (!ownerLife_ || ownerLife_->alive); }
    const void* Owner() const { return owner_; }

    void operator()(GameEvent type, Component* sender, const std::any& param) const {
        if (Callable()) call_(type, sender, param);
    }

    friend bool operator==(const OnEvent& a, const OnEvent& b) {
        if (a.Empty() || b.Empty()) return a.Empty() == b.Empty();
        return a.owner_ == b.owner_ && a.ownerLife_ == b.ownerLife_ && a.handlerType_ == b.handlerType_ &&
               a.handlerBytes_ == b.handlerBytes_;
    }

private:
    // Pointers to members of different classes cannot be compared directly; their bytes and
    // type can.
    template <class P>
    void Remember(P handler) {
        static_assert(sizeof(P) <= sizeof(handlerBytes_), "handler pointer too large to remember");
        handlerType_ = typeid(P);
        std::memcpy(handlerBytes_.data(), &handler, sizeof(P));
    }

    const void* owner_ = nullptr;
    std::shared_ptr<Life> ownerLife_;
    std::type_index handlerType_ = typeid(void);
    std::array<unsigned char, 2 * sizeof(void*)> handlerBytes_{};
    std::function<Signature> call_;
};

}  // namespace wob
