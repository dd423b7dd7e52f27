#pragma once
#include <map>
#include <memory>
#include <stack>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace wob {

// A second pool, keyed by template, whose copies carry a marker naming the pool that made
// them. The game itself uses `CoolPool`; this one is here for tools and later features.
class SimplePool {
public:
    static constexpr int DEFAULT_POOL_SIZE = 3;

    class Pool;

    // Added to every copy a pool makes.
    class PoolMember final : public Component {
        WOB_COMPONENT(PoolMember)
    public:
        // Not copied with the object: a copy of a pooled object was not made by the pool.
        std::weak_ptr<Pool> myPool;
    };

    class Pool : public std::enable_shared_from_this<Pool> {
    public:
        Pool(GameObject* template_, int initialQty);

        GameObject* Spawn(const Vector3& pos, const Quaternion& rot);
        void Despawn(GameObject* obj);

        int nextId = 1;
        std::stack<Ref<GameObject>> inactive;
        Ref<GameObject> templateObject;
    };

    static void Preload(GameObject* templateObject, int qty);
    // A free copy of `templateObject` (a new one when none is free), placed and activated.
    static GameObject* Spawn(GameObject* templateObject, const Vector3& pos, const Quaternion& rot);
    // Back to its pool; an object no pool made is destroyed instead (with a log line).
    static void Despawn(GameObject* obj);

private:
    static void Init(GameObject* templateObject, int qty);
    static std::shared_ptr<Pool> Find(const GameObject* templateObject);

    // This engine's pools, keyed by the template's instance id: ids are never reused, so a
    // pool of a template that has gone (an unloaded scene) is never mistaken for a new one's.
    static inline EngineLocal<std::map<int, std::shared_ptr<Pool>>> pools{"SimplePool.pools"};
};

}  // namespace wob
