// Screen navigation, the loading overlay (the shipped "LoadingPanel" template), the boot
// object, and level look-up by number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

#include "app/AssetManager.h"
#include "app/DontDestroy.h"
#include "foundation/EventManager.h"
#include "app/GameManager.h"
#include "app/SceneMaster.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/Profile.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

// A content root of its own: the real overlay template and boot scene, small stand-in screens.
class SceneMasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Use(nullptr);
        // The process id and the test's name keep the folders of tests running side by side apart.
        root = fs::temp_directory_path() / ("wob-scenes-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same id may have left.
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "Levels");
        fs::copy_file(fs::path(WOB_CONTENT_DIR) / "LoadingPanel.json", root / "LoadingPanel.json");
        // Each file holds one scene with one object, for instance a scene "Home" with the object
        // "Home root", which is enough to see what is loaded.
        for (const char* name : {"Gameplay", "Home", "Result", "Shop"})
            std::ofstream(root / "scenes" / (std::string(name) + ".json"))
                << R"({"name":")" << name << R"(","objects":[{"name":")" << name << R"( root"}]})";
        // Templates cached from an earlier root would otherwise be served in place of this
        // folder's files.
        Resources::UnloadAll();
        Resources::SetRoot(root);
        Log::Clear();
        // Comes after the root and the store are set, so that whatever the engine loads or reads
        // comes from this test.
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        engine.reset();
        Resources::UnloadAll();
        // The banner test changes these two static values, and they would carry over into later
        // tests.
        Screen::width = 540;
        Screen::dpi = 160.0f;
        fs::remove_all(root);
    }

    // Gives the names in the SceneManager's order and keeps duplicates, so a screen opened twice
    // is listed twice.
    std::vector<std::string> Loaded() const {
        std::vector<std::string> names;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) names.push_back(SceneManager::GetSceneAt(i).name);
        return names;
    }
    // The default frame of 0.02 s is as long as one physics step, so frames and steps count alike:
    // 50 frames make a second.
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }

    fs::path root;
    std::unique_ptr<Engine> engine;
};

TEST_F(SceneMasterTest, ScreensOpenOverTheRunAndEveryWayBackReloadsItAlone) {
    SceneMaster* nav = SceneMaster::Instance();
    // Navigation calls are requests that the next Frame carries out, so each group of them is
    // followed by Frames(1) before the scenes are checked.
    nav->ReloadScene(SceneID::Gameplay);
    Frames(1);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Gameplay"});

    nav->OpenScene(SceneID::Home);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Gameplay"}) << "nothing happens before the end of the frame";
    Frames(1);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay", "Home"}));
    nav->CloseScene(SceneID::Home);
    nav->CloseScene(SceneID::Shop);  // not loaded: nothing
    Frames(1);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Gameplay"});

    // No test for a screen already open: each open adds one, and a close removes them all.
    nav->OpenScene(SceneID::Result);
    nav->OpenScene(SceneID::Result);
    Frames(1);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay", "Result", "Result"}));
    nav->CloseScene(SceneID::Result);
    Frames(1);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Gameplay"});

    // Replay from an open screen: reload the run, then close the screen.
    Profile* profile = Profile::Instance();
    nav->OpenScene(SceneID::Result);
    Frames(1);
    // The handle reads null once its object is destroyed, so it can show afterwards whether the
    // overlay survived the reload.
    Ref<GameObject> overlay = &nav->loadingPanel->gameObject();
    // Both requests fall in the same frame, and together they must leave the run as the one scene
    // loaded, with the same navigator and profile objects as before.
    nav->ReloadScene(SceneID::Gameplay);
    nav->CloseScene(SceneID::Result);
    Frames(1);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Gameplay"});
    EXPECT_EQ(SceneMaster::Instance(), nav);
    EXPECT_EQ(Profile::Instance(), profile);
    EXPECT_NE(overlay.Get(), nullptr) << "the overlay outlives the reload";
}

TEST_F(SceneMasterTest, OverlayComesFromTheTemplateAndSurvivesSceneChanges) {
    SceneMaster* nav = SceneMaster::Instance();
    LoadingPanel* panel = nav->loadingPanel.Get();
    ASSERT_NE(panel, nullptr);
    // The assertions end the test here if the template lost a part, since the lines below reach
    // through these references.
    ASSERT_NE(panel->fadeGroup.Get(), nullptr);
    ASSERT_NE(panel->loadingObject.Get(), nullptr);
    ASSERT_NE(panel->shieldObject.Get(), nullptr);
    ASSERT_NE(panel->bannerShield.Get(), nullptr);
    // The persistent scene is what lets the overlay outlive a reload.
    EXPECT_TRUE(panel->gameObject().GetScene()->IsPersistent());
    EXPECT_FALSE(panel->loadingObject->ActiveSelf()) << "as the template made it until first shown";
    EXPECT_FALSE(panel->shieldObject->ActiveSelf());
}

TEST_F(SceneMasterTest, ShieldShowsForItsTimeOfPhysicsStepsThenHides) {
    SceneMaster* nav = SceneMaster::Instance();
    LoadingPanel* panel = nav->loadingPanel.Get();
    ASSERT_NE(panel, nullptr);
    // The second argument picks what is shown: true the shield alone, false the loading object.
    nav->ShowLoading(1.5f, true);
    EXPECT_TRUE(panel->shieldObject->ActiveSelf());
    EXPECT_FALSE(panel->loadingObject->ActiveSelf());
    Frames(72);  // 1.44 s, one 0.02 s step per frame
    EXPECT_TRUE(panel->shieldObject->ActiveSelf());
    // Now 78 frames, or 1.56 s, have passed, just over the 1.5 s asked for.
    Frames(6);
    EXPECT_FALSE(panel->shieldObject->ActiveSelf());
    EXPECT_FALSE(panel->loadingObject->ActiveSelf());
    // The end of the count hides the two children but leaves the root active and opaque; fading
    // and deactivating the root is HideLoading's work.
    EXPECT_TRUE(panel->gameObject().ActiveSelf()) << "the root stays, at the alpha it has";
    EXPECT_FLOAT_EQ(panel->fadeGroup->alpha, 1.0f);

    // Paused game time still counts: the countdown follows physics steps, which stop at 0.
    nav->ShowLoading(0.1f, false);
    Time::SetTimeScale(0.0f);
    // These 20 frames are 0.4 s, four times the 0.1 s asked for, yet the loading object still
    // shows: at time scale 0 no physics steps run and the count stands still.
    Frames(20);
    EXPECT_TRUE(panel->loadingObject->ActiveSelf());
    Time::SetTimeScale(1.0f);
    // With steps running again, 8 of them make 0.16 s, enough for the whole 0.1 s.
    Frames(8);
    EXPECT_FALSE(panel->loadingObject->ActiveSelf());
}

TEST_F(SceneMasterTest, ShowingAgainRestartsTheCountAndStopsAFadeOut) {
    SceneMaster* nav = SceneMaster::Instance();
    LoadingPanel* panel = nav->loadingPanel.Get();
    ASSERT_NE(panel, nullptr);
    nav->ShowLoading(1.0f, false);
    Frames(40);  // 0.8 s
    // Starts the fade at 0.8 s, before the count has run out. Five frames later the alpha lies
    // strictly between 1 and 0, which shows the fade is under way.
    nav->HideLoading();
    Frames(5);
    EXPECT_LT(panel->fadeGroup->alpha, 1.0f);
    EXPECT_GT(panel->fadeGroup->alpha, 0.0f);

    nav->ShowLoading(1.0f, false);
    EXPECT_FLOAT_EQ(panel->fadeGroup->alpha, 1.0f);
    // 45 frames are 0.9 s. The first count had 0.2 s left when the fade began, so if it were still
    // running it would have hidden the loading object by now.
    Frames(45);  // past the first count's end and past the fade's length
    EXPECT_TRUE(panel->gameObject().ActiveSelf()) << "the stopped fade never completes";
    EXPECT_FLOAT_EQ(panel->fadeGroup->alpha, 1.0f);
    EXPECT_TRUE(panel->loadingObject->ActiveSelf()) << "the count started again from 1 s";
    // 55 frames since the second call make 1.1 s, past the new count of 1 s.
    Frames(10);
    EXPECT_FALSE(panel->loadingObject->ActiveSelf());
}

TEST_F(SceneMasterTest, HideFadesOutThenDeactivatesTheOverlay) {
    SceneMaster* nav = SceneMaster::Instance();
    LoadingPanel* panel = nav->loadingPanel.Get();
    ASSERT_NE(panel, nullptr);
    // The count of 5 s is far longer than the test, so what hides the overlay here is the fade and
    // not the count.
    nav->ShowLoading(5.0f, false);
    nav->HideLoading();
    Frames(5);  // 0.1 s
    EXPECT_TRUE(panel->gameObject().ActiveSelf());
    // 15 frames in all, 0.3 s. The fade must still be running after 0.1 s and be done by now, with
    // the root itself deactivated.
    Frames(10);
    EXPECT_FALSE(panel->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(panel->fadeGroup->alpha, 0.0f);
    // A later show brings it back.
    nav->ShowLoading(1.0f, true);
    EXPECT_TRUE(panel->gameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(panel->fadeGroup->alpha, 1.0f);
}

TEST_F(SceneMasterTest, BannerStripHeightFollowsTheScreenWidthInDensityUnits) {
    SceneMaster* nav = SceneMaster::Instance();
    RectTransform* strip = nav->loadingPanel->bannerShield.Get();
    ASSERT_NE(strip, nullptr);
    struct Case {
        int widthPx;
        float dpi;
        float height;
    };
    // The width in units is pixels * 160 / dpi. Up to 720 units the strip is 50 units high, above
    // that 90, then scaled back to pixels. 1440 px at 320 dpi is 720 units, so 50 * 2 = 100; 1442
    // px is 721 units, so 90 * 2 = 180. A dpi of 0 counts as 160.
    for (Case c : {Case{720, 160, 50}, Case{721, 160, 90}, Case{1440, 320, 100}, Case{1442, 320, 180},
                   Case{1080, 480, 150}, Case{721, 0, 90}}) {
        Screen::width = c.widthPx;
        Screen::dpi = c.dpi;
        // Resetting the height to 1 keeps a result of the previous case from passing for this one,
        // and 12 shows that the width is left alone.
        strip->sizeDelta = {12.0f, 1.0f};
        nav->ShowBannerShield();
        EXPECT_FLOAT_EQ(strip->sizeDelta.y, c.height) << c.widthPx << " px at " << c.dpi << " dpi";
        EXPECT_FLOAT_EQ(strip->sizeDelta.x, 12.0f) << "the width is kept";
        EXPECT_TRUE(strip->gameObject().ActiveSelf());
    }
}

TEST_F(SceneMasterTest, WithoutTheOverlayTemplateEveryOverlayCallReturns) {
    // The file must go before the first Instance() call, as that is when the template is looked
    // up.
    fs::remove(root / "LoadingPanel.json");
    SceneMaster* nav = SceneMaster::Instance();
    EXPECT_EQ(nav->loadingPanel.Get(), nullptr);
    EXPECT_TRUE(Log::Contains("no \"LoadingPanel\" template", LogLevel::Warning));
    // loadingPanel is null from here on, so each of these calls has to return without touching it.
    nav->ShowLoading(1.0f, true);
    nav->HideLoading();
    nav->ShowBannerShield();
    Frames(3);
    nav->OpenScene(SceneID::Home);
    Frames(1);
    EXPECT_EQ(Loaded().back(), "Home") << "navigation does not need the overlay";
}

TEST_F(SceneMasterTest, BootObjectAsksForSixtyFramesAndStays) {
    // Starts from another rate, so the 60 can only come from the GameManager. It acts as soon as
    // it is added, with no frame run.
    Application::SetTargetFrameRate(30);
    GameObject* boot = GameObject::Create("GameManager");
    boot->AddComponent<GameManager>();
    EXPECT_EQ(Application::targetFrameRate(), 60);
    GameObject* marker = GameObject::Create("Keep");
    marker->AddComponent<DontDestroy>();
    EXPECT_FALSE(marker->GetScene()->IsPersistent()) << "DontDestroy acts when it starts";
    Frames(1);
    EXPECT_TRUE(marker->GetScene()->IsPersistent());
    SceneManager::LoadScene("Gameplay");
    Frames(1);
    Ref<GameObject> kept = boot;
    EXPECT_NE(kept.Get(), nullptr);
    EXPECT_TRUE(boot->GetScene()->IsPersistent());
}

TEST_F(SceneMasterTest, LevelTemplatesByNumberWrapAfterTheLastLevel) {
    struct Case {
        int level;
        int wrapped;
    };
    // Positive levels wrap into 1 to 110: 111 gives 1, and 220 gives 110, not 0. Zero and negative
    // levels keep their sign and the remainder, so -200 gives -90.
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{110, 110}, Case{111, 1}, Case{112, 2}, Case{220, 110},
                   Case{221, 1}, Case{0, 0}, Case{-5, -5}, Case{-200, -90}})
        EXPECT_EQ(AssetManager::WrapLevel(c.level), c.wrapped) << c.level;
    // Subtracting 1 from the lowest int would overflow. Its size, 2147483648, is 110 * 19522578 +
    // 68, hence -68.
    EXPECT_EQ(AssetManager::WrapLevel(std::numeric_limits<int>::min()), -68) << "no overflow at the lowest level";

    // Only levels 2 and 110 exist here, and their inner names differ from the file names, so
    // Name() proves which file was read.
    std::ofstream(root / "Levels" / "Level2.json") << R"({"name":"Level two"})";
    std::ofstream(root / "Levels" / "Level110.json") << R"({"name":"Level last"})";
    Profile* profile = Profile::Instance();
    AssetManager* assets = AssetManager::Instance();
    // GetLevel() reads the profile's level at each call and wraps it: 112 leads to level 2, and
    // 220 below to level 110.
    profile->data.level = 112;
    ASSERT_NE(assets->GetLevel(), nullptr);
    EXPECT_EQ(assets->GetLevel()->Name(), "Level two");
    profile->data.level = 220;
    ASSERT_NE(assets->GetLevel(), nullptr);
    EXPECT_EQ(assets->GetLevel()->Name(), "Level last");
    EXPECT_EQ(assets->GetLevel(112), nullptr) << "the numbered form does not wrap";
    EXPECT_EQ(assets->GetLevel(2)->Name(), "Level two");
    // Level 3 needs no wrapping and has no file, so the result is null and the log names the path
    // that was tried.
    profile->data.level = 3;
    EXPECT_EQ(assets->GetLevel(), nullptr);
    EXPECT_TRUE(Log::Contains("Levels/Level3"));
}

TEST_F(SceneMasterTest, OnlyTheLastFewLevelTemplatesStayLoaded) {
    for (int n = 1; n <= 8; ++n)
        std::ofstream(root / "Levels" / ("Level" + std::to_string(n) + ".json"))
            << R"({"name":"Level )" << n << R"(","children":[{"name":"Road"}]})";
    AssetManager* assets = AssetManager::Instance();
    // These handles don't keep a template alive; each turns false once its level is unloaded.
    // Index n - 1 holds level n.
    std::vector<Ref<GameObject>> templates;
    for (int n = 1; n <= 8; ++n) templates.emplace_back(assets->GetLevel(n));
    size_t alive = 0;
    for (const auto& t : templates) alive += t ? 1 : 0;
    EXPECT_EQ(alive, AssetManager::LEVEL_CACHE_SIZE);
    EXPECT_TRUE(templates[7] && templates[6] && templates[5]) << "the most recent ones are kept";
    // A kept level comes back as the same template and counts as recent again.
    EXPECT_EQ(assets->GetLevel(6), templates[5].Get());
    // After 8, 7, 6 the request for 6 makes the order 6, 8, 7. Loading 1 then drops 7, and loading
    // 2 drops 8, while 6 stays.
    assets->GetLevel(1);
    assets->GetLevel(2);
    EXPECT_TRUE(templates[5]) << "level 6 was asked for again, so 8 went first";
    EXPECT_FALSE(templates[7]);
    ASSERT_NE(assets->GetLevel(8), nullptr) << "an unloaded level loads again";
    EXPECT_EQ(assets->GetLevel(8)->Name(), "Level 8");
}

TEST_F(SceneMasterTest, ALevelAskingForTooMuchRoadIsRefusedByFileAndTheNearestLevelPlays) {
    std::ofstream(root / "Levels" / "Level1.json")
        << R"({"name":"Level 1","components":[{"type":"Level"}]})";
    // 84 bytes of level asking for a road a billion units long.
    std::ofstream(root / "Levels" / "Level2.json")
        << R"({"components":[{"type":"Level"}],"children":[{"components":[{"type":"GroupPath","points":[[0,0,0],[0,0,1e9]]}]}]})";
    // -1 is no level, so the check for 1 below shows that the call itself filled it in.
    int played = -1;
    // Level 2 is asked for but refused while loading, so the search moves to level 1 and reports
    // the number it settled on.
    GameObject* found = AssetManager::Instance()->GetPlayableLevel(2, played);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(played, 1);
    EXPECT_TRUE(Log::Contains((root / "Levels" / "Level2.json").string() + " asks for more than a level may build",
                              LogLevel::Error));
}

}  // namespace
}  // namespace wob
