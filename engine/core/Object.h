#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>


namespace wob {

// Shared between an object and every reference to it; the object clears `alive` as it dies,
// so references read as empty afterwards instead of dangling.
struct Life {
    bool alive = true;
};

template <class T>
class Ref;
class GameObject;
class Transform;
class Component;

// Base of everything the scene graph holds. Each object has a process-unique instance id and a
// life token that its references watch.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects are made and dropped by the thousand with each level: their memory comes from
    // per-thread lists by size (engine/core/ObjectMemory.h), not from the general allocator
    // one by one. Deleting through the base hands back the size of the whole object.
    static void* operator new(size_t bytes);
    static void operator delete(void* p, size_t bytes) noexcept;
    static void* operator new(size_t bytes, std::align_val_t align);
    static void operator delete(void* p, size_t bytes, std::align_val_t align) noexcept;

    int GetInstanceID() const { return instanceId_; }
    // True once Destroy has been called; the object goes away at the end of the frame.
    bool IsDestroyed() const { return destroyPending_; }

    // Made when first asked for: most of a level's objects and components are never referenced.
    const std::shared_ptr<Life>& LifeShared() const {
        if (!life_) life_ = NewLife();
        return life_;
    }

    // Marks the object (a game object with its subtree, or one component) for destruction at
    // the end of this frame, or after `delay` seconds of game time.
    static void Destroy(Object* obj, float delay = 0.0f);
    static void DontDestroyOnLoad(Object* obj);

protected:
    friend class Engine;
    bool destroyPending_ = false;

private:
    static std::shared_ptr<Life> NewLife();
    int instanceId_;
    mutable std::shared_ptr<Life> life_;
};

}  // namespace wob
