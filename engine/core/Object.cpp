#include "engine/core/Object.h"

#include <cstddef>
#include <new>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace wob {
namespace {
int nextInstanceId = 1;

// The engine library is linked with the program, never opened later, so its thread values can
// sit at a fixed place from the thread pointer (no look-up call per use).
#if defined(__ELF__) && !defined(__EMSCRIPTEN__)
#define WOB_FIXED_TLS [[gnu::tls_model("initial-exec")]]
#else
#define WOB_FIXED_TLS
#endif

// Every object has a life token, and a level build makes thousands of objects at once and drops
// them all when the next level comes: the tokens (with their shared counts) come from a free list
// of same-size blocks, refilled a page at a time, instead of a trip to the general allocator
// each. Objects live on the game's thread; a token dropped on another thread goes to that
// thread's list, so no lock is needed. The pages stay for the program's life (as many as the
// most tokens alive at once).
class LifeBlocks {
public:
    static constexpr size_t BLOCK = 32;
    static constexpr size_t PER_PAGE = 1024;

    static void* Take() {
        if (!free_) {
            auto* page = static_cast<Block*>(::operator new(sizeof(Block) * PER_PAGE));
            for (size_t i = 0; i < PER_PAGE; ++i) page[i].next = i + 1 < PER_PAGE ? &page[i + 1] : nullptr;
            free_ = page;
        }
        Block* block = free_;
        free_ = block->next;
        return block;
    }
    static void Give(void* p) {
        auto* block = static_cast<Block*>(p);
        block->next = free_;
        free_ = block;
    }

private:
    union Block {
        Block* next;
        alignas(std::max_align_t) unsigned char bytes[BLOCK];
    };
    WOB_FIXED_TLS static thread_local Block* free_;
};

thread_local LifeBlocks::Block* LifeBlocks::free_ = nullptr;

template <class T>
struct LifeAllocator {
    using value_type = T;
    LifeAllocator() = default;
    template <class U>
    LifeAllocator(const LifeAllocator<U>&) {}
    T* allocate(size_t n) {
        if constexpr (sizeof(T) <= LifeBlocks::BLOCK && alignof(T) <= alignof(std::max_align_t))
            if (n == 1) return static_cast<T*>(LifeBlocks::Take());
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) {
        if constexpr (sizeof(T) <= LifeBlocks::BLOCK && alignof(T) <= alignof(std::max_align_t))
            if (n == 1) return LifeBlocks::Give(p);
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const LifeAllocator<U>&) const { return true; }
};

#if defined(__SANITIZE_ADDRESS__)
#define WOB_LIFE_ON_ITS_OWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WOB_LIFE_ON_ITS_OWN 1
#endif
#endif

std::shared_ptr<Life> NewLife() {
#if defined(WOB_LIFE_ON_ITS_OWN)
    return std::make_shared<Life>();  // the checking build watches every token on its own
#else
    return std::allocate_shared<Life>(LifeAllocator<Life>());
#endif
}
}  // namespace

Object::Object() : instanceId_(nextInstanceId++), life_(NewLife()) {}

Object::~Object() { life_->alive = false; }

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
