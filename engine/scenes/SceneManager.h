#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace wob {

using SceneListenerId = Id<struct SceneLoadedListenerKind>;

enum class LoadSceneMode { Single, Additive };

// A loaded scene as the game sees it. A value: it stays readable after the scene is gone,
// and `Get()` then gives null.
struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    int handle = 0;

    bool IsValid() const { return handle != 0; }
    Scene* Get() const;
    bool isLoaded() const { return Get() != nullptr; }
};

// A request in flight; done once it has been carried out (or refused).
struct AsyncOperation {
    bool isDone = false;
    bool failed = false;
    float progress = 0.0f;
};

// Scenes by name from "scenes/<Name>.json" under the content root:
//   {"name": "Gameplay", "objects": [ ...object trees, ids shared across them... ]}
// Loads and unloads are requested at once and carried out at the end of the frame
// (`FramePhase::SceneChanges`) in request order; requests made while they are carried out
// wait for the next frame. A single load unloads every loaded scene first (objects kept with
// DontDestroyOnLoad stay); an additive one adds the scene. The first loaded scene is the
// active one. Build indices come from "scenes/BuildList.json", a list of names; a scene
// not on it has build index -1 and still loads.
class SceneManager final : public EngineService {
public:
    using LoadedListener = std::function<void(const SceneInfo&, LoadSceneMode)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager() override;

    // Both forms defer to the end of the frame; the async one also hands back the request.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads the first loaded scene with that name when the request is carried out; when
    // none is loaded by then, it does nothing (an info line).
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    static int sceneCount();
    // Invalid (handle 0) outside 0..sceneCount()-1.
    static SceneInfo GetSceneAt(int index);
    static SceneInfo GetActiveScene();

    // Called after a loaded scene's objects had Awake/OnEnable and before their Start.
    static SceneListenerId AddSceneLoadedListener(LoadedListener listener);
    static void RemoveSceneLoadedListener(SceneListenerId id);

    // True when a scene file of that name exists. Logs nothing.
    static bool Exists(const std::string& name);
    static std::vector<std::string> BuildList();
    static int BuildIndexOf(const std::string& name);
    // The scene the program starts with: "firstScene" of "scenes/Boot.json", else "Gameplay".
    static std::string BootScene();

private:
    struct Request {
        bool load;
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
    };

    static SceneManager* Get();
    std::shared_ptr<AsyncOperation> Enqueue(bool load, const std::string& name, LoadSceneMode mode);
    void CarryOut();
    void Load(const Request& r);
    void Unload(const Request& r);
    SceneInfo Describe(Scene* scene) const;
    const std::vector<std::string>& Builds();

    Engine& engine_;
    HookId hook_;
    std::vector<Request> requests_;
    std::vector<std::pair<SceneListenerId, LoadedListener>> listeners_;
    int nextListener_ = 1;
    bool buildListRead_ = false;
    std::vector<std::string> buildList_;
};

}  // namespace wob
