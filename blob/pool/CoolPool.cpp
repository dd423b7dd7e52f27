#include "blob/pool/CoolPool.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"

namespace wob {

WOB_REGISTER(CoolPool);

const std::vector<Ref<GameObject>>* CoolPool::List(const std::string& tag) const {
    auto it = pooledDict.find(tag);
    return it == pooledDict.end() ? nullptr : &it->second;
}

GameObject* CoolPool::MakeCopy(const GameObject& original) {
    GameObject* copy = Instantiate(original, &transform());
    if (copy) copy->SetActive(false);
    return copy;
}

void CoolPool::InitObject(const std::string& tag, const GameObject* objectToPool, int size) {
    auto it = pooledDict.find(tag);
    if (it != pooledDict.end()) {
        auto& list = it->second;
        std::erase_if(list, [](const Ref<GameObject>& r) { return r.Get() == nullptr; });
        for (auto& r : list) r->SetActive(false);
    } else {
        it = pooledDict.emplace(tag, std::vector<Ref<GameObject>>{}).first;
        it->second.reserve(static_cast<size_t>(std::max(size, 0)));
    }
    auto& list = it->second;
    if (!objectToPool) {
        // A missing effect template must not take the run down; the tag stays registered but
        // hands out nothing until a real template is given.
        if (static_cast<int>(list.size()) < size)
            Log::Warning("CoolPool: no object to pool for tag '" + tag + "'");
        return;
    }
    while (static_cast<int>(list.size()) < size) {
        GameObject* copy = MakeCopy(*objectToPool);
        if (!copy) break;
        list.emplace_back(copy);
    }
}

GameObject* CoolPool::SpawnObject(const std::string& tag) {
    auto it = pooledDict.find(tag);
    if (it == pooledDict.end()) return nullptr;
    auto& list = it->second;
    const GameObject* model = nullptr;
    for (auto& r : list) {
        GameObject* obj = r.Get();
        // An entry destroyed from outside is not handed out (nor copied).
        if (!obj || obj->IsDestroyed()) continue;
        if (!model) model = obj;
        if (!obj->ActiveInHierarchy()) {
            obj->SetActive(true);
            return obj;
        }
    }
    if (!model) {
        if (!list.empty()) Log::Warning("CoolPool: every object under tag '" + tag + "' has been destroyed");
        return nullptr;
    }
    // All in use: grow by a copy of the first entry, as it stands now.
    GameObject* copy = Instantiate(*model, &transform());
    if (!copy) return nullptr;
    copy->SetActive(true);
    list.emplace_back(copy);
    return copy;
}

Routine CoolPool::DespawnLater(Ref<GameObject> target, float delay) {
    co_await WaitForSeconds{delay};
    if (GameObject* obj = target.Get()) obj->SetActive(false);
}

void CoolPool::Despawn(const std::string& tag, GameObject* objectToDespawn, float delay) {
    if (!objectToDespawn || pooledDict.find(tag) == pooledDict.end()) return;
    if (delay > 0.0f)
        StartRoutine(DespawnLater(Ref<GameObject>(objectToDespawn), delay));
    else
        objectToDespawn->SetActive(false);
}

void CoolPool::Clear() {
    for (auto& [tag, list] : pooledDict) {
        for (auto& r : list) {
            GameObject* obj = r.Get();
            if (!obj) continue;
            obj->SetActive(false);
            // The next run registers fresh copies; keeping these would pile up a set per run.
            Object::Destroy(obj);
        }
    }
    pooledDict.clear();
}

}  // namespace wob
