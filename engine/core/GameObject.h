#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace wob {

class Component;
class Transform;
class Scene;

// A named node of the scene graph: layer, active flag, a transform and components. The engine
// owns it; create with GameObject::Create and end it with Object::Destroy.
class GameObject final : public Object {
public:
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Layer() const { return layer_; }
    void SetLayer(int layer);
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene* GetScene() const { return scene_; }
    // Part of a loaded template (a resource), not of a scene: it never runs.
    bool IsTemplate() const { return isTemplate_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // By registered type name; null (with a log line) for an unknown name.
    Component* AddComponent(const std::string& typeName);
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Depth first, the object itself first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The nearest first, the object itself included.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // First active object with that name among the loaded scenes.
    static GameObject* Find(const std::string& name);

private:
    friend class Engine;
    friend class Transform;
    friend class ObjectTree;
    friend struct TreeBuilder;
    GameObject();

    void SetActiveInHierarchyRecursive();
    void CollectActivationChanges(bool parentActive, std::vector<GameObject*>& becameActive,
                                  std::vector<GameObject*>& becameInactive);

    std::string name_ = "GameObject";
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool isTemplate_ = false;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int slot_ = -1;  // index in the engine's object list
};

}  // namespace wob

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace wob {

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    AddComponent(std::unique_ptr<Component>(std::move(owned)));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children())
        if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->Children())
        for (T* t : child->gameObject().template GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->Parent())
        if (T* c = t->gameObject().template GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace wob
