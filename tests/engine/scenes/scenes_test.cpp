/*
 * Drives SceneManager through whole frames and checks when scenes load, unload and report. Load
 * and unload requests are queued and run in order at the end of a frame, so the tests ask first,
 * call Frame and then look. SceneProbe components in the fixture scenes and a scene-loaded
 * listener write into one shared journal, which makes the order of wake, notice, start and destroy
 * visible as a plain list of strings. Take() empties that journal between steps, so each expected
 * list holds only what happened since the last call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../resources/FixtureRoot.h"
#include "engine/core/Archive.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/scenes/SceneManager.h"

namespace wob::test {

// Notes its lifecycle as "tag:Step" and may ask for a scene when it wakes.
class SceneProbe final : public Component {
    WOB_COMPONENT(SceneProbe)
public:
    std::string tag;
    Ref<GameObject> peer;
    std::string requestOnAwake;
    // Shared by every probe and by the fixture's listener, and kept for the whole process. The
    // fixture clears it before each test.
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    void Serialize(Archive& ar) override {
        ar.Field("tag", tag);
        ar.Field("peer", peer);
        ar.Field("requestOnAwake", requestOnAwake);
    }
    void Awake() override {
        Note("Awake");
        // Additive, so the scene that asks stays loaded. The call comes while that scene is itself
        // being loaded, which is the case of a request made in the middle of running the queue.
        if (!requestOnAwake.empty()) SceneManager::LoadScene(requestOnAwake, LoadSceneMode::Additive);
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* step) { Journal().push_back(tag + ":" + step); }
};
WOB_REGISTER(SceneProbe);

namespace {

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is static and outlives a test, so entries left by the one before would
        // otherwise appear in the first list.
        SceneProbe::Journal().clear();
        Log::Clear();
        // The notice goes into the same journal as the probes' steps, as "single:" or "additive:"
        // and the scene name, so its place among them can be checked.
        listener_ = SceneManager::AddSceneLoadedListener([](const SceneInfo& s, LoadSceneMode mode) {
            SceneProbe::Journal().push_back(std::string(mode == LoadSceneMode::Single ? "single:" : "additive:") + s.name);
        });
    }
    std::vector<std::string> Loaded() const {
        std::vector<std::string> names;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) names.push_back(SceneManager::GetSceneAt(i).name);
        return names;
    }
    static std::vector<std::string> Take() {
        std::vector<std::string> j;
        // Swapping with an empty list returns the entries and clears the journal in one step.
        j.swap(SceneProbe::Journal());
        return j;
    }
    // Declared before the engine, so the content folder exists when the engine is built and is
    // still there when the engine is destroyed, as members go in reverse order.
    FixtureRoot root_;
    Engine engine_;
    SceneListenerId listener_;
};

using Strings = std::vector<std::string>;

TEST_F(Scenes, ALoadHappensAtTheEndOfTheFrameThenTheNoticeThenStart) {
    // The returned operation is the caller's view of a queued request: isDone stays false until
    // the request has run, and failed then tells how it ended.
    auto op = SceneManager::LoadSceneAsync("Gameplay");
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::sceneCount(), 0) << "nothing happens before the frame ends";
    engine_.Frame(1 / 60.f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(Loaded(), Strings{"Gameplay"});
    SceneInfo active = SceneManager::GetActiveScene();
    EXPECT_EQ(active.name, "Gameplay");
    // The index is the zero-based place in the build list, which is Main, Gameplay, Home, Result.
    EXPECT_EQ(active.buildIndex, 1);
    EXPECT_TRUE(active.isLoaded());
    // Every object of the scene wakes before the notice; they start in the next frame.
    EXPECT_EQ(Take(), (Strings{"controller:Awake", "controller:OnEnable", "camera:Awake", "camera:OnEnable",
                               "single:Gameplay"}));
    engine_.Frame(1 / 60.f);
    EXPECT_EQ(Take(), (Strings{"controller:Start", "camera:Start"}));

    // A reference across two root objects of the same file resolves.
    auto* controller = GameObject::Find("Controller")->GetComponent<SceneProbe>();
    ASSERT_TRUE(controller->peer);
    EXPECT_EQ(controller->peer->Name(), "Camera");
    EXPECT_EQ(controller->gameObject().GetScene(), active.Get());
}

TEST_F(Scenes, AdditiveLoadsAndUnloadsRunInRequestOrder) {
    SceneManager::LoadScene("Gameplay");
    engine_.Frame(1 / 60.f);
    Take();

    SceneManager::UnloadSceneAsync("Home");  // before its load: finds nothing yet
    SceneManager::LoadScene("Home", LoadSceneMode::Additive);
    SceneManager::LoadScene("Result", LoadSceneMode::Additive);
    engine_.Frame(1 / 60.f);
    EXPECT_EQ(Loaded(), (Strings{"Gameplay", "Home", "Result"}));
    EXPECT_TRUE(Log::Contains("no loaded scene named \"Home\" to unload", LogLevel::Info));
    EXPECT_EQ(SceneManager::GetSceneAt(2).buildIndex, 3);
    // An index past the last scene gives an invalid SceneInfo instead of an error.
    EXPECT_FALSE(SceneManager::GetSceneAt(3).IsValid());
    Take();

    // Held so that the two scenes named Home can be told apart after one of them is unloaded.
    SceneInfo home = SceneManager::GetSceneAt(1);
    SceneManager::LoadScene("Home", LoadSceneMode::Additive);  // a second copy
    SceneManager::UnloadSceneAsync("Home");                    // takes the first one
    engine_.Frame(1 / 60.f);
    // The second Home is added at the end, giving Gameplay, Home, Result, Home. The unload then
    // removes the first match at index 1.
    EXPECT_EQ(Loaded(), (Strings{"Gameplay", "Result", "Home"}));
    EXPECT_FALSE(home.isLoaded());
    // Last frame's scenes start during the frame; the requests run at its end, in order.
    EXPECT_EQ(Take(), (Strings{"home:Start", "result:Start", "home:Awake", "home:OnEnable", "additive:Home",
                               "home:OnDestroy"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Gameplay") << "the first loaded scene stays active";
}

TEST_F(Scenes, ASingleLoadReplacesEverySceneButKeepsPersistentObjects) {
    SceneManager::LoadScene("Gameplay");
    SceneManager::LoadScene("Home", LoadSceneMode::Additive);
    engine_.Frame(1 / 60.f);
    SceneInfo oldGameplay = SceneManager::GetSceneAt(0);
    GameObject* keeper = GameObject::Create("Keeper");
    keeper->AddComponent<SceneProbe>()->tag = "keeper";
    // Moves the keeper to the persistent scene, which a single load leaves alone. Loaded() does
    // not list that scene, so the count below is still one.
    Object::DontDestroyOnLoad(keeper);
    Ref<GameObject> keeperRef(keeper);
    Ref<GameObject> oldController(GameObject::Find("Controller"));
    // Drops the entries made so far, including the keeper's own wake, so that only its Start
    // appears in the list below.
    Take();

    // What the result screen's replay does: reload the run, then close the screen.
    SceneManager::LoadSceneAsync("Gameplay", LoadSceneMode::Single);
    // By the time this runs, the single load ahead of it has already removed Home, so it finds
    // nothing and leaves a notice at Info level.
    SceneManager::UnloadSceneAsync("Home");
    engine_.Frame(1 / 60.f);
    EXPECT_EQ(Loaded(), Strings{"Gameplay"});
    EXPECT_FALSE(oldGameplay.isLoaded());
    // A reloaded scene has the same name but a new handle, so an old SceneInfo does not come to
    // life again.
    EXPECT_NE(SceneManager::GetActiveScene().handle, oldGameplay.handle);
    EXPECT_FALSE(oldController) << "objects of unloaded scenes are gone";
    ASSERT_TRUE(keeperRef);
    EXPECT_TRUE(keeperRef->GetScene()->IsPersistent());
    const Strings j = Take();
    // The old scenes go before the new one wakes.
    EXPECT_EQ(j, (Strings{"controller:Start", "camera:Start", "home:Start", "keeper:Start", "controller:OnDestroy",
                          "camera:OnDestroy", "home:OnDestroy", "controller:Awake", "controller:OnEnable",
                          "camera:Awake", "camera:OnEnable", "single:Gameplay"}));
    EXPECT_TRUE(Log::Contains("no loaded scene named \"Home\" to unload", LogLevel::Info));
}

TEST_F(Scenes, UnknownOrBadScenesChangeNothing) {
    SceneManager::LoadScene("Gameplay");
    engine_.Frame(1 / 60.f);
    SceneInfo gameplay = SceneManager::GetActiveScene();
    // Each row pairs a requested name with a part of the message it must leave in the log.
    struct Case {
        const char* name;
        const char* logged;
    } cases[] = {
        {"Nowhere", "no scene named \"Nowhere\""},
        {"../Gameplay", "cannot load scene \"../Gameplay\""},
        {"scenes/Gameplay", "a scene name has no folders"},
        {"Broken", "is not valid JSON"},
        {"Hollow", "is not a scene: it needs an \"objects\" list"},
    };
    for (const Case& c : cases) {
        Log::Clear();
        // Single is the mode that would clear the other scenes. Gameplay staying loaded shows that
        // the new scene is read and checked before an old one goes.
        auto op = SceneManager::LoadSceneAsync(c.name, LoadSceneMode::Single);
        engine_.Frame(1 / 60.f);
        EXPECT_TRUE(op->isDone) << c.name;
        EXPECT_TRUE(op->failed) << c.name;
        EXPECT_TRUE(Log::Contains(c.logged, LogLevel::Error) || Log::Contains(c.logged, LogLevel::Warning)) << c.name;
        EXPECT_EQ(Loaded(), Strings{"Gameplay"}) << c.name << ": a failed single load unloads nothing";
        EXPECT_TRUE(gameplay.isLoaded()) << c.name;
    }
    Log::Clear();
    SceneManager::LoadScene("Renamed", LoadSceneMode::Additive);
    engine_.Frame(1 / 60.f);
    // The file name decides what the scene is called, and a different name inside the file only
    // earns a warning.
    EXPECT_EQ(Loaded(), (Strings{"Gameplay", "Renamed"}));
    EXPECT_TRUE(Log::Contains("calls itself \"Other\"", LogLevel::Warning));
}

TEST_F(Scenes, RequestsMadeWhileLoadingWaitForTheNextFrame) {
    // The opener object in this scene asks for Result as it wakes. That request is not run in the
    // same pass but at the end of the next frame.
    SceneManager::LoadScene("Extra");
    engine_.Frame(1 / 60.f);
    EXPECT_EQ(Loaded(), Strings{"Extra"});
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, -1) << "not on the build list";
    // A template placed in the scene wakes with it.
    EXPECT_EQ(Take(), (Strings{"opener:Awake", "opener:OnEnable", "prop:Awake", "prop:OnEnable", "single:Extra"}));
    engine_.Frame(1 / 60.f);
    EXPECT_EQ(Loaded(), (Strings{"Extra", "Result"}));
}

TEST_F(Scenes, ListenersBuildIndicesAndTheBootScene) {
    SceneManager::RemoveSceneLoadedListener(listener_);
    // An exception from a listener is caught and logged with the scene's name, and the scene stays
    // loaded.
    const SceneListenerId throwing = SceneManager::AddSceneLoadedListener([](const SceneInfo&, LoadSceneMode) {
        throw std::runtime_error("listener trouble");
    });
    EXPECT_EQ(SceneManager::BuildList(), (Strings{"Main", "Gameplay", "Home", "Result"}));
    EXPECT_EQ(SceneManager::BuildIndexOf("Home"), 2);
    SceneManager::LoadScene(2);
    // A bad index is reported at once, before any frame runs, and does not disturb the request for
    // index 2 queued ahead of it.
    SceneManager::LoadScene(99);
    EXPECT_TRUE(Log::Contains("no scene has build index 99", LogLevel::Error));
    engine_.Frame(1 / 60.f);
    EXPECT_EQ(Loaded(), Strings{"Home"});
    EXPECT_TRUE(Log::Contains("a scene-loaded listener failed for Home: listener trouble", LogLevel::Error));
    EXPECT_EQ(Take(), (Strings{"home:Awake", "home:OnEnable"})) << "the removed listener heard nothing";
    SceneManager::RemoveSceneLoadedListener(throwing);

    EXPECT_EQ(SceneManager::BootScene(), "Gameplay");
    root_.Dir().Write("content/scenes/Boot.json", R"({"firstScene": "Home"})");
    // The second call sees the Boot.json written just before it, so the answer is not kept from
    // the first call.
    EXPECT_EQ(SceneManager::BootScene(), "Home");
    EXPECT_TRUE(SceneManager::Exists("Home"));
    EXPECT_FALSE(SceneManager::Exists("Nowhere"));
}

}  // namespace
}  // namespace wob::test
