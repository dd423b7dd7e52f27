/*
 * Turns scene requests into a queue and works it off from an engine hook. The static calls find
 * the service through Get(), and Enqueue checks a load's name and file before queueing it with a
 * shared AsyncOperation. CarryOut then passes each request to Load or Unload and marks that
 * operation done. Load parses the file, builds the scene's objects and tells the listeners. Scene
 * queries ask the running engine directly, while build indices come from a list the service reads
 * once.
 */
#include "engine/scenes/SceneManager.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/resources/ResourcePath.h"
#include "engine/resources/Resources.h"

namespace wob {

namespace {
const char* const SCENE_FOLDER = "scenes/";

// A scene name is one plain part of a resource path: no folders.
bool ValidName(const std::string& name, std::string& why) {
    // A resource path may contain slashes, so passing this check is not enough: "Levels/Level12"
    // gets through it and is refused below.
    if (!ResourcePath::IsValid(name, &why)) return false;
    if (name.find('/') != std::string::npos) {
        why = "a scene name has no folders";
        return false;
    }
    return true;
}
}  // namespace

Scene* SceneInfo::Get() const {
    Engine* engine = Engine::TryCurrent();
    // Handle 0 marks an empty SceneInfo. The match is by handle because Load does not refuse a
    // name that is already loaded, so a name may not single out one scene.
    if (!engine || handle == 0) return nullptr;
    for (Scene* s : engine->LoadedScenes())
        if (s->Handle() == handle) return s;
    return nullptr;
}

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
    // The hook captures this, so the destructor must remove it before the object goes.
    hook_ = engine.AddHook(FramePhase::SceneChanges, [this] { CarryOut(); });
}

SceneManager::~SceneManager() { engine_.RemoveHook(hook_); }

SceneManager* SceneManager::Get() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        Log::Error("SceneManager: no engine is running");
        return nullptr;
    }
    return &engine->Service<SceneManager>();
}

std::shared_ptr<AsyncOperation> SceneManager::Enqueue(bool load, const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    if (load) {
        std::string why;
        if (!ValidName(name, why)) {
            Log::Error("SceneManager: cannot load scene \"" + name + "\": " + why);
            // A refused load is never queued: the caller gets it back already done and failed,
            // with progress still 0.
            op->isDone = op->failed = true;
            return op;
        }
        if (!Exists(name)) {
            Log::Error("SceneManager: no scene named \"" + name + "\" (" + SCENE_FOLDER + name + ".json under " +
                       Resources::Root().string() + ")");
            op->isDone = op->failed = true;
            return op;
        }
    }
    // Unload names arrive here unchecked: they are only compared with the names of loaded scenes
    // and never become a path.
    requests_.push_back({load, name, mode, op});
    return op;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { LoadSceneAsync(name, mode); }

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    const std::vector<std::string> list = BuildList();
    // With a list of two scenes, index 1 loads the second and index 2 is refused. With no engine
    // the list is empty, so every index is refused.
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list.size()) {
        Log::Error("SceneManager: no scene has build index " + std::to_string(buildIndex));
        return;
    }
    LoadSceneAsync(list[static_cast<size_t>(buildIndex)], mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    SceneManager* self = Get();
    if (!self) return std::make_shared<AsyncOperation>(AsyncOperation{true, true, 0.0f});
    return self->Enqueue(true, name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    SceneManager* self = Get();
    if (!self) return std::make_shared<AsyncOperation>(AsyncOperation{true, true, 0.0f});
    return self->Enqueue(false, name, LoadSceneMode::Additive);
}

void SceneManager::CarryOut() {
    std::vector<Request> batch;
    // Swapping leaves requests_ empty, so a request made by a listener goes into the next batch
    // and cannot disturb this loop.
    batch.swap(requests_);
    for (const Request& r : batch) {
        if (r.load)
            Load(r);
        else
            Unload(r);
        // Set for failed requests too, so callers must look at failed to tell the outcome.
        // Listeners have already run by now, and they still saw isDone as false.
        r.op->isDone = true;
        r.op->progress = 1.0f;
    }
}

void SceneManager::Load(const Request& r) {
    const std::string path = SCENE_FOLDER + r.name;
    std::string file;
    std::optional<nlohmann::json> j = Resources::ReadJson(path, &file);
    auto objects = j && j->is_object() ? j->find("objects") : nlohmann::json::iterator();
    // The order of these tests matters: for a missing or non-object document, objects is a default
    // iterator, which must not be compared with j->end().
    if (!j || !j->is_object() || objects == j->end() || !objects->is_array()) {
        if (j) Log::Error("SceneManager: " + file + " is not a scene: it needs an \"objects\" list");
        Log::Error("SceneManager: scene \"" + r.name + "\" was not loaded");
        r.op->failed = true;
        return;
    }
    if (auto n = j->find("name"); n != j->end() && (!n->is_string() || n->get<std::string>() != r.name))
        Log::Warning("SceneManager: " + file + " calls itself " + n->dump() + "; it is loaded as \"" + r.name + "\"");

    // Scenes are unloaded only after the file has passed its checks, so a bad file leaves the
    // current ones in place.
    if (r.mode == LoadSceneMode::Single)
        for (Scene* s : engine_.LoadedScenes()) engine_.UnloadScene(s);
    Scene* scene = engine_.CreateScene(r.name, BuildIndexOf(r.name));
    engine_.SetCreationScene(scene);
    TreeLoadOptions options;
    options.context = file;
    ObjectTree::LoadList(*objects, options);
    engine_.SetCreationScene(nullptr);

    const SceneInfo info = Describe(scene);
    // Listeners may add or remove listeners while they run, so the loop walks a copy. One removed
    // during the round is still called this time, and one added waits for the next load.
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners) {
        try {
            fn(info, r.mode);
        } catch (const std::exception& e) {
            Log::Error("SceneManager: a scene-loaded listener failed for " + r.name + ": " + e.what());
        }
    }
}

void SceneManager::Unload(const Request& r) {
    for (Scene* s : engine_.LoadedScenes())
        if (s->Name() == r.name) {
            engine_.UnloadScene(s);
            return;
        }
    // Not a failure: op->failed stays false and CarryOut still marks the request done.
    Log::Info("SceneManager: no loaded scene named \"" + r.name + "\" to unload");
}

SceneInfo SceneManager::Describe(Scene* scene) const {
    if (!scene) return {};
    return {scene->Name(), scene->BuildIndex(), scene->Handle()};
}

int SceneManager::sceneCount() {
    Engine* engine = Engine::TryCurrent();
    return engine ? static_cast<int>(engine->LoadedScenes().size()) : 0;
}

SceneInfo SceneManager::GetSceneAt(int index) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return {};
    std::vector<Scene*> scenes = engine->LoadedScenes();
    if (index < 0 || static_cast<size_t>(index) >= scenes.size()) return {};
    Scene* s = scenes[static_cast<size_t>(index)];
    return {s->Name(), s->BuildIndex(), s->Handle()};
}

SceneInfo SceneManager::GetActiveScene() {
    Engine* engine = Engine::TryCurrent();
    Scene* s = engine ? engine->ActiveScene() : nullptr;
    if (!s) return {};
    return {s->Name(), s->BuildIndex(), s->Handle()};
}

SceneListenerId SceneManager::AddSceneLoadedListener(LoadedListener listener) {
    SceneManager* self = Get();
    if (!self || !listener) return {};
    const SceneListenerId id(self->nextListener_++);
    self->listeners_.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::RemoveSceneLoadedListener(SceneListenerId id) {
    Engine* engine = Engine::TryCurrent();
    // Avoids Get() so that a removal with no engine or no service left does nothing and logs
    // nothing.
    SceneManager* self = engine ? engine->FindService<SceneManager>() : nullptr;
    if (!self) return;
    auto& l = self->listeners_;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& e) { return e.first == id; }), l.end());
}

bool SceneManager::Exists(const std::string& name) {
    std::string why;
    return ValidName(name, why) && Resources::Exists(SCENE_FOLDER + name, ".json");
}

const std::vector<std::string>& SceneManager::Builds() {
    if (buildListRead_) return buildList_;
    // Set before the read, so a missing or malformed list is not tried again and stays empty for
    // this service's lifetime.
    buildListRead_ = true;
    const std::string path = std::string(SCENE_FOLDER) + "BuildList";
    if (!Resources::Exists(path)) return buildList_;
    std::string file;
    std::optional<nlohmann::json> j = Resources::ReadJson(path, &file);
    if (!j) return buildList_;
    if (!j->is_array()) {
        Log::Warning("SceneManager: " + file + " should be a list of scene names; no build indices");
        return buildList_;
    }
    for (const auto& e : *j) {
        // Skipped entries take up no index: ["Menu", 5, "Gameplay"] gives Gameplay index 1.
        if (e.is_string())
            buildList_.push_back(e.get<std::string>());
        else
            Log::Warning("SceneManager: " + file + " has an entry that is not a scene name: " + e.dump());
    }
    return buildList_;
}

std::vector<std::string> SceneManager::BuildList() {
    SceneManager* self = Get();
    return self ? self->Builds() : std::vector<std::string>{};
}

int SceneManager::BuildIndexOf(const std::string& name) {
    std::vector<std::string> list = BuildList();
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::string SceneManager::BootScene() {
    const std::string path = std::string(SCENE_FOLDER) + "Boot";
    if (Resources::Exists(path)) {
        std::string file;
        if (std::optional<nlohmann::json> j = Resources::ReadJson(path, &file)) {
            // end() stands for both a missing key and a document that is not an object, so one
            // test covers them.
            auto first = j->is_object() ? j->find("firstScene") : j->end();
            if (first != j->end() && first->is_string()) return first->get<std::string>();
            Log::Warning("SceneManager: " + file + " should be {\"firstScene\": \"<name>\"}; starting with Gameplay");
        }
    }
    return "Gameplay";
}

}  // namespace wob
