#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Id.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/core/Time.h"

namespace wob {

using HookId = Id<struct FrameHookKind>;

// The places in a frame where engine modules (physics, tweens, renderer, scenes, ...) hook in.
enum class FramePhase {
    Input,          // 1. read input and window events
    Physics,        // 2. inside each fixed step, after FixedUpdate: contacts and trigger calls
    Tweens,         // 6. after Update and the routine pass
    Render,         // 8. cameras by depth, then the interface
    DebugDraw,      // 9. the debug interface
    SceneChanges,   // 10. after the end-of-frame destruction: scene loads and unloads
    AfterFrame,     // after everything, e.g. a screenshot or a frame counter
};

// A module that lives as long as the engine (created on first use).
class EngineService {
public:
    virtual ~EngineService() = default;
};

// One engine: the objects, scenes, time, routines and frame loop. One is current at a time;
// tests make their own and step it frame by frame.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // One frame with `realDeltaTime` seconds of real time since the previous one.
    void Frame(float realDeltaTime);
    void RunFrames(int count, float realDeltaTime = 1.0f / 60.0f);

    // OnApplicationQuit to every component, then teardown of every scene. Idempotent.
    void Shutdown();
    bool IsShutDown() const { return shutDown_; }
    bool IsShuttingDown() const { return shuttingDown_; }
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Pause notices are sent at the end of the frame in which they were raised.
    void NotifyPause(bool paused) { pauseNotices_.push_back(paused); }

    TimeState time;
    int targetFrameRate = 60;

    // Frame hooks for engine modules. Returns an id for RemoveHook.
    HookId AddHook(FramePhase phase, std::function<void()> hook, int order = 0);
    void RemoveHook(HookId id);

    template <class T>
    T& Service();
    template <class T>
    T* FindService() const;

    // This engine's value in a per-engine slot, made by `make` on first use (through
    // EngineLocal, which names the slots). The values go after the services, last of all.
    template <class T, class Make>
    T& Local(int slot, Make&& make);

    // Scenes. The first loaded scene is the active one; objects made outside a load go there.
    Scene* CreateScene(const std::string& name, int buildIndex = -1);
    void UnloadScene(Scene* scene);  // immediate: its objects are torn down now
    std::vector<Scene*> LoadedScenes() const;
    Scene* ActiveScene();
    void SetActiveScene(Scene* scene);
    Scene* PersistentScene();
    Scene* FindScene(const std::string& name) const;
    // Objects created while this is set go to that scene (scene loading).
    void SetCreationScene(Scene* scene) { creationScene_ = scene; }
    void MoveRootToScene(GameObject* root, Scene* scene);

    // Objects built while lifecycle is held get no Awake/OnEnable until ReleaseLifecycle
    // runs them for a finished tree (loading and copying build whole trees first).
    void HoldLifecycle() { ++lifecycleHold_; }
    void ReleaseLifecycle(GameObject* root);
    // Objects created while this is set become template objects (loaded resources).
    void SetCreatingTemplates(bool on) { creatingTemplates_ = on; }
    void DestroyTemplate(GameObject* root);

    // A walk over every object and component: nothing asks while a frame runs, and objects made
    // by the thousand (a level build) need no registry this way.
    Object* FindByInstanceId(int id) const;
    // Every object in creation order; entries may be null until the end of the frame.
    const std::vector<std::unique_ptr<GameObject>>& AllObjects() const { return objects_; }
    // Components that have awoken, in the order they did (the update order).
    const std::vector<Component*>& Behaviours() const { return behaviours_; }

    // Routine scheduling (used through Component::StartRoutine).
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component* owner);
    size_t RoutineCount() const;

    // Calls a component step, logging instead of letting an exception end the frame.
    template <class F>
    static void Guarded(Component* c, const char* step, F&& f);

private:
    // What objects tell their engine; only the core object classes call these.
    friend class Object;
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend struct TreeBuilder;
    // `components` is the room its component list starts with (its transform and those to come).
    GameObject* NewGameObject(const std::string& name, Transform* parent, size_t components = 1);
    void OnComponentAdded(Component* c);
    void OnActivationChanged(const std::vector<GameObject*>& becameActive,
                             const std::vector<GameObject*>& becameInactive);
    void OnComponentEnabledChanged(Component* c);
    void MarkForDestroy(Object* obj, float delay);
    void DestroyNow(GameObject* obj);
    void DestroyComponentNow(Component* c);
    void OnRootChanged(GameObject* obj, Transform* oldParent);

    struct Hook {
        HookId id;
        FramePhase phase;
        int order;
        std::function<void()> fn;
        bool removed = false;  // freed once no hook pass is running (a hook may remove itself)
    };
    struct RoutineEntry {
        int id;
        Routine::Handle handle;
        Component* owner;
        std::shared_ptr<Life> ownerLife;
        bool dead = false;
    };
    struct DelayedDestroy {
        Object* target;
        std::shared_ptr<Life> life;
        float remaining;
    };

    void RunHooks(FramePhase phase);
    void EraseRemovedHooks();
    void Activate(Component* c);
    void ActivateObjects(const std::vector<GameObject*>& objects);
    void RunStarts();
    void ResumeRoutines(bool fixedStep);
    void CountDownDelayedDestroys();
    void ProcessDestroys();
    void CompactBehaviours(bool always = false);
    // A component starts or stops running (its OnEnable ran, or its OnDisable is due).
    void StartsRunning(Component* c);
    void StopsRunning(Component* c);
    void RebuildStepLists();
    template <class F>
    void RunStep(size_t step, F&& f);
    void SendPauseNotices();
    void TearDownObject(GameObject* obj);
    void DeleteObject(GameObject* obj);
    Scene* TargetSceneForNewRoot();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> behaviours_;
    // For each per-frame step (FixedUpdate, Update, LateUpdate), the slots in `behaviours_` of
    // the running components (OnEnable called, OnDisable not yet) whose type has code for it, in
    // update order; rebuilt when slots move. One that starts running is listed in its place at
    // once, so a pass under way still reaches it if its turn is to come; one that stops stays
    // listed (each is checked as its turn comes) until the list is tidied at a frame's end.
    std::vector<int> stepLists_[3];
    size_t stepListsStale_[3] = {0, 0, 0};
    // The list a step's pass goes through and where the pass is, while one is under way.
    size_t passList_ = SIZE_MAX;
    size_t passAt_ = 0;
    // Slots of destroyed behaviours and objects left empty (everything that walks the lists
    // passes over them); the lists close up once an eighth of them is empty, so a frame that
    // destroys something costs what it destroys, not what the scene holds.
    size_t behaviourHoles_ = 0;
    size_t objectHoles_ = 0;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startBatch_;  // the batch RunStarts goes through, its storage kept
    // The lists a copy's objects wake from (ReleaseLifecycle, ActivateObjects) and a subtree's
    // components go to sleep from, kept for reuse.
    std::vector<GameObject*> wakingTree_;
    std::vector<GameObject*> wakingObjects_;
    std::vector<Component*> wakingComponents_;
    bool wakingTreeInUse_ = false;
    bool wakingListsInUse_ = false;
    // Those lists hold plain pointers: what is deleted while the engine goes through one calling
    // each (an Awake, OnEnable or OnDisable that unloads a scene) is noted here, and every list
    // under way passes over it.
    std::vector<const Object*> deletedDuringCalls_;
    int callPasses_ = 0;
    void NoteDeleted(const Object* o) {
        if (callPasses_ > 0) deletedDuringCalls_.push_back(o);
    }
    class CallLists;
    class DeletionWatch;
    std::vector<Object*> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    Scene* creationScene_ = nullptr;
    int nextSceneHandle_ = 1;
    std::vector<RoutineEntry> routines_;
    int nextRoutineId_ = 1;
    std::vector<std::unique_ptr<Hook>> hooks_;  // by order; a hook stays in place while it runs
    std::vector<std::vector<Hook*>> hookPasses_;  // the hooks of each running pass, kept for reuse
    int hookDepth_ = 0;
    bool hooksRemoved_ = false;
    int nextHookId_ = 1;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineService>>> services_;
    struct LocalValueBase {
        virtual ~LocalValueBase() = default;
    };
    template <class T>
    struct LocalValue final : LocalValueBase {
        template <class Make>
        explicit LocalValue(Make& make) : value(make()) {}
        T value;
    };
    std::vector<std::unique_ptr<LocalValueBase>> locals_;
    std::vector<bool> pauseNotices_;
    std::vector<float> recentDeltas_;
    double fixedAccumulator_ = 0.0;
    int lifecycleHold_ = 0;
    bool creatingTemplates_ = false;
    bool shutDown_ = false;
    bool shuttingDown_ = false;
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;
    // Starts as a copy of the generator in use when the engine was made (the program's seed).
    RandomGenerator random_;
    RandomGenerator* previousRandom_ = nullptr;
};

template <class T>
T* Engine::FindService() const {
    // Asked once per component woken (the renderers' lists, the physics world): the names the
    // compiler gives each type are compared as pointers first, which settles nearly every ask
    // without comparing the texts (each library may hold its own copy of a name).
    const char* name = typeid(T).name();
    for (auto& [type, service] : services_)
        if (type.name() == name) return static_cast<T*>(service.get());
    for (auto& [type, service] : services_)
        if (type == std::type_index(typeid(T))) return static_cast<T*>(service.get());
    return nullptr;
}

template <class T>
T& Engine::Service() {
    if (T* found = FindService<T>()) return *found;
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    services_.emplace_back(std::type_index(typeid(T)), std::move(owned));
    return ref;
}


template <class T, class Make>
T& Engine::Local(int slot, Make&& make) {
    const auto index = static_cast<size_t>(slot);
    if (index >= locals_.size() || !locals_[index]) {
        // Made before the table grows: making one value may ask for another.
        auto made = std::make_unique<LocalValue<T>>(make);
        if (index >= locals_.size()) locals_.resize(index + 1);
        locals_[index] = std::move(made);
    }
    return static_cast<LocalValue<T>&>(*locals_[index]).value;
}

void LogComponentException(Component* c, const char* step, const char* what);

template <class F>
void Engine::Guarded(Component* c, const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogComponentException(c, step, e.what());
    } catch (...) {
        LogComponentException(c, step, "unknown exception");
    }
}

// The first component of type T on an object active in the hierarchy, over all loaded scenes
// and the persistent objects, in creation order.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    for (const auto& obj : e->AllObjects()) {
        if (!obj || obj->IsTemplate() || obj->IsDestroyed()) continue;
        if (!includeInactive && !obj->ActiveInHierarchy()) continue;
        if (T* t = obj->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine* e = Engine::TryCurrent();
    if (!e) return out;
    for (const auto& obj : e->AllObjects()) {
        if (!obj || obj->IsTemplate() || obj->IsDestroyed()) continue;
        if (!includeInactive && !obj->ActiveInHierarchy()) continue;
        for (T* t : obj->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace wob
