#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace wob {

// Base of the long-lived services (profile, shop, sound, scene navigation, event bus, ...):
//   class SoundManager : public Singleton<SoundManager> { WOB_COMPONENT(SoundManager) ... };
// `Instance()` hands out the one T, found in the loaded scenes or made on first use, and
// refuses once the application is quitting or the instance has been destroyed.
template <class T>
class Singleton : public Component {
public:
    // The one T; null (with a warning each time) once the type is shutting down.
    static T* Instance();

    // Quitting or losing the instance shuts the type down for good. A concrete singleton
    // that overrides one of these replaces that reaction (the profile saves on quit instead).
    void OnApplicationQuit() override { m_ShuttingDown = true; }
    void OnDestroy() override { m_ShuttingDown = true; }

    static bool IsShuttingDown() { return m_ShuttingDown; }
    // The one T, or null without a warning while the type shuts down: for steps that may run
    // as the application quits (a screen's disable, a late click).
    static T* Live() { return IsShuttingDown() ? nullptr : Instance(); }

    // Tests run many engines in one process, and a type stays shut down for the rest of the
    // process once an engine has ended. Call this before a test's engine makes any T: it
    // forgets the instance and clears the shutdown flag. Never called by the game.
    static void ResetForTests() {
        std::lock_guard lock(m_Lock);
        m_ShuttingDown = false;
        m_Instance.Reset();
    }

protected:
    static inline std::atomic<bool> m_ShuttingDown{false};
    // Recursive: a T whose Awake asks for its own Instance (Awake runs inside the creation
    // step) gets the new object instead of hanging on its own lock.
    static inline std::recursive_mutex m_Lock;
    static inline Ref<T> m_Instance;
};

template <class T>
T* Singleton<T>::Instance() {
    if (m_ShuttingDown) {
        Log::Warning(std::string("[Singleton] Instance '") + T::TYPE_NAME + "' already destroyed. Returning null.");
        return nullptr;
    }
    std::lock_guard lock(m_Lock);
    if (!m_Instance) m_Instance = FindObjectOfType<T>();
    if (!m_Instance) {
        if (!Engine::TryCurrent()) {
            Log::Error(std::string("[Singleton] No engine running: cannot create ") + T::TYPE_NAME);
            return nullptr;
        }
        GameObject* holder = GameObject::Create();
        T* made = holder->AddComponent<T>();
        m_Instance = made;
        holder->SetName(std::string(T::TYPE_NAME) + " (Singleton)");
        // Only a made instance outlives screen changes; one placed in a scene lives and dies
        // with that scene.
        Object::DontDestroyOnLoad(holder);
    }
    return m_Instance.Get();
}

}  // namespace wob
