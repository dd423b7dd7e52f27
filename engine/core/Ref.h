#pragma once
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace wob {

// A weak reference to an engine object (game object, transform, component). It reads as empty
// once its target has been destroyed, also when the target's scene was unloaded.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.LifeToken()), ptr_(other.Get()) {
        if (!ptr_) life_.reset();
    }

    T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferencing an empty Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    operator T*() const { return Get(); }

    void Reset(T* target = nullptr);
    // A reference that points somewhere but whose target has died: the "missing object" case.
    bool IsMissing() const { return ptr_ && life_ && !life_->alive; }

    template <class U>
    Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

    const std::shared_ptr<Life>& LifeToken() const { return life_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<Life> life_;
    T* ptr_ = nullptr;
};

template <class T>
void Ref<T>::Reset(T* target) {
    ptr_ = target;
    if (target)
        life_ = static_cast<const Object*>(target)->LifeShared();
    else
        life_.reset();
}
}  // namespace wob
