/*
 * Runs a game engine instance: it owns scenes, objects, components and routines, and Frame moves
 * them through one tick. A component enters by Activate, which gives it a slot in behaviours_,
 * wakes it and queues its Start; from then on the step lists, sorted by slot, decide when its
 * updates run. Handlers may create, disable or delete things in the middle of a pass, so deletions
 * leave null holes and stopped entries stay listed until CompactBehaviours tidies up near the end
 * of the frame. Ordinary destruction is queued and carried out after the render hooks, handlers
 * first and memory after. Shutdown ends with the same teardown for each scene.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <numeric>

#include "engine/log/Log.h"

namespace wob {
namespace {
// The engine that Current returns. Engines may nest: each remembers the one before it and puts it
// back, so they must be destroyed in the reverse order of their creation.
Engine* current = nullptr;

// Gathers the subtree, parents before children, and changes nothing itself: the callers write
// scene_ on what they find in `out`.
void SetSceneRecursive(GameObject& go, Scene* scene, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* c : go.transform().Children()) SetSceneRecursive(c->gameObject(), scene, out);
}

void Preorder(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* c : go.transform().Children()) Preorder(c->gameObject(), out);
}
}  // namespace

void LogComponentException(Component* c, const char* step, const char* what) {
    std::string who = c ? std::string(c->TypeName()) : std::string("?");
    // The object's name is added just for a component that has awoken; a null component is logged
    // as "?".
    if (c && c->HasAwoken()) who += " on " + c->Name();
    Log::Error("Exception in " + who + "." + step + ": " + what);
}

Engine::Engine() : random_(Random::Generator()) {
    previous_ = current;
    current = this;
    previousRandom_ = Random::Use(&random_);
}

Engine::~Engine() {
    // Shutdown comes first because the OnDisable and OnDestroy handlers it calls may still ask for
    // services, per-engine values or the current engine.
    Shutdown();
    // Services go in reverse order of creation; a service may still look at the engine.
    while (!services_.empty()) services_.pop_back();
    // Per-engine values last, newest slot first; a value's destructor may still read an older one.
    for (size_t i = locals_.size(); i-- > 0;) locals_[i].reset();
    Random::Use(previousRandom_);
    current = previous_;
}

Engine& Engine::Current() {
    assert(current && "no Engine is running");
    return *current;
}
Engine* Engine::TryCurrent() { return current; }

Object* Engine::FindByInstanceId(int id) const {
    for (const auto& go : objects_) {
        // Deleted objects leave null slots until the next compaction, so each walk over objects_
        // has to test for them.
        if (!go) continue;
        if (go->GetInstanceID() == id) return go.get();
        for (const auto& c : go->components_)
            if (c->GetInstanceID() == id) return c.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------- scenes

Scene* Engine::CreateScene(const std::string& name, int buildIndex) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = name;
    scene->buildIndex_ = buildIndex;
    scene->handle_ = nextSceneHandle_++;
    Scene* raw = scene.get();
    scenes_.push_back(std::move(scene));
    // The first scene created becomes the active one; later scenes leave the choice alone.
    if (!activeScene_) activeScene_ = raw;
    return raw;
}

std::vector<Scene*> Engine::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_) out.push_back(s.get());
    return out;
}

Scene* Engine::ActiveScene() {
    // Falls back to the oldest loaded scene when none is active, for instance after the active one
    // was unloaded. The result is null just when no scene is loaded.
    if (!activeScene_ && !scenes_.empty()) activeScene_ = scenes_.front().get();
    return activeScene_;
}
void Engine::SetActiveScene(Scene* scene) { activeScene_ = scene; }

Scene* Engine::PersistentScene() {
    if (!persistent_) {
        persistent_ = std::make_unique<Scene>();
        // This scene is kept outside scenes_, so LoadedScenes and FindScene do not report it and
        // it cannot become active by the fallback in ActiveScene.
        persistent_->name_ = "DontDestroyOnLoad";
        persistent_->handle_ = -1;
        persistent_->persistent_ = true;
    }
    return persistent_.get();
}

Scene* Engine::FindScene(const std::string& name) const {
    for (const auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

Scene* Engine::TargetSceneForNewRoot() {
    // A scene set for creation wins over the active one; with neither, a scene is made so that a
    // new root has somewhere to live.
    if (creationScene_) return creationScene_;
    if (Scene* s = ActiveScene()) return s;
    return CreateScene("Untitled");
}

void Engine::UnloadScene(Scene* scene) {
    if (!scene) return;
    // Iterates over a copy, since each DestroyNow takes its root out of scene->roots_.
    std::vector<GameObject*> roots = scene->roots_;
    for (GameObject* root : roots) DestroyNow(root);
    scene->loaded_ = false;
    // The persistent scene is emptied but stays allocated, as it is not an entry of scenes_.
    if (scene == persistent_.get()) return;
    // Both pointers are cleared before the erase below frees the scene, otherwise they would
    // dangle.
    if (activeScene_ == scene) activeScene_ = nullptr;
    if (creationScene_ == scene) creationScene_ = nullptr;
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(),
                                 [scene](const auto& s) { return s.get() == scene; }),
                  scenes_.end());
    // Called for its side effect: it picks the first remaining scene as the active one if the
    // active one has just gone.
    ActiveScene();
}

void Engine::MoveRootToScene(GameObject* root, Scene* scene) {
    // Children follow their root, so an object with a parent is refused; moving to the scene it is
    // already in does nothing and keeps its place among the roots.
    if (!root || !scene || root->transform().Parent() || root->scene_ == scene) return;
    if (root->scene_) {
        auto& roots = root->scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    }
    std::vector<GameObject*> tree;
    SetSceneRecursive(*root, scene, tree);
    for (GameObject* go : tree) go->scene_ = scene;
    scene->roots_.push_back(root);
}

// Runs after the parent has changed, so the transform already reports the new one. An object that
// was a root leaves its scene's root list, then the subtree takes over the target scene, and a
// parentless object is appended to the roots. An object that was a root and still is one therefore
// ends up last.
void Engine::OnRootChanged(GameObject* obj, Transform* oldParent) {
    Transform* parent = obj->transform().Parent();
    if (obj->isTemplate_) {
        // Template trees hold no scene; only keep the flag consistent.
        return;
    }
    if (!oldParent && obj->scene_) {
        auto& roots = obj->scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), obj), roots.end());
    }
    // A child takes its parent's scene; an object that has become a root stays in the scene it
    // had.
    Scene* target = parent ? parent->gameObject().scene_ : obj->scene_;
    if (!target) target = TargetSceneForNewRoot();
    if (target != obj->scene_) {
        std::vector<GameObject*> tree;
        SetSceneRecursive(*obj, target, tree);
        for (GameObject* go : tree) go->scene_ = target;
    }
    if (!parent) target->roots_.push_back(obj);
}

// ---------------------------------------------------------------- objects and lifecycle

GameObject* Engine::NewGameObject(const std::string& name, Transform* parent, size_t components) {
    std::unique_ptr<GameObject> owned(new GameObject());
    GameObject* go = owned.get();
    go->name_ = name;
    go->components_.reserve(components);
    go->isTemplate_ = creatingTemplates_ || (parent && parent->gameObject().isTemplate_);
    // slot_ is the object's index in objects_, which lets DeleteObject find its entry without a
    // search. CompactBehaviours must renumber it whenever entries move.
    go->slot_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(owned));

    // The transform is the first component of each object and is set up before the parent links,
    // which run through it.
    auto transform = std::make_unique<Transform>();
    go->transform_ = transform.get();
    transform->gameObject_ = go;
    go->components_.push_back(std::move(transform));

    if (parent) {
        go->transform_->parent_ = parent;
        parent->children_.push_back(go->transform_);
        // Scene and activity are copied from the parent, so a child made under an inactive parent
        // starts inactive and its components are not woken as they are added.
        go->scene_ = parent->gameObject().scene_;
        go->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else if (!go->isTemplate_) {
        go->scene_ = TargetSceneForNewRoot();
        go->scene_->roots_.push_back(go);
    }
    // A live object's transform counts as awake from the start, as it has no Awake to wait for. A
    // template's stays asleep, like its other components.
    go->transform_->awoken_ = !go->isTemplate_;
    return go;
}

void Engine::OnComponentAdded(Component* c) {
    GameObject& go = c->gameObject();
    // Nothing wakes on a template, on an inactive object or while the lifecycle is held;
    // ReleaseLifecycle or OnActivationChanged reaches the component later.
    if (go.isTemplate_ || lifecycleHold_ > 0 || !go.activeInHierarchy_) return;
    Activate(c);
}

// Notes what is deleted while it lives (see `NoteDeleted`), so a caller can tell whether the
// component whose step it just called is still there: an Awake or OnEnable that unloads its own
// scene takes its component with it. The passes through lists (`CallLists`) hold one too.
class Engine::DeletionWatch {
public:
    // Remembers how long the list was at the start, so Gone looks just at deletions noted since.
    // An older entry may hold an address that memory allocation has given to a new object.
    explicit DeletionWatch(Engine& e) : engine_(e), seen_(e.deletedDuringCalls_.size()) { ++engine_.callPasses_; }
    ~DeletionWatch() {
        // The outermost pass empties the list; clearing it earlier would invalidate the positions
        // that enclosing passes hold.
        if (--engine_.callPasses_ == 0) engine_.deletedDuringCalls_.clear();
    }
    DeletionWatch(const DeletionWatch&) = delete;
    DeletionWatch& operator=(const DeletionWatch&) = delete;
    bool Gone(const Object* o) const {
        const auto& gone = engine_.deletedDuringCalls_;
        return std::find(gone.begin() + static_cast<std::ptrdiff_t>(seen_), gone.end(), o) != gone.end();
    }

private:
    Engine& engine_;
    const size_t seen_;
};

// Brings a component as far as it can go now: Awake once, then OnEnable each time it becomes
// enabled on an active object, then a place in the queue for Start. Calling it again on a running
// component does nothing, so callers need not check how far it has come.
void Engine::Activate(Component* c) {
    if (c->IsDestroyed()) return;
    const DeletionWatch watch(*this);
    if (!c->awoken_) {
        // Set before the call, so that an Awake that leads back here does not run a second time.
        c->awoken_ = true;
        if (c->isTransform_) return;
        // Slots are handed out in waking order, which is also the order in which the steps call
        // components. Transforms returned above and get none.
        c->slot_ = static_cast<int>(behaviours_.size());
        behaviours_.push_back(c);
        Guarded(c, "Awake", [c] { c->Awake(); });
        // Awake may have deleted the component, deactivated the object or disabled the component.
        if (watch.Gone(c) || !c->gameObject().activeInHierarchy_) return;
    }
    if (c->slot_ < 0) return;
    if (c->enabled_ && !c->enableCalled_) {
        // Set before OnEnable runs, so a handler that disables its own component gets a matching
        // OnDisable through OnComponentEnabledChanged.
        c->enableCalled_ = true;
        StartsRunning(c);
        Guarded(c, "OnEnable", [c] { c->OnEnable(); });
        if (watch.Gone(c)) return;
        // Queued even if OnEnable disabled the component again; RunStarts checks once more and
        // skips it, and the next enabling queues it anew.
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.push_back(c);
        }
    }
}

void Engine::ReleaseLifecycle(GameObject* root) {
    // Holds nest: with two in force the first release only counts down, and the second wakes the
    // tree under its root.
    if (lifecycleHold_ > 0) --lifecycleHold_;
    if (lifecycleHold_ > 0 || !root || root->isTemplate_) return;
    // A level's copy wakes thousands of objects: the list is kept from copy to copy, except for
    // a copy made while one wakes (an Awake that instantiates), which gets its own.
    std::vector<GameObject*> own;
    // Read before the flag is set below, since it decides both which list is used and who gives
    // the shared one back.
    const bool kept = !wakingTreeInUse_;
    std::vector<GameObject*>& tree = kept ? wakingTree_ : own;
    wakingTreeInUse_ = true;
    tree.clear();
    Preorder(*root, tree);
    ActivateObjects(tree);
    if (kept) {
        tree.clear();
        wakingTreeInUse_ = false;
    }
}

// The lists of a pass that calls objects' components in turn (waking a copy, putting a subtree
// to sleep): the engine's kept ones, or the pass's own while another pass holds those. The pass
// copies what it goes through into them (a step may add components, or, unloading a scene, delete
// what follows), and after each call passes over whatever was deleted meanwhile.
class Engine::CallLists {
public:
    explicit CallLists(Engine& e)
        : engine_(e),
          watch_(e),
          kept_(!e.wakingListsInUse_),
          objects(kept_ ? e.wakingObjects_ : ownObjects_),
          components(kept_ ? e.wakingComponents_ : ownComponents_),
          seen_(e.deletedDuringCalls_.size()) {
        engine_.wakingListsInUse_ = true;
    }
    ~CallLists() {
        // A nested pass used its own lists, so the flag and the shared lists are left to the pass
        // that holds them.
        if (!kept_) return;
        objects.clear();
        components.clear();
        engine_.wakingListsInUse_ = false;
    }
    CallLists(const CallLists&) = delete;
    CallLists& operator=(const CallLists&) = delete;

    void TakeComponentsOf(const GameObject& go) {
        components.clear();
        for (auto& c : go.components_) components.push_back(c.get());
    }
    // Clears what was deleted since the last look: objects from index `object` on, components
    // from `component` on.
    void PassOverDeleted(size_t object, size_t component) {
        const auto& gone = engine_.deletedDuringCalls_;
        if (seen_ == gone.size()) return;  // nearly always
        // Entries are set to null instead of erased, so the indexes of the loops under way keep
        // their meaning.
        for (; seen_ < gone.size(); ++seen_) {
            for (size_t i = object; i < objects.size(); ++i)
                if (static_cast<const Object*>(objects[i]) == gone[seen_]) objects[i] = nullptr;
            for (size_t i = component; i < components.size(); ++i)
                if (static_cast<const Object*>(components[i]) == gone[seen_]) components[i] = nullptr;
        }
    }

private:
    Engine& engine_;
    const DeletionWatch watch_;  // keeps the deletions noted while the pass is under way
    // Must be declared ahead of the two references: members are initialised in declaration order,
    // and this flag chooses what the references are bound to.
    const bool kept_;
    std::vector<GameObject*> ownObjects_;
    std::vector<Component*> ownComponents_;

public:
    std::vector<GameObject*>& objects;
    std::vector<Component*>& components;

private:
    size_t seen_;
};

void Engine::ActivateObjects(const std::vector<GameObject*>& objects) {
    CallLists pass(*this);
    std::vector<GameObject*>& list = pass.objects;
    std::vector<Component*>& comps = pass.components;
    list.assign(objects.begin(), objects.end());
    for (size_t i = 0; i < list.size(); ++i) {
        GameObject* go = list[i];
        if (!go || !go->activeInHierarchy_) continue;
        pass.TakeComponentsOf(*go);
        // Activity is tested before each component, so an Awake that deactivates its object leaves
        // the remaining components asleep until the object is active again.
        for (size_t j = 0; j < comps.size() && go && go->activeInHierarchy_; ++j) {
            if (!comps[j]) continue;
            Activate(comps[j]);
            // Index i is included because the loop goes on reading the current object; if it was
            // deleted, list[i] is now null and the inner loop ends. OnActivationChanged starts at
            // i + 1, as it no longer needs its object once the components are listed.
            pass.PassOverDeleted(i, j + 1);
            go = list[i];
        }
    }
}

// Everything that became inactive is handled before anything wakes, so OnDisable handlers run
// ahead of the new Awake and OnEnable calls.
void Engine::OnActivationChanged(const std::vector<GameObject*>& becameActive,
                                 const std::vector<GameObject*>& becameInactive) {
    if (!becameInactive.empty()) {
        CallLists pass(*this);
        // Children before parents when going inactive.
        pass.objects.assign(becameInactive.rbegin(), becameInactive.rend());
        for (size_t i = 0; i < pass.objects.size(); ++i) {
            GameObject* go = pass.objects[i];
            if (!go) continue;
            pass.TakeComponentsOf(*go);
            for (size_t j = 0; j < pass.components.size(); ++j) {
                Component* c = pass.components[j];
                if (!c) continue;
                // Routines end for good on deactivation, also those of a disabled component;
                // activating the object again does not bring them back.
                StopRoutinesOf(c);
                if (c->enableCalled_) {
                    c->enableCalled_ = false;
                    StopsRunning(c);
                    Guarded(c, "OnDisable", [c] { c->OnDisable(); });
                }
                pass.PassOverDeleted(i + 1, j + 1);
            }
        }
    }
    // While the lifecycle is held nothing wakes here: ReleaseLifecycle walks the whole tree later
    // and sees the activity as it stands then.
    if (lifecycleHold_ > 0) return;
    ActivateObjects(becameActive);
}

void Engine::OnComponentEnabledChanged(Component* c) {
    GameObject& go = c->gameObject();
    // A change made before Awake needs no action, as Activate reads enabled_ when the component's
    // turn comes.
    if (go.isTemplate_ || !c->awoken_ || !go.activeInHierarchy_) return;
    if (c->enabled_)
        Activate(c);
    else if (c->enableCalled_) {
        c->enableCalled_ = false;
        StopsRunning(c);
        Guarded(c, "OnDisable", [c] { c->OnDisable(); });
    }
}

// With a delay the request is just noted, and the object stays fully usable until the time is up.
// Without one the object is flagged at once but freed in ProcessDestroys, so pointers held by code
// running in this step stay valid until then.
void Engine::MarkForDestroy(Object* obj, float delay) {
    if (delay > 0.0f) {
        // The shared life record outlasts the object, so the countdown can learn that the target
        // is gone without touching it.
        delayedDestroys_.push_back({obj, obj->LifeShared(), delay});
        return;
    }
    // A second request for something already flagged is dropped, so nothing enters the queue
    // twice.
    if (obj->destroyPending_) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        std::vector<GameObject*> tree;
        Preorder(*go, tree);
        // The whole subtree is flagged but just its root is queued, since DestroyNow takes the
        // children along.
        for (GameObject* g : tree) {
            g->destroyPending_ = true;
            ++g->componentsVersion_;
            for (auto& c : g->components_) c->destroyPending_ = true;
        }
    } else if (auto* t = dynamic_cast<Transform*>(obj)) {
        Log::Error("A Transform cannot be destroyed on its own: " + t->Name());
        return;
    } else {
        obj->destroyPending_ = true;
        if (auto* c = dynamic_cast<Component*>(obj)) ++c->gameObject().componentsVersion_;
    }
    destroyQueue_.push_back(obj);
}

// Calls the farewell handlers for a whole tree but frees nothing; DeleteObject does that
// afterwards. The flags are set again here because UnloadScene gets here without MarkForDestroy.
void Engine::TearDownObject(GameObject* root) {
    std::vector<GameObject*> tree;
    Preorder(*root, tree);
    for (GameObject* g : tree) {
        g->destroyPending_ = true;
        ++g->componentsVersion_;
        for (auto& c : g->components_) {
            c->destroyPending_ = true;
            StopRoutinesOf(c.get());
        }
    }
    // OnDisable children before parents, then OnDestroy parents before children.
    std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
    // A handler may delete other objects of the tree, so each one is looked up through its Ref
    // just before use.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        GameObject* g = it->Get();
        if (!g) continue;
        for (auto& c : g->components_)
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                StopsRunning(c.get());
                Component* raw = c.get();
                Guarded(raw, "OnDisable", [raw] { raw->OnDisable(); });
            }
    }
    for (auto& ref : refs) {
        GameObject* g = ref.Get();
        if (!g) continue;
        // Goes by index with the size read afresh, because OnDestroy may add a component and make
        // the vector reallocate.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* raw = g->components_[i].get();
            // Only components that went through Activate and hold a slot hear OnDestroy, so an
            // object that was never active goes silently.
            if (raw->awoken_ && raw->slot_ >= 0) Guarded(raw, "OnDestroy", [raw] { raw->OnDestroy(); });
        }
    }
}

void Engine::DeleteObject(GameObject* obj) {
    // Children first, then detach from the parent or the scene, then free.
    while (!obj->transform_->children_.empty()) DeleteObject(&obj->transform_->children_.back()->gameObject());
    // Noted while the addresses are still valid, so that the passes under way drop their pointers
    // to this object and its components.
    NoteDeleted(obj);
    for (auto& c : obj->components_) NoteDeleted(c.get());
    Transform* parent = obj->transform_->parent_;
    if (parent) {
        auto& list = parent->children_;
        list.erase(std::remove(list.begin(), list.end(), obj->transform_), list.end());
    } else if (obj->scene_) {
        auto& roots = obj->scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), obj), roots.end());
    }
    for (auto& c : obj->components_) {
        if (c->slot_ >= 0 && static_cast<size_t>(c->slot_) < behaviours_.size() && behaviours_[c->slot_] == c.get()) {
            // Leaves a hole instead of erasing: slots of later components, and the step lists that
            // store them, would otherwise point at the wrong entries.
            behaviours_[c->slot_] = nullptr;
            ++behaviourHoles_;
        }
        c->slot_ = -1;
    }
    // Must happen before the object is freed, as the test reads each queued component's object.
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                     [obj](Component* c) { return &c->gameObject() == obj; }),
                      startQueue_.end());
    size_t slot = static_cast<size_t>(obj->slot_);
    if (slot < objects_.size() && objects_[slot].get() == obj) {
        // Frees the object together with the components it owns, so `obj` must not be used beyond
        // this point.
        objects_[slot].reset();
        ++objectHoles_;
    }
}

void Engine::DestroyNow(GameObject* obj) {
    if (!obj) return;
    Ref<GameObject> ref(obj);
    TearDownObject(obj);
    // A handler called by TearDownObject may already have deleted the object, in which case there
    // is nothing left to free.
    if (ref) DeleteObject(obj);
}

void Engine::DestroyComponentNow(Component* c) {
    Ref<Component> ref(c);
    StopRoutinesOf(c);
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        StopsRunning(c);
        Guarded(c, "OnDisable", [c] { c->OnDisable(); });
    }
    // The ref is tested again after each handler, since either OnDisable or OnDestroy may have
    // removed the component.
    if (ref && c->awoken_ && c->slot_ >= 0) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    if (!ref) return;
    if (c->slot_ >= 0 && static_cast<size_t>(c->slot_) < behaviours_.size() && behaviours_[c->slot_] == c) {
        behaviours_[c->slot_] = nullptr;
        ++behaviourHoles_;
    }
    startQueue_.erase(std::remove(startQueue_.begin(), startQueue_.end(), c), startQueue_.end());
    ++c->gameObject().componentsVersion_;
    NoteDeleted(c);
    auto& list = c->gameObject().components_;
    // Erasing the owning pointer frees the component, so this has to be the last step that
    // concerns `c`.
    list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
}

// Templates never woke, so they are freed without OnDisable or OnDestroy. Live objects are
// refused, because they would lose those calls.
void Engine::DestroyTemplate(GameObject* root) {
    if (root && root->isTemplate_) DeleteObject(root);
}

void Engine::CountDownDelayedDestroys() {
    for (auto& d : delayedDestroys_) {
        if (!d.life->alive) continue;
        // Counts scaled game time, so a time scale of 0 halts it. A delay of 1 with frames of 0.25
        // goes 0.75, 0.5, 0.25, 0 and comes due at the end of the fourth frame counted, the frame
        // of the request included.
        d.remaining -= time.frameDeltaTime;
        if (d.remaining <= 0.0f) MarkForDestroy(d.target, 0.0f);
    }
    delayedDestroys_.erase(std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                                          [](const DelayedDestroy& d) { return !d.life->alive || d.remaining <= 0.0f; }),
                           delayedDestroys_.end());
}

void Engine::ProcessDestroys() {
    // Handlers may mark more objects, which land in the emptied queue, so batches are taken until
    // none is left.
    while (!destroyQueue_.empty()) {
        std::vector<Object*> batch;
        batch.swap(destroyQueue_);
        // All life records are fetched before anything is destroyed. Destroying a parent can free
        // a child later in the batch, and that pointer must then not be read at all.
        std::vector<std::pair<Object*, std::shared_ptr<Life>>> live;
        for (Object* o : batch) live.emplace_back(o, o->LifeShared());
        for (auto& [o, life] : live) {
            if (!life->alive) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                DestroyComponentNow(c);
        }
    }
}

namespace {
// The position is the step number that RunStep, stepLists_ and stepListed_ share: 0 fixed, 1
// update, 2 late update. Reordering this table means changing the calls in Frame.
constexpr unsigned STEP_BITS[3] = {Component::FRAME_STEP_FIXED_UPDATE, Component::FRAME_STEP_UPDATE,
                                   Component::FRAME_STEP_LATE_UPDATE};
}  // namespace

void Engine::StartsRunning(Component* c) {
    if (c->slot_ < 0) return;
    const unsigned steps = c->FrameSteps();
    if (!steps) return;  // most of a level (renderers, colliders) runs in no step
    for (size_t k = 0; k < 3; ++k) {
        const unsigned char bit = static_cast<unsigned char>(1u << k);
        // A component that stopped and started again before a cleanup still has its entry, and the
        // bit keeps it from being listed twice.
        if (!(steps & STEP_BITS[k]) || (c->stepListed_ & bit)) continue;
        c->stepListed_ |= bit;
        std::vector<int>& list = stepLists_[k];
        if (list.empty() || list.back() < c->slot_) {
            list.push_back(c->slot_);
            continue;
        }
        // With the list 2, 5, 9 and the pass at index 1 (slot 5), slot 3 goes in at index 1 and
        // passAt_ becomes 2, still at slot 5; without that, slot 5 would run twice. Slot 7 goes in
        // at index 2, ahead of the pass, and is reached in this same pass.
        const auto at = std::lower_bound(list.begin(), list.end(), c->slot_);
        // Listed before the one a pass is at: that one moves up a place, and so does the pass.
        if (k == passList_ && static_cast<size_t>(at - list.begin()) <= passAt_) ++passAt_;
        list.insert(at, c->slot_);
    }
}

// Entries stay in place so that a pass is not disturbed. The count can exceed the truly stale
// entries, because a component that starts again keeps its entry; the cleanup therefore goes by
// enableCalled_.
void Engine::StopsRunning(Component* c) {
    for (size_t k = 0; k < 3; ++k)
        if (c->stepListed_ & (1u << k)) ++stepListsStale_[k];
}

// Needs behaviours_ without holes, as it dereferences each entry. Going in slot order, each
// StartsRunning call appends, so the lists come out sorted without insertions.
void Engine::RebuildStepLists() {
    for (auto& list : stepLists_) list.clear();
    for (size_t& stale : stepListsStale_) stale = 0;
    for (Component* c : behaviours_) {
        c->stepListed_ = 0;
        if (c->enableCalled_) StartsRunning(c);
    }
}

// Renumbers slots, so it must not run inside a step pass; Frame calls it after the last one.
// Relative order is kept, and with it the order in which components are called.
void Engine::CompactBehaviours(bool always) {
    // Waits until an eighth of the slots are holes, so the cost of moving is spread out: of 80
    // slots, 9 holes are left alone (72 < 80) and 10 trigger the compaction. `always` skips the
    // threshold.
    if (behaviourHoles_ > 0 && (always || behaviourHoles_ * 8 >= behaviours_.size())) {
        behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
        for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = static_cast<int>(i);
        RebuildStepLists();
        behaviourHoles_ = 0;
    }
    // Entries of components that stopped running go once they are an eighth of a list.
    for (size_t k = 0; k < 3; ++k) {
        std::vector<int>& list = stepLists_[k];
        if (stepListsStale_[k] == 0 || stepListsStale_[k] * 8 < list.size()) continue;
        const unsigned char bit = static_cast<unsigned char>(1u << k);
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](int slot) {
                                      Component* c = behaviours_[static_cast<size_t>(slot)];
                                      if (!c) return true;  // destroyed
                                      if (c->enableCalled_) return false;
                                      // The bit must go with the entry, or StartsRunning would
                                      // take the component for listed and it would never run again
                                      // in this step.
                                      c->stepListed_ &= static_cast<unsigned char>(~bit);
                                      return true;
                                  }),
                   list.end());
        stepListsStale_[k] = 0;
    }
    if (objectHoles_ > 0 && (always || objectHoles_ * 8 >= objects_.size())) {
        objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = static_cast<int>(i);
        objectHoles_ = 0;
    }
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner || !owner->gameObject().ActiveInHierarchy() || owner->IsDestroyed()) {
        Log::Warning(std::string("Routine not started: ") + (owner ? owner->Name() : "?") + " is inactive");
        h.destroy();
        return {};
    }
    int id = nextRoutineId_++;
    routines_.push_back({id, h, owner, owner->LifeShared()});
    size_t index = routines_.size() - 1;
    // The routine runs at once up to its first wait, inside the caller's call, not at the next
    // frame.
    h.resume();
    // The vector may have grown while the routine ran; find the entry again.
    for (size_t i = index; i < routines_.size(); ++i)
        if (routines_[i].id == id) {
            // One that finished without waiting is freed by the next sweep in ResumeRoutines. Its
            // id is returned all the same, and stopping it later is harmless.
            if (h.done()) routines_[i].dead = true;
            break;
        }
    return {id};
}

void Engine::StopRoutine(RoutineHandle handle) {
    // Just marks the entry, because a routine may stop itself and a coroutine must not be
    // destroyed while it is running. ResumeRoutines frees it at the end of its pass.
    for (auto& r : routines_)
        if (r.id == handle.id) r.dead = true;
}

void Engine::StopRoutinesOf(const Component* owner) {
    for (auto& r : routines_)
        if (r.owner == owner) r.dead = true;
}

size_t Engine::RoutineCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& r) { return !r.dead; }));
}

void Engine::ResumeRoutines(bool fixedStep) {
    // The count is fixed up front, so routines started during the pass, which have already run to
    // their first wait, are not resumed in it.
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& r = routines_[i];
        if (r.dead) continue;
        if (!r.ownerLife->alive) {
            r.dead = true;
            continue;
        }
        // The wait lives in the coroutine's own frame, so this reference holds even when routines_
        // reallocates.
        RoutineWait& w = r.handle.promise().wait;
        bool ready = false;
        if (fixedStep) {
            // Fixed-step waits are served here alone, and the other kinds just in the frame pass,
            // so a frame with several fixed steps does not count a timer down more than once.
            ready = w.kind == WaitKind::FixedStep;
        } else if (w.sinceFrame < time.frameCount) {
            switch (w.kind) {
                case WaitKind::None:
                case WaitKind::Frame: ready = true; break;
                case WaitKind::Seconds:
                    // Game time, which follows the time scale: 0.5 seconds with frames of 0.2
                    // leaves 0.3, 0.1, then -0.1 and resumes on the third. RealSeconds below goes
                    // on while the game is paused.
                    w.remaining -= time.deltaTime;
                    ready = w.remaining <= 0.0f;
                    break;
                case WaitKind::RealSeconds:
                    w.remaining -= time.unscaledDeltaTime;
                    ready = w.remaining <= 0.0f;
                    break;
                case WaitKind::Until: ready = !w.until || w.until(); break;
                case WaitKind::FixedStep: break;
            }
        }
        if (!ready) continue;
        Routine::Handle h = r.handle;
        int id = r.id;
        // Cleared before the resume, because the routine writes its next wait into the same place
        // and clearing afterwards would wipe it out.
        w.kind = WaitKind::None;
        h.resume();
        // `r` may have moved if the routine started others.
        for (auto& e : routines_)
            if (e.id == id) {
                if (h.done()) e.dead = true;
                break;
            }
    }
    // The predicate is applied exactly once to each entry, so each dead coroutine is destroyed
    // once, just before its entry is dropped.
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](RoutineEntry& r) {
        if (!r.dead) return false;
        r.handle.destroy();
        return true;
    });
    routines_.erase(it, routines_.end());
}

// ---------------------------------------------------------------- frame

HookId Engine::AddHook(FramePhase phase, std::function<void()> hook, int order) {
    const HookId id(nextHookId_++);
    // Each hook has its own allocation, so the raw pointers in hookPasses_ survive the sort and
    // the growth of hooks_.
    auto owned = std::make_unique<Hook>();
    owned->id = id;
    owned->phase = phase;
    owned->order = order;
    owned->fn = std::move(hook);
    hooks_.push_back(std::move(owned));
    // A stable sort keeps the order of adding among equals: A and B with order 0, then C with -1,
    // run as C, A, B.
    std::stable_sort(hooks_.begin(), hooks_.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    return id;
}

void Engine::RemoveHook(HookId id) {
    for (auto& h : hooks_)
        if (h->id == id) {
            h->removed = true;
            hooksRemoved_ = true;
        }
    // During a pass the hook is only flagged, as hookPasses_ still points at it; the outermost
    // RunHooks erases it when it ends.
    if (hookDepth_ == 0) EraseRemovedHooks();
}

void Engine::EraseRemovedHooks() {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const auto& h) { return h->removed; }), hooks_.end());
    hooksRemoved_ = false;
}

// The hooks of the phase as they stand when the pass begins: one added by a hook waits for the
// next pass, one removed does not run again. The pass lists are kept, so a frame allocates none.
void Engine::RunHooks(FramePhase phase) {
    // A hook may run hooks itself, so each depth has its own list. The list is indexed afresh on
    // each use below, because a nested call may resize hookPasses_.
    const size_t depth = static_cast<size_t>(hookDepth_);
    if (hookPasses_.size() <= depth) hookPasses_.resize(depth + 1);
    hookPasses_[depth].clear();
    for (auto& h : hooks_)
        if (h->phase == phase && !h->removed) hookPasses_[depth].push_back(h.get());
    // A destructor does the counting down, so the depth is right again even if a hook throws.
    struct PassGuard {
        Engine& engine;
        ~PassGuard() {
            if (--engine.hookDepth_ == 0 && engine.hooksRemoved_) engine.EraseRemovedHooks();
        }
    } guard{*this};
    ++hookDepth_;
    for (size_t i = 0; i < hookPasses_[depth].size(); ++i)
        if (Hook* h = hookPasses_[depth][i]; !h->removed) h->fn();
}

void Engine::RunStarts() {
    // A Start may create components, whose own Start then runs in a further batch before the
    // Update step of the same frame.
    while (!startQueue_.empty()) {
        // The queue goes on with the storage of the last batch: a level's build queues thousands.
        std::vector<Component*> batch = std::move(startBatch_);
        batch.clear();
        batch.swap(startQueue_);
        for (Component* c : batch) {
            c->startQueued_ = false;
            // A component skipped for being disabled or inactive keeps started_ false and is
            // queued again the next time Activate enables it.
            if (c->started_ || c->IsDestroyed() || !c->enabled_ || !c->gameObject().activeInHierarchy_) continue;
            c->started_ = true;
            Guarded(c, "Start", [c] { c->Start(); });
        }
        batch.clear();
        startBatch_ = std::move(batch);
    }
}

// The listed components that run now, in their order; those woken during the pass (a slot
// past the list's end as the pass began) wait for the next.
template <class F>
void Engine::RunStep(size_t step, F&& f) {
    const std::vector<int>& list = stepLists_[step];
    // New components get slots from here on. With 10 behaviours at the start, one woken during the
    // pass gets slot 10, and as the list is sorted the loop can stop there.
    const int woken = static_cast<int>(behaviours_.size());
    passList_ = step;
    for (passAt_ = 0; passAt_ < list.size(); ++passAt_) {
        const int slot = list[passAt_];
        if (slot >= woken) break;
        Component* c = behaviours_[static_cast<size_t>(slot)];
        // Covers what changed since listing: destroyed components leave a null, and stopped ones
        // stay listed until the cleanup. FixedUpdate comes before RunStarts in a frame, so a
        // component has its Start before its first FixedUpdate.
        if (!c || !c->HasStarted() || !c->Enabled() || c->IsDestroyed() || !c->gameObject().ActiveInHierarchy())
            continue;
        f(c);
    }
    passList_ = SIZE_MAX;
}

void Engine::Frame(float realDeltaTime) {
    if (shutDown_) return;
    realDeltaTime = std::max(realDeltaTime, 0.0f);
    time.frameCount++;
    time.unscaledDeltaTime = realDeltaTime;
    time.unscaledTime += realDeltaTime;
    time.realtimeSinceStartup += realDeltaTime;
    // Caps the step after a long stall, so game time falls behind real time instead of jumping
    // ahead.
    float dt = std::min(realDeltaTime * time.timeScale, time.maximumDeltaTime);
    time.deltaTime = dt;
    time.frameDeltaTime = dt;
    time.time += dt;
    recentDeltas_.push_back(dt);
    if (recentDeltas_.size() > 8) recentDeltas_.erase(recentDeltas_.begin());
    time.smoothDeltaTime =
        std::accumulate(recentDeltas_.begin(), recentDeltas_.end(), 0.0f) / static_cast<float>(recentDeltas_.size());

    RunHooks(FramePhase::Input);

    // Fixed steps for the game time that has passed.
    fixedAccumulator_ += dt;
    const double fixed = time.fixedDeltaTime;
    double budget = time.maximumDeltaTime + 1e-6;
    // With a fixed step of 0.02 and frames of 0.05, the first frame takes two steps and carries
    // 0.01 over, and the next takes three. The budget limits a frame to about maximumDeltaTime of
    // steps, leaving the rest for later frames; the small tolerances keep rounding from losing a
    // step.
    while (fixedAccumulator_ + 1e-7 >= fixed && budget >= fixed - 1e-7) {
        fixedAccumulator_ -= fixed;
        budget -= fixed;
        time.inFixedStep = true;
        // Code called in the step sees its length as deltaTime; the frame's value is put back
        // after each step.
        time.deltaTime = static_cast<float>(fixed);
        RunStep(0, [](Component* c) { Guarded(c, "FixedUpdate", [c] { c->FixedUpdate(); }); });
        RunHooks(FramePhase::Physics);
        ResumeRoutines(true);
        time.fixedTime += fixed;
        time.inFixedStep = false;
        time.deltaTime = dt;
    }
    // The tolerance above can let a step through slightly early, which leaves a tiny negative
    // remainder.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    RunStarts();
    RunStep(1, [](Component* c) { Guarded(c, "Update", [c] { c->Update(); }); });
    ResumeRoutines(false);
    RunHooks(FramePhase::Tweens);
    RunStep(2, [](Component* c) { Guarded(c, "LateUpdate", [c] { c->LateUpdate(); }); });
    RunHooks(FramePhase::Render);
    RunHooks(FramePhase::DebugDraw);

    // Expired delays are queued first, so their targets go in the ProcessDestroys right below and
    // not a frame later.
    CountDownDelayedDestroys();
    ProcessDestroys();
    // Scene changes come when no step is walking the behaviours; the second ProcessDestroys clears
    // what these hooks marked before the frame ends.
    RunHooks(FramePhase::SceneChanges);
    ProcessDestroys();
    SendPauseNotices();
    CompactBehaviours();
    RunHooks(FramePhase::AfterFrame);
}

void Engine::RunFrames(int count, float realDeltaTime) {
    for (int i = 0; i < count && !shutDown_; ++i) Frame(realDeltaTime);
}

void Engine::SendPauseNotices() {
    std::vector<bool> notices;
    // Swapped out first, so a notice that arrives while handlers run waits for the next frame.
    notices.swap(pauseNotices_);
    for (bool paused : notices) {
        std::vector<Component*> list = behaviours_;
        for (Component* c : list)
            if (c && !c->IsDestroyed() && c->gameObject().ActiveInHierarchy())
                Guarded(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
    }
}

void Engine::Shutdown() {
    // shuttingDown_ stops a handler from starting the shutdown again from within, and shutDown_
    // makes the destructor's call do nothing after an explicit one.
    if (shutDown_ || shuttingDown_) return;
    shuttingDown_ = true;
    {
        // Held through Refs, because a quit handler may destroy components that come later in the
        // list.
        std::vector<Ref<Component>> all(behaviours_.begin(), behaviours_.end());
        for (auto& ref : all)
            if (Component* c = ref.Get()) Guarded(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
    }
    while (!scenes_.empty()) UnloadScene(scenes_.back().get());
    if (persistent_) UnloadScene(persistent_.get());
    // Whatever is left is template trees of loaded resources.
    for (auto& obj : objects_)
        if (obj && obj->isTemplate_ && !obj->transform_->parent_) DeleteObject(obj.get());
    // Stopped routines that no sweep has reached are still in the list, so each remaining handle
    // is destroyed here, dead or not.
    for (auto& r : routines_) r.handle.destroy();
    routines_.clear();
    CompactBehaviours(true);
    objects_.clear();
    shutDown_ = true;
    shuttingDown_ = false;
}

}  // namespace wob
