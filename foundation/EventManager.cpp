/*
 * Keeps callbacks per event in shared lists and calls them on a post. Adding creates a list on
 * demand, posting walks it, removing erases from it. Awake subscribes the clean-up to scene loads
 * and OnDestroy ends that subscription, so the two must stay paired.
 */
#include "foundation/EventManager.h"

#include <algorithm>

#include "engine/scenes/SceneManager.h"

namespace wob {

WOB_REGISTER(EventManager);

void EventManager::Awake() {
    // Weak: a notice that comes after the bus is gone finds nothing to tidy.
    Ref<EventManager> self(this);
    sceneLoadedListener_ = SceneManager::AddSceneLoadedListener([self](const SceneInfo&, LoadSceneMode) {
        if (EventManager* bus = self.Get()) bus->OnSceneLoaded();
    });
}

void EventManager::OnDestroy() {
    SceneManager::RemoveSceneLoadedListener(sceneLoadedListener_);
    sceneLoadedListener_ = {};
    // The base version marks the type as shut down, and this override would otherwise replace it.
    Singleton<EventManager>::OnDestroy();
}

void EventManager::AddListener(GameEvent Event_Type, const OnEvent& Listener) {
    auto& list = Listeners[Event_Type];
    if (!list) list = std::make_shared<ListenerList>();
    list->push_back(Listener);
}

void EventManager::PostNotification(GameEvent Event_Type, Component* Sender, const std::any& Param) {
    auto found = Listeners.find(Event_Type);
    if (found == Listeners.end() || !found->second) return;
    // Holding a second reference keeps the list alive if a callback removes the whole event; a
    // listener added after that goes into a new list and misses this post.
    const std::shared_ptr<ListenerList> list = found->second;
    for (size_t i = 0; i < list->size(); ++i) {
        // A copy: the callback may add to this list and move its storage while it runs.
        const OnEvent entry = (*list)[i];
        if (entry.Callable()) entry(Event_Type, Sender, Param);
    }
}

void EventManager::RemoveEvent(GameEvent Event_Type) { Listeners.erase(Event_Type); }

void EventManager::RemoveEvent(GameEvent Event_Type, const OnEvent& onEvent) {
    auto found = Listeners.find(Event_Type);
    if (found == Listeners.end() || !found->second) return;
    ListenerList& list = *found->second;
    auto it = std::find(list.begin(), list.end(), onEvent);
    if (it != list.end()) list.erase(it);
}

void EventManager::RemoveRedundancies() {
    std::map<GameEvent, std::shared_ptr<ListenerList>> kept;
    for (auto& [type, list] : Listeners) {
        if (!list) continue;
        // Walks backwards, so an erase shifts only entries already checked.
        for (size_t i = list->size(); i-- > 0;)
            if ((*list)[i].Empty()) list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
        if (!list->empty()) kept.emplace(type, list);
    }
    Listeners = std::move(kept);
}

}  // namespace wob
