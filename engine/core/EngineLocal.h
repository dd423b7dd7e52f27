#pragma once
#include <string_view>
#include <cassert>
#include <functional>
#include <optional>
#include <typeinfo>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace wob {

// The slot of a per-engine value, found by its name in a process-wide table: every library
// and every copy of a template that asks by the same name gets the same slot, so the table
// does not depend on how symbols are shared between libraries. A name asked for with two
// different types is logged as an error.
int EngineLocalSlot(std::string_view name, const std::type_info& type);
// Logs that a per-engine value was used while no engine runs.
void EngineLocalWithoutEngine(int slot);

// A value each engine keeps its own of: made the first time code running under an engine
// asks for it (a copy of `initial`, or value-initialised when none is given), gone when that
// engine ends, so the next engine starts from `initial` again. Declared as a static, one per
// value:
//   static inline EngineLocal<int> xCount{"BonusCoinElement.XCount", 1};
template <class T>
class EngineLocal {
public:
    explicit EngineLocal(std::string_view name) : slot_(EngineLocalSlot(name, typeid(T))) {}
    EngineLocal(std::string_view name, T initial)
        : slot_(EngineLocalSlot(name, typeid(T))), make_([initial = std::move(initial)] { return initial; }) {}
    EngineLocal(const EngineLocal&) = delete;
    EngineLocal& operator=(const EngineLocal&) = delete;

    // The current engine's value. With no engine running (a mistake, logged) a fresh copy
    // of the initial value that no engine ever sees: reads give the initial value, writes are lost.
    T& Get() const {
        if (Engine* engine = Engine::TryCurrent()) return In(*engine);
        EngineLocalWithoutEngine(slot_);
        outside_.emplace(Initial());
        return *outside_;
    }
    // The current engine's value, or null when no engine runs.
    T* TryGet() const {
        Engine* engine = Engine::TryCurrent();
        return engine ? &In(*engine) : nullptr;
    }
    T& In(Engine& engine) const {
        return engine.Local<T>(slot_, [this] { return Initial(); });
    }
    // The current engine's value back to the initial one; nothing to do without an engine.
    void Reset() const {
        if (T* value = TryGet()) *value = Initial();
    }

    // Read and written like the plain static it stands for: `XCount = 1`, `"X" + to_string(XCount)`.
    operator T&() const { return Get(); }
    const EngineLocal& operator=(T value) const {
        Get() = std::move(value);
        return *this;
    }
    T& operator*() const { return Get(); }
    T* operator->() const { return &Get(); }

private:
    T Initial() const {
        if (make_) return make_();
        return T{};
    }

    int slot_;
    std::function<T()> make_;  // empty: value-initialised
    mutable std::optional<T> outside_;
};

// The current engine's reference to one object of type T (the screen open now, the run being
// played), used like a static `Ref<T>`: empty in a new engine, and empty when no engine runs.
template <class T>
class EngineRef {
public:
    explicit EngineRef(std::string_view name) : held_(name) {}

    T* Get() const {
        const Ref<T>* ref = held_.TryGet();
        return ref ? ref->Get() : nullptr;
    }
    operator T*() const { return Get(); }
    T* operator->() const {
        T* p = Get();
        assert(p && "dereferencing an empty EngineRef");
        return p;
    }
    // Needs an engine, as making the object did.
    const EngineRef& operator=(T* target) const {
        held_.Get() = target;
        return *this;
    }
    const EngineRef& operator=(const Ref<T>& target) const { return *this = target.Get(); }
    void Reset(T* target = nullptr) const {
        if (Ref<T>* ref = held_.TryGet()) ref->Reset(target);
    }

private:
    EngineLocal<Ref<T>> held_;
};

}  // namespace wob
