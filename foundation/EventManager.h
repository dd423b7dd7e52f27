#pragma once
#include <any>
#include <map>
#include <memory>
#include <vector>

#include "engine/scenes/SceneManager.h"
#include "foundation/GameEvent.h"
#include "foundation/OnEvent.h"
#include "foundation/Singleton.h"

namespace wob {

// The game's publish/subscribe bus: callbacks registered per `GameEvent`, called in
// registration order, synchronously, by `PostNotification`. Listeners register when enabled
// and unregister when disabled; the bus never keeps their owners alive.
class EventManager : public Singleton<EventManager> {
    WOB_COMPONENT(EventManager)
public:
    using OnEvent = ::wob::OnEvent;
    using ListenerList = std::vector<OnEvent>;

    // Lists are shared so that a post keeps walking its list even when a callback drops the
    // whole event from the map.
    std::map<GameEvent, std::shared_ptr<ListenerList>> Listeners;

    // No duplicate test: a callback added twice is called twice per post.
    void AddListener(GameEvent Event_Type, const OnEvent& Listener);

    // Calls each callback of the event in order. The count is read afresh on every pass: a
    // callback added during the post is called in it; one that removes itself makes the
    // callback behind it move into its place and miss this post.
    void PostNotification(GameEvent Event_Type, Component* Sender, const std::any& Param = {});

    // Forgets every callback of the event (also other components' ones).
    void RemoveEvent(GameEvent Event_Type);
    // Forgets the first callback equal to `onEvent`. An emptied list stays until the next
    // RemoveRedundancies.
    void RemoveEvent(GameEvent Event_Type, const OnEvent& onEvent);

    // Drops empty callbacks and empty lists.
    void RemoveRedundancies();

    // The bus tidies up each time a scene finishes loading: the scene loader's scene-loaded
    // notice calls this from the moment the bus awakes.
    void OnSceneLoaded() { RemoveRedundancies(); }

    void Awake() override;
    void OnDestroy() override;

private:
    SceneListenerId sceneLoadedListener_;
};

}  // namespace wob
