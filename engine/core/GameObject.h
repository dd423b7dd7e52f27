#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/ComponentBase.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectMemory.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace wob {

class Scene;

struct WalkCasts;

// The lists an object holds of its own (its components): from the objects' memory, like the
// objects themselves. A level build makes thousands of these short lists at once and the next
// level drops them all.
template <class T>
struct ObjectListAllocator {
    using value_type = T;
    ObjectListAllocator() = default;
    template <class U>
    ObjectListAllocator(const ObjectListAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(detail::TakeObjectMemory(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { detail::GiveObjectMemory(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ObjectListAllocator<U>&) const { return true; }
};
using OwnedComponents = std::vector<std::unique_ptr<Component>, ObjectListAllocator<std::unique_ptr<Component>>>;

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
    // The template this object was placed from (by a content entry { "template": path } or as a
    // copy of the template itself), kept by copies; empty for anything else. Lets a tool write
    // the object back as that reference.
    const std::string& TemplateSource() const { return templateSource_; }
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
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AddComponent(std::unique_ptr<Component>(std::move(owned)));
        return raw;
    }
    // Runs `init` on the new component before its Awake and OnEnable, so code that builds a
    // scene can fill in fields the component reads when it wakes.
    template <class T, class Init>
        requires std::invocable<Init&, T&>
    T* AddComponent(Init&& init) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        AddComponent(std::unique_ptr<Component>(std::move(owned)), [&](Component&) { init(*raw); });
        return raw;
    }
    // By registered type name; null (with a log line) for an unknown name.
    Component* AddComponent(const std::string& typeName);
    Component* AddComponent(std::unique_ptr<Component> component);
    // As above, with `configure` run before the component wakes.
    Component* AddComponent(std::unique_ptr<Component> component, const std::function<void(Component&)>& configure);

    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(FindComponent(&CastComponent<T>, ComponentSearch::Self, false));
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        return Typed<T>(FindComponents(&CastComponent<T>, ComponentSearch::Self, false));
    }
    // Depth first, the object itself first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(FindComponent(&CastComponent<T>, ComponentSearch::Children, includeInactive));
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return Typed<T>(FindComponents(&CastComponent<T>, ComponentSearch::Children, includeInactive));
    }
    // The nearest first, the object itself included.
    template <class T>
    T* GetComponentInParent() const {
        return static_cast<T*>(FindComponent(&CastComponent<T>, ComponentSearch::Parents, false));
    }

    const OwnedComponents& Components() const { return components_; }
    // Changes whenever a component is added to this object, marked for destruction or removed,
    // so that a cache of what the object holds can tell it is out of date.
    unsigned ComponentsVersion() const { return componentsVersion_; }

    // First active object with that name among the loaded scenes.
    static GameObject* Find(const std::string& name);

private:
    friend class Component;
    friend class Engine;
    friend class Transform;
    friend class ObjectTree;
    friend struct TreeBuilder;
    GameObject();

    // Inactive objects are searched below only when asked; templates always are.
    void* FindComponent(ComponentCast cast, ComponentSearch where, bool includeInactive) const;
    std::vector<void*> FindComponents(ComponentCast cast, ComponentSearch where, bool includeInactive) const;
    void CollectComponents(ComponentCast cast, bool children, bool includeInactive, std::vector<void*>& out) const;
    void CollectComponents(WalkCasts& casts, bool includeInactive, std::vector<void*>& out) const;
    template <class T>
    static std::vector<T*> Typed(const std::vector<void*>& found) {
        std::vector<T*> out;
        out.reserve(found.size());
        for (void* c : found) out.push_back(static_cast<T*>(c));
        return out;
    }

    void SetActiveInHierarchyRecursive();
    void CollectActivationChanges(bool parentActive, std::vector<GameObject*>& becameActive,
                                  std::vector<GameObject*>& becameInactive);

    std::string name_ = "GameObject";
    std::string tag_ = "Untagged";
    std::string templateSource_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool isTemplate_ = false;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    OwnedComponents components_;
    int slot_ = -1;  // index in the engine's object list
    unsigned componentsVersion_ = 0;
    // The last two look-ups of this object's own components (a type asked for, what was found,
    // null included), valid while the components version is the one they were made at: the same
    // few types are asked of the same object every frame (its rectangle, its graphic, its body).
    struct LookupMemo {
        ComponentCast cast = nullptr;
        void* found = nullptr;
        unsigned version = 0;
    };
    mutable LookupMemo lookups_[2];
    mutable unsigned char nextLookup_ = 0;
};

}  // namespace wob
