#pragma once
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/Singleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace wob {

// Effect objects (bursts, splat marks, collect sparkles) kept as inactive copies under string
// tags and switched on and off instead of being made and destroyed at every hit. A copy is free
// exactly when it is inactive; every copy is a child of the pool's object.
class CoolPool final : public Singleton<CoolPool> {
    WOB_COMPONENT(CoolPool)
public:
    // Makes sure `tag` holds at least `size` copies of `objectToPool`, all inactive. `T` is a
    // game object or a component on the template's root.
    template <class T>
    void Init(const std::string& tag, const T* objectToPool, int size);
    // A free copy, activated, as a T; null for an unregistered tag (or when the copy is no T).
    // The copy stays where it is: the caller places it.
    template <class T = GameObject>
    T* Spawn(const std::string& tag);
    // Frees `objectToDespawn` now, or after `delay` seconds of game time when `delay` > 0.
    void Despawn(const std::string& tag, GameObject* objectToDespawn, float delay = 0.0f);
    // Frees everything and forgets every tag.
    void Clear();

    bool HasTag(const std::string& tag) const { return pooledDict.count(tag) != 0; }
    // The copies under `tag` (empty references included), for inspection.
    const std::vector<Ref<GameObject>>* List(const std::string& tag) const;

    std::map<std::string, std::vector<Ref<GameObject>>> pooledDict;

private:
    void InitObject(const std::string& tag, const GameObject* objectToPool, int size);
    GameObject* SpawnObject(const std::string& tag);
    GameObject* MakeCopy(const GameObject& original);
    static Routine DespawnLater(Ref<GameObject> target, float delay);
};

template <class T>
void CoolPool::Init(const std::string& tag, const T* objectToPool, int size) {
    if constexpr (std::is_same_v<T, GameObject>)
        InitObject(tag, objectToPool, size);
    else
        InitObject(tag, objectToPool ? &objectToPool->gameObject() : nullptr, size);
}

template <class T>
T* CoolPool::Spawn(const std::string& tag) {
    GameObject* obj = SpawnObject(tag);
    if (!obj) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>)
        return obj;
    else
        return obj->GetComponent<T>();
}

}  // namespace wob
