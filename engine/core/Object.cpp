/*
 * Gives scene objects their ids, memory and life tokens, and hands requests to destroy or keep an
 * object to the current engine. A token is made on first request and shared with its holders; the
 * destructor clears its flag, which they can still read after the object's memory is gone. Destroy
 * only marks the object, and without an engine it does nothing.
 */
#include "engine/core/Object.h"

#include <cstddef>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/ObjectMemory.h"
#include "engine/log/Log.h"

namespace wob {
namespace {
int nextInstanceId = 1;

// Life tokens (with their shared counts) come from the objects' memory (ObjectMemory.h).
template <class T>
struct LifeAllocator {
    // TakeObjectMemory is given a size and no alignment, so a type with stricter needs must not
    // come here.
    static_assert(alignof(T) <= alignof(std::max_align_t));
    using value_type = T;
    LifeAllocator() = default;
    template <class U>
    LifeAllocator(const LifeAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(detail::TakeObjectMemory(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { detail::GiveObjectMemory(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LifeAllocator<U>&) const { return true; }
};

}  // namespace

std::shared_ptr<Life> Object::NewLife() { return std::allocate_shared<Life>(LifeAllocator<Life>()); }

void* Object::operator new(size_t bytes) { return detail::TakeObjectMemory(bytes); }
void Object::operator delete(void* p, size_t bytes) noexcept { detail::GiveObjectMemory(p, bytes); }
// Over-aligned types bypass the object memory, which takes no alignment, and the matching delete
// must do the same.
void* Object::operator new(size_t bytes, std::align_val_t align) { return ::operator new(bytes, align); }
void Object::operator delete(void* p, size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

Object::Object() : instanceId_(nextInstanceId++) {}

Object::~Object() {
    // No token exists if nothing ever asked for one.
    if (life_) life_->alive = false;
}

void Object::Destroy(Object* obj, float delay) {
    if (!obj) return;
    Engine* e = Engine::TryCurrent();
    if (!e) return;
    e->MarkForDestroy(obj, delay);
}

void Object::DontDestroyOnLoad(Object* obj) {
    Engine* e = Engine::TryCurrent();
    if (!obj || !e) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = &c->gameObject();
    if (!go || go->IsTemplate()) return;
    if (go->transform().Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + go->Name());
        return;
    }
    e->MoveRootToScene(go, e->PersistentScene());
}

}  // namespace wob
