#include "engine/core/GameObject.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/FixedTls.h"
#include "engine/log/Log.h"

namespace wob {

GameObject::GameObject() = default;

GameObject::~GameObject() {
    // Components go last to first so that the transform (always first) outlives the others.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    Engine* e = Engine::TryCurrent();
    assert(e && "GameObject::Create needs a running Engine");
    return e->NewGameObject(name, parent);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer out of range (0..31) for " + name_ + ": " + std::to_string(layer));
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* parent = transform_->Parent();
    bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
    std::vector<GameObject*> becameActive, becameInactive;
    CollectActivationChanges(parentActive, becameActive, becameInactive);
    if (!isTemplate_)
        if (Engine* e = Engine::TryCurrent()) e->OnActivationChanged(becameActive, becameInactive);
}

void GameObject::CollectActivationChanges(bool parentActive, std::vector<GameObject*>& becameActive,
                                          std::vector<GameObject*>& becameInactive) {
    bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        (now ? becameActive : becameInactive).push_back(this);
    }
    for (Transform* child : transform_->Children())
        child->gameObject().CollectActivationChanges(now, becameActive, becameInactive);
}

Component* GameObject::AddComponent(const std::string& typeName) {
    std::unique_ptr<Component> c = TypeRegistry::Create(typeName);
    if (!c) {
        Log::Error("Unknown component type: " + typeName);
        return nullptr;
    }
    return AddComponent(std::move(c));
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    return AddComponent(std::move(component), nullptr);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component,
                                    const std::function<void(Component&)>& configure) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    ++componentsVersion_;
    if (configure) configure(*raw);
    if (Engine* e = Engine::TryCurrent()) e->OnComponentAdded(raw);
    return raw;
}

GameObject* GameObject::Find(const std::string& name) {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    for (const auto& obj : e->AllObjects())
        if (obj && !obj->isTemplate_ && !obj->IsDestroyed() && obj->activeInHierarchy_ && obj->name_ == name)
            return obj.get();
    return nullptr;
}

namespace {

// `dynamic_cast` (the type-erased cast) walks the class graph and compares type names across the
// libraries, and the lookups run many times a frame; its answer depends only on the requested
// type and the component's concrete type, so it is remembered per pair: where the requested
// part sits in the component, or that there is none. A fixed table, so a frame asks nothing
// of the allocator; a pair that lands on a taken slot simply replaces it.
constexpr std::ptrdiff_t NOT_THAT_TYPE = PTRDIFF_MIN;
constexpr size_t CAST_SLOTS = 1024;
struct CastSlot {
    ComponentCast cast = nullptr;
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
};


void* Cast(ComponentCast cast, Component* c) {
    WOB_FIXED_TLS thread_local CastSlot slots[CAST_SLOTS];
    const std::type_info* type = &typeid(*c);
    const auto key = reinterpret_cast<std::uintptr_t>(cast) ^ (reinterpret_cast<std::uintptr_t>(type) >> 4) * 31u;
    CastSlot& slot = slots[(key ^ (key >> 10)) % CAST_SLOTS];
    char* base = reinterpret_cast<char*>(c);
    if (slot.cast == cast && slot.type == type) return slot.offset == NOT_THAT_TYPE ? nullptr : base + slot.offset;
    void* found = cast(c);
    slot = {cast, type, found ? static_cast<char*>(found) - base : NOT_THAT_TYPE};
    return found;
}

}  // namespace

void* GameObject::FindComponent(ComponentCast cast, ComponentSearch where, bool includeInactive) const {
    switch (where) {
    case ComponentSearch::Self: {
        for (const LookupMemo& m : lookups_)
            if (m.cast == cast && m.version == componentsVersion_) return m.found;
        void* found = nullptr;
        for (const auto& c : components_)
            if (void* t = Cast(cast, c.get()); t && !c->IsDestroyed()) {
                found = t;
                break;
            }
        lookups_[nextLookup_] = {cast, found, componentsVersion_};
        nextLookup_ ^= 1;
        return found;
    }
    case ComponentSearch::Children:
        if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
        if (void* t = FindComponent(cast, ComponentSearch::Self, false)) return t;
        for (Transform* child : transform_->Children())
            if (void* t = child->gameObject().FindComponent(cast, ComponentSearch::Children, includeInactive)) return t;
        return nullptr;
    case ComponentSearch::Parents:
        for (const Transform* t = transform_; t; t = t->Parent())
            if (void* c = t->gameObject().FindComponent(cast, ComponentSearch::Self, false)) return c;
        return nullptr;
    }
    return nullptr;
}

std::vector<void*> GameObject::FindComponents(ComponentCast cast, ComponentSearch where, bool includeInactive) const {
    std::vector<void*> out;
    CollectComponents(cast, where == ComponentSearch::Children, includeInactive, out);
    return out;
}

// A walk down a tree asks one question of thousands of components of a few dozen concrete types:
// it keeps the answers for those on its own, by type, in front of the shared table. An open table
// (a type found again where it went in), never more than three quarters full, so a search ends at
// the type or at an empty slot; types past that are asked of the shared table each time. Every
// object's first component is its transform, whose answer is kept apart.
struct WalkCasts {
    static constexpr size_t SLOTS = 64;
    static constexpr size_t KEPT = SLOTS * 3 / 4;
    explicit WalkCasts(ComponentCast c) : cast(c) {}
    static size_t SlotOf(const std::type_info* type) {
        return static_cast<size_t>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58);
    }
    void* Of(Component* c) {
        const std::type_info* type = &typeid(*c);
        char* base = reinterpret_cast<char*>(c);
        // Objects mostly hold the same two or three types in turn (a mesh and its renderer): the
        // last two answers are looked at first.
        if (type == recent[0]) return AtOffset(base, recentOffsets[0]);
        if (type == recent[1]) {
            std::swap(recent[0], recent[1]);
            std::swap(recentOffsets[0], recentOffsets[1]);
            return AtOffset(base, recentOffsets[0]);
        }
        std::ptrdiff_t offset = NOT_THAT_TYPE;
        size_t at = SlotOf(type);
        while (types[at] && types[at] != type) at = (at + 1) % SLOTS;
        if (types[at]) {
            offset = offsets[at];
        } else {
            void* found = Cast(cast, c);
            offset = found ? static_cast<char*>(found) - base : NOT_THAT_TYPE;
            if (kept < KEPT) {
                ++kept;
                types[at] = type;
                offsets[at] = offset;
            }
        }
        recent[1] = recent[0];
        recentOffsets[1] = recentOffsets[0];
        recent[0] = type;
        recentOffsets[0] = offset;
        return AtOffset(base, offset);
    }
    static void* AtOffset(char* base, std::ptrdiff_t offset) { return offset == NOT_THAT_TYPE ? nullptr : base + offset; }
    void* OfTransform(Component* t) {
        if (transformOffset == UNKNOWN) {
            void* found = Cast(cast, t);
            transformOffset = found ? static_cast<char*>(found) - reinterpret_cast<char*>(t) : NOT_THAT_TYPE;
        }
        return transformOffset == NOT_THAT_TYPE ? nullptr : reinterpret_cast<char*>(t) + transformOffset;
    }
    static constexpr std::ptrdiff_t UNKNOWN = PTRDIFF_MAX;
    ComponentCast cast;
    std::ptrdiff_t transformOffset = UNKNOWN;
    const std::type_info* recent[2] = {};
    std::ptrdiff_t recentOffsets[2] = {NOT_THAT_TYPE, NOT_THAT_TYPE};
    size_t kept = 0;
    const std::type_info* types[SLOTS] = {};
    std::ptrdiff_t offsets[SLOTS];
};

void GameObject::CollectComponents(ComponentCast cast, bool children, bool includeInactive,
                                   std::vector<void*>& out) const {
    if (!children) {
        for (const auto& c : components_)
            if (void* t = Cast(cast, c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return;
    }
    WalkCasts casts(cast);
    CollectComponents(casts, includeInactive, out);
}

// Depth first, the object before its children, as a loop over a stack of the child lists under
// way (a level's tree is a few levels deep and thousands wide); past `DEPTH` it goes on by calls.
void GameObject::CollectComponents(WalkCasts& casts, bool includeInactive, std::vector<void*>& out) const {
    constexpr int DEPTH = 32;
    Transform* const* next[DEPTH];
    Transform* const* end[DEPTH];
    int depth = 0;
    const GameObject* go = this;
    for (;;) {
        if (includeInactive || go->activeInHierarchy_ || go->isTemplate_) {
            // The transform comes first on every object.
            const auto* c = go->components_.data();
            const auto* last = c + go->components_.size();
            if (c != last && c->get() == go->transform_) {
                if (void* t = casts.OfTransform(c->get()); t && !(*c)->IsDestroyed()) out.push_back(t);
                ++c;
            }
            for (; c != last; ++c)
                if (void* t = casts.Of(c->get()); t && !(*c)->IsDestroyed()) out.push_back(t);
            const std::vector<Transform*>& children = go->transform_->children_;
            if (!children.empty()) {
                if (depth < DEPTH) {
                    next[depth] = children.data();
                    end[depth] = children.data() + children.size();
                    ++depth;
                } else {
                    for (Transform* child : children) child->gameObject().CollectComponents(casts, includeInactive, out);
                }
            }
        }
        while (depth > 0 && next[depth - 1] == end[depth - 1]) --depth;
        if (depth == 0) return;
        go = &(*next[depth - 1]++)->gameObject();
    }
}

}  // namespace wob
