#pragma once
#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/log/Log.h"

namespace wob {

// Base of the long-lived services (profile, shop, sound, scene navigation, event bus, ...):
//   class SoundManager : public Singleton<SoundManager> { WOB_COMPONENT(SoundManager) ... };
// `Instance()` hands out the one T, found in the loaded scenes or made on first use, and
// refuses once the application is quitting or the instance has been destroyed. The instance
// and that refusal belong to the current engine: a new engine starts every type afresh.
template <class T>
class Singleton : public Component {
public:
    // The one T; null (with a warning each time) once the type is shutting down.
    static T* Instance();

    // Quitting or losing the instance shuts the type down for the rest of this engine; the
    // next engine starts it afresh. A concrete singleton that overrides one of these replaces
    // that reaction (the profile saves on quit instead).
    void OnApplicationQuit() override { MarkShutDown(); }
    void OnDestroy() override { MarkShutDown(); }

    // True once the type has shut down in the current engine, and when no engine runs.
    static bool IsShuttingDown() {
        const Held* held = HeldByEngine();
        return !held || held->shuttingDown;
    }
    // The one T, or null without a warning while the type shuts down: for steps that may run
    // as the application quits (a screen's disable, a late click).
    static T* Live() { return IsShuttingDown() ? nullptr : Instance(); }

private:
    // What the current engine holds for T: the instance and whether the type has shut down.
    struct Held {
        bool shuttingDown = false;
        // Recursive: a T whose Awake asks for its own Instance (Awake runs inside the creation
        // step) gets the new object instead of hanging on its own lock.
        std::recursive_mutex lock;
        Ref<T> instance;
    };
    static Held* HeldByEngine() {
        static const EngineLocal<Held> held{std::string("Singleton.") + T::TYPE_NAME};
        return held.TryGet();
    }
    static void MarkShutDown() {
        if (Held* held = HeldByEngine()) held->shuttingDown = true;
    }
};

template <class T>
T* Singleton<T>::Instance() {
    Held* held = HeldByEngine();
    if (!held) {
        Log::Error(std::string("[Singleton] No engine running: cannot create ") + T::TYPE_NAME);
        return nullptr;
    }
    if (held->shuttingDown) {
        Log::Warning(std::string("[Singleton] Instance '") + T::TYPE_NAME + "' already destroyed. Returning null.");
        return nullptr;
    }
    std::lock_guard lock(held->lock);
    if (!held->instance) held->instance = FindObjectOfType<T>();
    if (!held->instance) {
        GameObject* holder = GameObject::Create();
        T* made = holder->AddComponent<T>();
        held->instance = made;
        holder->SetName(std::string(T::TYPE_NAME) + " (Singleton)");
        // Only a made instance outlives screen changes; one placed in a scene lives and dies
        // with that scene.
        Object::DontDestroyOnLoad(holder);
    }
    return held->instance.Get();
}

}  // namespace wob
