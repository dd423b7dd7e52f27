#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"

namespace wob {

class Archive;
class Collider;
class Component;
class GameObject;
class Transform;

// The component lookups are written once, in GameObject.cpp, over a type-erased cast; the
// templates below only supply the cast, so neither header needs the other to be complete.
enum class ComponentSearch { Self, Children, Parents };
using ComponentCast = void* (*)(Component*);
template <class T>
void* CastComponent(Component* c) {
    return dynamic_cast<T*>(c);
}

// Something attached to a game object. The engine calls the virtual steps below at the moments
// the frame loop fixes (Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable,
// OnDestroy, trigger contacts, pause and quit notices).
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual const char* TypeName() const = 0;
    // The per-frame steps (FRAME_STEP_ bits) this type has code for: the frame visits a
    // component only in those. WOB_COMPONENT answers for each type; by default, all of them.
    static constexpr unsigned FRAME_STEP_FIXED_UPDATE = 1, FRAME_STEP_UPDATE = 2, FRAME_STEP_LATE_UPDATE = 4,
                              FRAME_STEPS_ALL = 7;
    virtual unsigned FrameSteps() const { return FRAME_STEPS_ALL; }
    // A fresh component of the same concrete type (for copies).
    virtual std::unique_ptr<Component> NewOfSameType() const = 0;
    // Names each field once; used to load from content, write back, and copy.
    virtual void Serialize(Archive&) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(FindComponent(&CastComponent<T>, ComponentSearch::Self, false));
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(FindComponent(&CastComponent<T>, ComponentSearch::Children, includeInactive));
    }
    template <class T>
    T* GetComponentInParent() const {
        return static_cast<T*>(FindComponent(&CastComponent<T>, ComponentSearch::Parents, false));
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        const std::vector<void*> found = FindComponents(&CastComponent<T>, ComponentSearch::Children, includeInactive);
        std::vector<T*> out;
        out.reserve(found.size());
        for (void* c : found) out.push_back(static_cast<T*>(c));
        return out;
    }

    // Runs the routine at once up to its first wait; it belongs to this component and ends
    // when the object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    bool HasAwoken() const { return awoken_; }
    bool HasStarted() const { return started_; }

private:
    void* FindComponent(ComponentCast cast, ComponentSearch where, bool includeInactive) const;
    std::vector<void*> FindComponents(ComponentCast cast, ComponentSearch where, bool includeInactive) const;

    friend class GameObject;
    friend class Engine;
    friend class ObjectTree;
    friend class Transform;
    friend struct TreeBuilder;
    GameObject* gameObject_ = nullptr;
    bool isTransform_ = false;  // a transform is no behaviour: it never wakes, runs or sleeps
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    int slot_ = -1;  // index in the engine's update list
    unsigned char stepListed_ = 0;  // the engine's step lists it has an entry in, one bit each
};

// A step counts as the type's own when the type or a base between it and Component declares it:
// the member pointer's class is the class that declares the member (taken inside the type, so
// steps it keeps private count too).
template <class FixedUpdateOf, class UpdateOf, class LateUpdateOf>
constexpr unsigned FrameStepBits() {
    using Inherited = void (Component::*)();
    return (std::is_same_v<FixedUpdateOf, Inherited> ? 0u : Component::FRAME_STEP_FIXED_UPDATE) |
           (std::is_same_v<UpdateOf, Inherited> ? 0u : Component::FRAME_STEP_UPDATE) |
           (std::is_same_v<LateUpdateOf, Inherited> ? 0u : Component::FRAME_STEP_LATE_UPDATE);
}

}  // namespace wob
