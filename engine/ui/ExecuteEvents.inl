// Included by EventSystem.h: sending pointer events to handler components.
#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace wob {

namespace detail {
template <class Handler>
bool HasLiveHandler(const GameObject& go) {
    for (const auto& c : go.Components())
        if (dynamic_cast<Handler*>(c.get()) && !c->IsDestroyed() && c->IsActiveAndEnabled()) return true;
    return false;
}
}  // namespace detail

template <class Handler>
bool ExecuteEvent(GameObject* go, PointerEventData& data, void (Handler::*fn)(PointerEventData&)) {
    if (!go || go->IsDestroyed() || !go->ActiveInHierarchy()) return false;
    // A handler may add, remove or destroy components while the event is out.
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->Components())
        if (dynamic_cast<Handler*>(c.get())) targets.emplace_back(c.get());
    bool any = false;
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        auto* h = dynamic_cast<Handler*>(c);
        any = true;
        Engine::Guarded(c, "pointer event", [&] { (h->*fn)(data); });
    }
    return any;
}

template <class Handler>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->Parent()) {
        GameObject& g = t->gameObject();
        if (!g.IsDestroyed() && detail::HasLiveHandler<Handler>(g)) return &g;
    }
    return nullptr;
}

}  // namespace wob
