// The shipped scenes and levels load cleanly, and the run scene holds what a run needs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/FirstLaunch.h"
#include "app/AssetManager.h"
#include "app/DontDestroy.h"
#include "foundation/EventManager.h"
#include "app/SceneMaster.h"
#include "app/SoundControl.h"
#include "app/SoundManager.h"
#include "app/SoundToggles.h"
#include "app/home/HomeScene.h"
#include "blob/body/Blob.h"
#include "blob/body/BlobMuscle.h"
#include "blob/element/Element.h"
#include "blob/pool/CoolPool.h"
#include "engine/core/Engine.h"
#include "engine/device/Language.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "blob/body/BlobRenderer.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/Profile.h"
#include "progress/ShopManager.h"
#include "progress/UserSettings.h"
#include "progress/result/ResultScene.h"
#include "run/controller/Character.h"
#include "run/controller/Gameplay.h"
#include "run/finish/FinishStage.h"
#include "run/track/AirLine.h"
#include "run/track/GroupPath.h"
#include "run/track/Level.h"
#include "run/track/SampledRoads.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

// Gives each test a first launch with its own engine, plus helpers to run frames, list the loaded
// scenes and collect unexpected log lines. Tests load a scene, run a few frames so that it comes
// up, and then look objects up by name or through the live Gameplay instance.
class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store, data folder and content root must be in place before the engine exists,
        // because the game's services start from them.
        dataDir = test::StartFromFirstLaunch("content");
        Log::Clear();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        // The engine goes first: the next call takes away the store and the data folder that its
        // services use.
        engine.reset();
        test::EndFirstLaunch(dataDir);
    }

    // Warnings and errors, less the services' own notes about first starts and state changes.
    static std::vector<std::string> Complaints() {
        std::vector<std::string> out;
        for (const LogEntry& e : Log::Entries()) {
            // Warnings and errors are what remains once the Info entries are passed over.
            if (e.level == LogLevel::Info) continue;
            const std::string& m = e.message;
            // The first two notes must match in full. The third is a prefix test, as rfind limited
            // to position 0 can match only at the start, so the same words later in a message
            // still count as a complaint.
            if (m == "Init game data!" || m == "Init shop data!" || m.rfind("Change state to:", 0) == 0) continue;
            out.push_back(m);
        }
        return out;
    }
    void Frames(int n) {
        // Fixed steps of a sixtieth of a second make runs repeatable and independent of real time:
        // 180 frames stand for three seconds.
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60.0f);
    }
    std::vector<std::string> Loaded() const {
        // Names keep the scene manager's order, and the tests compare whole lists, so a scene too
        // many or a swapped pair fails as well.
        std::vector<std::string> names;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) names.push_back(SceneManager::GetSceneAt(i).name);
        return names;
    }

    fs::path dataDir;
    // Held by pointer so that TearDown can end the engine before the launch set-up is undone.
    std::unique_ptr<Engine> engine;
};

TEST_F(ContentTest, EveryScreenOfTheBuildListLoadsWithoutAComplaint) {
    for (const char* name : {"Gameplay", "Home", "Result"}) {
        SCOPED_TRACE(name);
        // Cleared for each screen, so a complaint is reported under the screen that caused it.
        Log::Clear();
        SceneManager::LoadScene(name);
        Frames(3);
        EXPECT_EQ(Complaints(), std::vector<std::string>{});
    }
    const std::vector<std::string> builds = SceneManager::BuildList();
    for (const char* name : {"Gameplay", "Home", "Result"})
        EXPECT_NE(std::find(builds.begin(), builds.end(), name), builds.end()) << name;
}

TEST_F(ContentTest, All110LevelsLoadCleanlyAndTogetherTurnFlyAndUseEveryElementKindAndBothFinishes) {
    std::set<std::string> kinds, finishes;
    int turning = 0, flying = 0;
    // Each level is checked alone, while the kinds, finishes and counts gathered on the way are
    // judged after the loop, since no single level has to hold them all.
    for (int n = 1; n <= AssetManager::LEVEL_COUNT; ++n) {
        SCOPED_TRACE(n);
        Log::Clear();
        GameObject* level = Resources::LoadTemplate("Levels/Level" + std::to_string(n));
        // A missing template ends the whole test here, so the totals below are judged only when
        // every level was read.
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(Complaints(), std::vector<std::string>{});
        const Level* track = level->GetComponent<Level>();
        ASSERT_NE(track, nullptr);
        EXPECT_TRUE(Resources::Exists(track->finishTemplate)) << track->finishTemplate;
        finishes.insert(track->finishTemplate);
        const auto roads = level->GetComponentsInChildren<RoadCreator::GroupPath>(true);
        ASSERT_FALSE(roads.empty());
        for (auto* road : roads) {
            const auto& p = road->points;
            // Two successive segments need three points, hence the start at 2. The cross product's
            // length is the product of the segment lengths and the sine of the bend: zero on a
            // straight road, about 17 for two segments of length 10 meeting at 10 degrees.
            for (size_t i = 2; i < p.size(); ++i)
                if (Vector3::Cross(p[i - 1] - p[i - 2], p[i] - p[i - 1]).Magnitude() > 1.0f) {
                    // Counts roads, not levels: a level with three bent roads adds three, and the
                    // break keeps one road from counting twice.
                    ++turning;
                    break;
                }
        }
        // Counts a level once, however many air lines it has.
        if (!level->GetComponentsInChildren<AirLine>(true).empty()) ++flying;
        for (auto* element : level->GetComponentsInChildren<Element>(true))
            if (std::string(element->TypeName()) != "GroupElement") kinds.insert(element->TypeName());
    }
    EXPECT_GT(turning, 30) << "most roads turn";
    EXPECT_GT(flying, 5) << "some levels fly between the road and the finish";
    // Compared as whole sets, so a third finish template in any level fails too.
    EXPECT_EQ(finishes, (std::set<std::string>{"FinishLine", "FinishGates"})) << "both finishes are played";
    // Every kind of the road; gates and balloons come with the finishes.
    const std::set<std::string> all = {"MaterialObstacle", "BlockObstacle", "BoxObstacle", "BreakObstacle",
                                       "CubeObstacle",     "PatrolObstacle", "SpinObstacle", "SimpleObstacle",
                                       "CoinElement",      "KeyElement",     "BlobElement",  "Kicker",
                                       "MegaKicker",       "Springs",        "SpeedUp"};
    // Only looks for absent kinds; a kind used by a level but not listed above goes unnoticed and
    // has to be added by hand.
    for (const std::string& kind : all) EXPECT_TRUE(kinds.count(kind)) << kind << " is in no level";
}

TEST_F(ContentTest, TheRunSceneHoldsTheRunnerTheBlobTheFinishAndItsInterface) {
    // Set before the scene loads, because the run builds its level from the profile; the \"Level2
    // (Clone)\" name below depends on it.
    Profile::Instance()->SetLevel(2);
    SceneManager::LoadScene("Gameplay");
    Frames(2);
    Gameplay* run = Gameplay::Instance();
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->GetCamera(), nullptr);
    EXPECT_EQ(Camera::Main(), run->GetCamera());
    ASSERT_NE(run->cameraController.Get(), nullptr);

    Character* runner = run->GetCharacter();
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(runner->Head(), nullptr);
    ASSERT_NE(runner->FlowCamera(), nullptr);
    Blob* blob = runner->GetBlob();
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->blobMuscles.size(), 6u);
    EXPECT_NE(blob->explodeFX.Get(), nullptr);
    EXPECT_NE(blob->splatFX.Get(), nullptr);

    // The profile's level, with the finish of the template appended after its parts.
    Level* level = run->GetLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->gameObject().Name(), "Level2 (Clone)");
    // At least one part of the level's own and the finish appended behind it.
    ASSERT_GE(level->levelParts.size(), 2u);
    EXPECT_STREQ(level->levelParts.back()->TypeName(), "FinishLinePlus");
    EXPECT_GT(level->Length(), 200.0f);

    FinishStage* stage = run->GetFinishStage();
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(stage->FinishCamera(), nullptr);
    // The finish camera exists from the start but stays off, so that the run's camera remains the
    // main one.
    EXPECT_FALSE(stage->FinishCamera()->Enabled());
    EXPECT_NE(stage->XText(), nullptr);

    EXPECT_EQ(run->levelProgressText->text, "2");
    ASSERT_NE(run->progressArrow.Get(), nullptr);
    ASSERT_NE(run->keyGroup.Get(), nullptr);
    EXPECT_EQ(run->keyGroup->transform().ChildCount(), 4);
    // Two toggle images share four pictures. The first image shows picture 0 when its sound is on
    // and picture 1 when it is off, as the pause panel test checks.
    ASSERT_EQ(run->musicSFX.size(), 2u);
    ASSERT_EQ(run->sfxMusic.size(), 4u);
    for (const auto& picture : run->sfxMusic) EXPECT_NE(picture, nullptr);
    ASSERT_NE(run->panelPause.Get(), nullptr);
    ASSERT_NE(run->buttonPause.Get(), nullptr);
    // Hidden until the run starts; the same button is expected to be active after the start
    // control below.
    EXPECT_FALSE(run->buttonPause->ActiveSelf());
    ASSERT_NE(SoundControl::Instance.Get(), nullptr);

    // The home screen is up over the run, with the level it is about to play.
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay", "Home"}));
    HomeScene* home = FindObjectOfType<HomeScene>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->levelText->text, "LEVEL 2");

    // The start control sets the run off and takes the home screen away.
    GameObject* start = GameObject::Find("StartControl");
    ASSERT_NE(start, nullptr);
    // Calls the button's handlers directly, without the event system, so this says nothing about
    // whether a tap would reach it. The test with real taps covers that.
    start->GetComponent<Button>()->onClick.Invoke();
    Frames(1);
    EXPECT_TRUE(run->IsPlaying());
    EXPECT_TRUE(run->buttonPause->ActiveSelf());
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Gameplay"});
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

// Steered to either edge, the blob stays whole in the picture and both road edges beside it
// show, from a tall 9:21 phone to a 16:9 landscape window.
TEST_F(ContentTest, TheChaseCameraFramesTheRoadAndTheBlobAtEveryWindowShape) {
    SceneManager::LoadScene("Gameplay");
    Frames(2);
    Gameplay* run = Gameplay::Instance();
    ASSERT_NE(run, nullptr);
    GameObject::Find("StartControl")->GetComponent<Button>()->onClick.Invoke();
    Frames(1);
    Camera* camera = run->GetCamera();
    Character* runner = run->GetCharacter();
    // Whatever the fog hides fully is still drawn (into the sky), not cut off before it.
    EXPECT_GT(camera->farClipPlane, RenderSettings::fogEndDistance);
    // Kept so that each steering pass begins at the original window shape.
    const int width = Screen::width, height = Screen::height;
    for (KeyCode side : {KeyCode::RightArrow, KeyCode::LeftArrow}) {
        Input::SetKey(side, true);
        // Holding the key for two thirds of a second takes the blob to the limit. The key is
        // released before the window changes, so only the camera has to settle afterwards.
        Frames(40);
        Input::SetKey(side, false);
        // The absolute value lets one check serve both directions.
        EXPECT_NEAR(std::abs(runner->Head()->LocalPosition().x), runner->roadWith, 0.05f) << "at the steering limit";
        // Width over height runs from 0.43 over 0.56 and 1 to 1.78, so both the narrow and the
        // wide extreme are tried.
        for (const auto& [w, h] : std::vector<std::pair<int, int>>{{900, 2100}, {540, 960}, {720, 720}, {1280, 720}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            Screen::SetSize(w, h);
            // Gives the camera a fifth of a second to adapt to the new shape before anything is
            // measured.
            Frames(12);
            auto inside = [&](const Vector3& world, const char* what) {
                // Viewport coordinates run from 0 to 1 across the picture. The depth must be
                // tested as well, since a point behind the camera can also project into that
                // range.
                const Vector3 v = camera->WorldToViewportPoint(world);
                EXPECT_TRUE(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f && v.z > 0.0f)
                    << what << " at viewport " << v.x << ", " << v.y;
            };
            for (BlobRenderer* part : runner->GetBlob()->GetComponentsInChildren<BlobRenderer>()) {
                const Bounds b = part->GetComponent<Renderer>()->WorldBounds();
                // The three low bits of the counter choose the sign on each axis, which visits all
                // eight corners: 5 is binary 101 and gives +x, -y, +z. The box encloses the part,
                // so this is stricter than testing the visible shape.
                for (int corner = 0; corner < 8; ++corner)
                    inside(b.center + Vector3(corner & 1 ? b.extents.x : -b.extents.x, corner & 2 ? b.extents.y : -b.extents.y,
                                              corner & 4 ? b.extents.z : -b.extents.z),
                           part->gameObject().Name().c_str());
            }
            const Transform& r = runner->transform();
            // The runner's own transform stays in the middle of the road while steering moves the
            // head sideways, so one road width to each side of it marks the edges.
            inside(r.Position() + r.Right() * run->RoadWidth(), "the right road edge");
            inside(r.Position() - r.Right() * run->RoadWidth(), "the left road edge");
        }
        Screen::SetSize(width, height);
    }
}

// Esc and P (and a pad's Start) pause and resume; Restart plays the level again at once while
// Home brings the home screen back.
TEST_F(ContentTest, PauseKeysAndRestartAgainstHome) {
    SceneManager::LoadScene("Gameplay");
    Frames(2);
    GameObject::Find("StartControl")->GetComponent<Button>()->onClick.Invoke();
    Frames(1);
    Gameplay* run = Gameplay::Instance();
    ASSERT_TRUE(run && run->IsPlaying());
    auto press = [&](auto feed) {
        // Down and up each get a frame of their own, so the next press is seen as a new one. It
        // works during a pause too, as frames still run at time scale 0.
        feed(true);
        Frames(1);
        feed(false);
        Frames(1);
    };
    press([](bool down) { Input::SetKey(KeyCode::Escape, down); });
    EXPECT_TRUE(run->panelPause->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    press([](bool down) { Input::SetKey(KeyCode::P, down); });
    EXPECT_FALSE(run->panelPause->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    press([](bool down) { Input::SetGamepadButton(0, GamepadButton::Start, down); });
    EXPECT_TRUE(run->panelPause->ActiveSelf());
    Input::SetGamepadConnected(0, false);

    // The pause made by the pad is still in force, so the restart has to bring the time scale back
    // to 1 by itself.
    GameObject::Find("Recommencer")->GetComponent<Button>()->onClick.Invoke();
    Frames(3);
    // The scene was loaded anew, so the old pointer must not be used any more.
    run = Gameplay::Instance();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->IsPlaying()) << "a restart runs at once";
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Gameplay"}) << "no home screen to tap through";
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    run->panelPauseShow(true);
    GameObject::Find("Accueil")->GetComponent<Button>()->onClick.Invoke();
    Frames(3);
    run = Gameplay::Instance();
    ASSERT_NE(run, nullptr);
    // The counterpart to the restart above: both leave from the pause panel and reload the run,
    // but only the restart sets it off without a tap.
    EXPECT_FALSE(run->IsPlaying()) << "home waits for the player's tap";
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay", "Home"}));
}

TEST_F(ContentTest, ThePausePanelsControlsReachTheRun) {
    SceneManager::LoadScene("Gameplay");
    Frames(2);
    Gameplay* run = Gameplay::Instance();
    ASSERT_NE(run, nullptr);
    GameObject::Find("StartControl")->GetComponent<Button>()->onClick.Invoke();
    Frames(1);
    run->buttonPause->GetComponent<Button>()->onClick.Invoke();
    EXPECT_TRUE(run->panelPause->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    // The music toggle: the first press on a new profile turns the music off, and its picture
    // follows.
    GameObject* music = GameObject::Find("MusicToggle");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(run->musicSFX[0]->sprite, run->sfxMusic[0]);
    music->GetComponent<Button>()->onClick.Invoke();
    // The default of -1 tells a setting that was never written from one written as 0.
    EXPECT_EQ(PlayerPrefs::GetInt(SoundToggles::MUSIC_KEY, -1), 0);
    EXPECT_EQ(run->musicSFX[0]->sprite, run->sfxMusic[1]);
    GameObject::Find("Continuer")->GetComponent<Button>()->onClick.Invoke();
    // No frame is run between the click and the check, so the handler itself has to close the
    // panel and restore the time scale.
    EXPECT_FALSE(run->panelPause->ActiveSelf());
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

// The comfort rows of the pause panel write their settings, show them, and reach the runner of
// the run under way.
TEST_F(ContentTest, ThePausePanelsComfortRowsWriteTheirSettingsAndReachTheRunner) {
    SceneManager::LoadScene("Gameplay");
    Frames(2);
    Gameplay* run = Gameplay::Instance();
    ASSERT_NE(run, nullptr);
    // The run has not been started here; the handler is called directly, so the button need not be
    // visible.
    run->buttonPause->GetComponent<Button>()->onClick.Invoke();
    Frames(1);
    auto press = [](const char* row) {
        GameObject* button = GameObject::Find(row);
        // A failed assertion in a lambda leaves only the lambda; the test goes on and the checks
        // after the press fail in turn.
        ASSERT_NE(button, nullptr) << row;
        button->GetComponent<Button>()->onClick.Invoke();
    };
    auto label = [](const char* row) {
        GameObject* button = GameObject::Find(row);
        Text* text = button ? button->GetComponentInChildren<Text>(true) : nullptr;
        // The placeholder turns a missing row or label into a readable mismatch instead of a null
        // access.
        return text ? text->text : std::string("(no label)");
    };
    EXPECT_EQ(label("Sensitivity"), "SENSITIVITY ×1");
    // From 1 the presses climb to 2 and then wrap to 0.5. All the values are exact in binary, so
    // comparing floats for equality holds.
    for (float expected : {1.5f, 2.0f, 0.5f, 0.75f}) {
        press("Sensitivity");
        EXPECT_EQ(UserSettings::SteerSensitivity(), expected);
        // The running character has its own copy of the setting, and it must follow with the
        // press, not with the next run.
        EXPECT_EQ(run->GetCharacter()->steerSensitivity, expected);
    }
    EXPECT_EQ(label("Sensitivity"), "SENSITIVITY ×0.75");

    EXPECT_EQ(label("ReducedMotion"), "REDUCED MOTION: OFF");
    press("ReducedMotion");
    EXPECT_TRUE(UserSettings::ReducedMotion());
    // Read straight after the press: the row rewrites its label in the handler, without waiting
    // for a frame.
    EXPECT_EQ(label("ReducedMotion"), "REDUCED MOTION: ON");

    EXPECT_EQ(label("Vibrate"), "VIBRATION: ON");
    press("Vibrate");
    EXPECT_FALSE(UserSettings::VibrateOn());
    EXPECT_EQ(label("Vibrate"), "VIBRATION: OFF");

    // The language row: the system's, English, French, and round again; the rows speak it at once.
    Language::Setup(fs::path(WOB_BINARY_DIR) / "locale", "wobbleway");
    EXPECT_EQ(label("Language"), "LANGUAGE: SYSTEM");
    press("Language");
    EXPECT_EQ(UserSettings::LanguageCode(), "en");
    EXPECT_EQ(label("Language"), "LANGUAGE: ENGLISH");
    press("Language");
    EXPECT_EQ(UserSettings::LanguageCode(), "fr");
    EXPECT_EQ(Language::Current(), "fr");
    EXPECT_EQ(label("Language"), "LANGUE : FRANÇAIS");
    // This row was not pressed again: it keeps its off state from above and only changes language.
    EXPECT_EQ(label("Vibrate"), "VIBRATIONS : NON");
    press("Language");
    EXPECT_EQ(UserSettings::LanguageCode(), "");
    // The language is set through static calls, so English is put back for tests that compare
    // English labels, such as "LEVEL 2".
    Language::Use(Language::ENGLISH);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

// On the smallest window the game supports (540×960), no label of any shipped screen is drawn
// below 14 pixels, the size below which a phone's text stops being comfortable to read; labels
// hidden now (a panel, the other banner) count too.
TEST_F(ContentTest, EveryLabelOfEveryScreenIsAtLeastFourteenPixelsOnTheSmallestWindow) {
    // Set before any scene loads, so that every screen is laid out for this size.
    Screen::SetSize(540, 960);
    std::optional<nlohmann::json> list = Resources::ReadJson("scenes/BuildList");
    ASSERT_TRUE(list && list->is_array());
    int labels = 0;
    for (const std::string name : *list) {
        // A name in the list without a scene file is passed over; the count at the end keeps the
        // test from passing on nothing.
        if (!Resources::Exists("scenes/" + name)) continue;
        SceneManager::LoadScene(name);
        // Long enough for the screens' entrance tweens (a button that pops up from nothing) to end.
        Frames(180);
        for (Text* text : FindObjectsOfType<Text>(true)) {
            ++labels;
            // The size on screen is the font size times the scale inherited from all parents: 28
            // at a scale of 0.5 gives 14 and just passes. The absolute value covers a label
            // mirrored by a negative scale.
            const float pixels = static_cast<float>(text->fontSize) * std::fabs(text->transform().LossyScale().y);
            EXPECT_GE(pixels, 14.0f) << name << ": " << text->gameObject().Name() << " \"" << text->text << "\"";
        }
    }
    EXPECT_GT(labels, 10) << "the screens' labels were found";
}

// The rounded box that buttons, pills and cards are made of keeps its corners at any size only
// when drawn sliced; stretched whole, a wide button's ends come out flat and blurred.
TEST_F(ContentTest, EveryRoundedBoxOfEveryScreenIsSlicedSoItsEndsStayRound) {
    std::optional<nlohmann::json> list = Resources::ReadJson("scenes/BuildList");
    ASSERT_TRUE(list && list->is_array());
    int boxes = 0;
    for (const std::string name : *list) {
        if (!Resources::Exists("scenes/" + name)) continue;
        SceneManager::LoadScene(name);
        Frames(1);
        for (Image* image : FindObjectsOfType<Image>(true)) {
            // Picks boxes by the picture's name, which may contain the text anywhere; images
            // without a sprite have no name to ask for.
            if (!image->sprite || image->sprite->name.find("UI/Panel") == std::string::npos) continue;
            ++boxes;
            // A bar filling up is cut, not sliced.
            if (image->type == Image::Type::Filled) continue;
            EXPECT_EQ(image->type, Image::Type::Sliced) << name << ": " << image->gameObject().Name();
            // Being sliced is not enough: with a border of zero there is no corner area left to
            // keep from stretching.
            EXPECT_GT(image->sliceBorder, 0.0f) << name << ": " << image->gameObject().Name();
        }
    }
    // Bars were counted before they were skipped, so this total includes them.
    EXPECT_GT(boxes, 40) << "the screens' boxes were found";
}

TEST_F(ContentTest, TheResultScreenMakesTheNextLevelReadyWhileItShows) {
    SceneManager::LoadScene("Gameplay");
    Frames(2);
    ASSERT_NE(Gameplay::Instance(), nullptr);
    // The store of sampled roads belongs to the engine, not to a scene, so this reference stays
    // good across the scene loads below.
    auto& roads = engine->Service<RoadCreator::SampledRoads>();
    GameObject* next = Resources::LoadTemplate(AssetManager::LevelPath(7));
    ASSERT_NE(next, nullptr);
    const auto nextRoads = next->GetComponentsInChildren<RoadCreator::GroupPath>(true);
    auto sampled = [&] {
        size_t n = 0;
        // A road is looked up by its points and its turn percentage together, so two roads that
        // share both count as sampled at once.
        for (const RoadCreator::GroupPath* road : nextRoads) n += roads.Has(road->points, road->turnCurvePercent);
        return n;
    };
    // Without a road still to sample, the check after the result screen would pass even if that
    // screen prepared nothing.
    ASSERT_LT(sampled(), nextRoads.size()) << "level 7 has a road that level 1 does not";

    // The result screen takes the next level from the profile, so this comes before the load.
    // Loading additively keeps the finished run in place beneath it.
    Profile::Instance()->SetLevel(7);
    SceneManager::LoadScene("Result", LoadSceneMode::Additive);
    Frames(3);
    EXPECT_EQ(sampled(), nextRoads.size()) << "every road of the next level sampled while the screen shows";
    const size_t prepared = roads.Count();
    // The next run builds on what was made ready: no road is sampled again.
    SceneManager::LoadScene("Gameplay");
    Frames(2);
    ASSERT_NE(Gameplay::Instance(), nullptr);
    ASSERT_NE(Gameplay::Instance()->GetLevel(), nullptr);
    // The profile still says level 7, so this run builds that level; an unchanged count means it
    // found every road it needed already stored.
    EXPECT_EQ(roads.Count(), prepared);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

TEST_F(ContentTest, TheResultScreenOverALostRunShowsItsGemsAndTheLoseBanner) {
    SceneManager::LoadScene("Gameplay");
    Frames(2);
    Gameplay* run = Gameplay::Instance();
    ASSERT_NE(run, nullptr);
    // Sets the gems directly. The run never reaches a finish, which is why the lose banner is
    // expected.
    run->EarnedGem = 12;
    SceneManager::LoadScene("Result", LoadSceneMode::Additive);
    Frames(1);
    ResultScene* screen = FindObjectOfType<ResultScene>();
    ASSERT_NE(screen, nullptr);
    // The number comes from the run beneath, which is still loaded because the screen was added to
    // it.
    EXPECT_EQ(screen->gemText->text, "12");
    EXPECT_FALSE(screen->winGroup->ActiveSelf());
    EXPECT_TRUE(screen->loseGroup->ActiveSelf());
    EXPECT_NE(screen->collectAnimation.Get(), nullptr);
    EXPECT_NE(screen->fillSkin->sprite, nullptr);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

TEST_F(ContentTest, TheHomeScreensSettingsPanelSwitchesTheSoundAndStartsTheRun) {
    SceneManager::LoadScene("Gameplay");
    Frames(3);
    Gameplay* run = Gameplay::Instance();
    ASSERT_NE(run, nullptr);
    GameObject* gear = GameObject::Find("SettingsButton");
    ASSERT_NE(gear, nullptr);
    gear->GetComponent<Button>()->onClick.Invoke();
    GameObject* panel = GameObject::Find("PanelSettings");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->ActiveSelf());
    GameObject::Find("SettingsSound")->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(PlayerPrefs::GetInt(SoundToggles::SOUND_KEY, -1), 0) << "the first press turns the sound off";
    // Checks the sound source as well as the stored setting, since writing the setting alone would
    // silence nothing.
    EXPECT_TRUE(SoundControl::Instance->sfxSource->mute);
    GameObject::Find("Jouer")->GetComponent<Button>()->onClick.Invoke();
    Frames(1);
    // This is a second way into the run besides the start control, so it is checked separately.
    EXPECT_TRUE(run->IsPlaying()) << "the panel's start button sets the waiting run off";
    EXPECT_TRUE(run->gemCounter->ActiveSelf());
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

// Real taps, through the event system: an open panel of the home screen keeps them from the
// run's start control beneath, and the gear and the close button answer where they are drawn.
TEST_F(ContentTest, TapsOnAnOpenHomePanelNeverStartTheRunBeneath) {
    PlayerPrefs::Use(std::make_unique<MemoryStore>());
    // Has to be set before the load, as the home screen decides about the prompt when it comes up.
    Profile::Instance()->data.level = 8;  // the rating prompt shows on level 8
    SceneManager::LoadScene("Gameplay");
    Frames(3);
    Gameplay* run = Gameplay::Instance();
    ASSERT_NE(run, nullptr);
    auto tap = [this](Vector2 at) {
        // The pointer is moved before the button goes down, and press and release fall in
        // different frames, so the event system sees a full click. The second frame after the
        // release lets its effects arrive.
        Input::SetMousePosition(at);
        Input::SetMouseButton(0, true);
        Frames(1);
        Input::SetMouseButton(0, false);
        Frames(2);
    };
    auto centre = [](const char* name) {
        GameObject* go = GameObject::Find(name);
        // A missing control gives a point outside the window, so the tap hits nothing and the
        // expectation after it fails.
        return go ? RectTransform::Of(*go).WorldRect().Center() : Vector2(-1, -1);
    };
    GameObject* prompt = GameObject::Find("Content");
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(prompt->ActiveInHierarchy()) << "the rating prompt shows on level 8";
    tap(Vector2(Screen::width * 0.5f, Screen::height * 0.1f));  // on the dimmed backdrop
    EXPECT_FALSE(run->IsPlaying()) << "a tap on the prompt's backdrop reached the start control";
    tap(centre("Later"));
    EXPECT_FALSE(prompt->ActiveInHierarchy());
    // The tap that closes the prompt must not also pass through to the start control in the same
    // click.
    EXPECT_FALSE(run->IsPlaying());

    tap(centre("SettingsButton"));
    GameObject* panel = GameObject::Find("PanelSettings");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->ActiveSelf()) << "the gear opens the settings";
    tap(Vector2(Screen::width * 0.5f, Screen::height * 0.05f));
    EXPECT_FALSE(run->IsPlaying()) << "a tap on the settings backdrop reached the start control";
    tap(centre("Close"));
    EXPECT_FALSE(panel->ActiveSelf());
    tap(Vector2(Screen::width * 0.5f, Screen::height * 0.5f));
    // The control case: it shows that taps do reach the start control, so the earlier refusals
    // were due to the open panels.
    EXPECT_TRUE(run->IsPlaying()) << "with the panels closed, a tap starts the run";
    // Input is static state, so the pointer position must not carry over into the next test.
    Input::Reset();
}

}  // namespace
}  // namespace wob
