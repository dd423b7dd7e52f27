/*
 * Reuses copies of template objects, with one pool per template in a shared map. Spawning creates
 * the pool on demand, then takes a free copy from its stack or instantiates a new one. Each new
 * copy carries a weak link to its pool, which is how despawning finds the way back without being
 * told the template.
 */
#include "blob/pool/SimplePool.h"

#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"

namespace wob {

static const bool wobRegisteredPoolMember [[maybe_unused]] =
    TypeRegistry::Register<SimplePool::PoolMember>(SimplePool::PoolMember::TYPE_NAME);

// A new pool starts empty; copies are made by Spawn, and Preload fills the stack ahead of time.
SimplePool::Pool::Pool(GameObject* template_, int /*initialQty*/) : templateObject(template_) {}

GameObject* SimplePool::Pool::Spawn(const Vector3& pos, const Quaternion& rot) {
    GameObject* obj = nullptr;
    while (!obj) {
        if (inactive.empty()) {
            // The template is needed only when the stack is empty, so remaining free copies can be
            // handed out after it has gone.
            GameObject* original = templateObject.Get();
            if (!original) {
                Log::Error("SimplePool: the template of this pool no longer exists");
                return nullptr;
            }
            obj = Instantiate(*original, pos, rot);
            if (!obj) return nullptr;
            obj->SetName(original->Name() + " (" + std::to_string(nextId++) + ")");
            // weak_from_this works only while a shared_ptr owns the pool, which SimplePool::Init
            // ensures with make_shared. The weak link keeps a copy from holding its pool alive.
            obj->AddComponent<PoolMember>()->myPool = weak_from_this();
        } else {
            // A free copy destroyed meanwhile is skipped; the next one (or a new one) is taken.
            obj = inactive.top().Get();
            inactive.pop();
            if (obj && obj->IsDestroyed()) obj = nullptr;
        }
    }
    // Placed before activation, so the object never becomes active at its old position.
    obj->transform().SetPositionAndRotation(pos, rot);
    obj->SetActive(true);
    return obj;
}

void SimplePool::Pool::Despawn(GameObject* obj) {
    if (!obj) return;
    // Freeing twice would hand the same object to two callers later on.
    if (!obj->ActiveSelf()) return;
    obj->SetActive(false);
    inactive.push(Ref<GameObject>(obj));
}

std::shared_ptr<SimplePool::Pool> SimplePool::Find(const GameObject* templateObject) {
    if (!templateObject) return nullptr;
    auto it = pools->find(templateObject->GetInstanceID());
    return it == pools->end() ? nullptr : it->second;
}

void SimplePool::Init(GameObject* templateObject, int qty) {
    if (templateObject && !Find(templateObject))
        pools->emplace(templateObject->GetInstanceID(), std::make_shared<Pool>(templateObject, qty));
}

GameObject* SimplePool::Spawn(GameObject* templateObject, const Vector3& pos, const Quaternion& rot) {
    if (!templateObject) {
        Log::Error("SimplePool: Spawn without a template");
        return nullptr;
    }
    Init(templateObject, DEFAULT_POOL_SIZE);
    // Find cannot return null here, because Init has just made sure the pool exists.
    return Find(templateObject)->Spawn(pos, rot);
}

void SimplePool::Despawn(GameObject* obj) {
    if (!obj) return;
    PoolMember* member = obj->GetComponent<PoolMember>();
    // A missing marker and a pool that no longer exists both end as null and take the destroy
    // path.
    std::shared_ptr<Pool> pool = member ? member->myPool.lock() : nullptr;
    if (!pool) {
        Log::Warning("Object '" + obj->Name() + "' wasn't spawned from a pool. Destroying it instead.");
        Object::Destroy(obj);
        return;
    }
    pool->Despawn(obj);
}

void SimplePool::Preload(GameObject* templateObject, int qty) {
    Init(templateObject, qty);
    if (!templateObject) return;
    std::vector<GameObject*> made;
    made.reserve(static_cast<size_t>(qty > 0 ? qty : 0));
    // All copies are taken before any is freed; freeing inside this loop would hand the same copy
    // out again. With 2 copies already free and qty 3, only one new copy is made.
    for (int i = 0; i < qty; ++i) made.push_back(Spawn(templateObject, Vector3::zero, Quaternion::identity));
    for (GameObject* obj : made) Despawn(obj);
}

}  // namespace wob
