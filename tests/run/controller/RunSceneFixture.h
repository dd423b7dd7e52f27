#pragma once
// A run scene built in code on a scratch content root: the controller, the runner with its head,
// camera anchor and blob, the chase camera, the finish stage and the run's interface, over a
// level of straight roads. Shared by the controller, finish and autopilot tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AssetManager.h"
#include "foundation/EventManager.h"
#include "app/SceneMaster.h"
#include "app/SoundManager.h"
#include "blob/body/Blob.h"
#include "blob/body/BlobAnimator.h"
#include "blob/body/BlobMuscle.h"
#include "blob/body/BlobFigure.h"
#include "blob/pool/CoolPool.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/Time.h"
#include "engine/device/Haptics.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "progress/Profile.h"
#include "progress/ShopManager.h"
#include "progress/UserSettings.h"
#include "run/controller/CameraController.h"
#include "run/controller/Character.h"
#include "run/controller/Gameplay.h"
#include "run/finish/FinishStage.h"
#include "run/track/GroupPath.h"
#include "run/track/Level.h"

namespace wob::test {

namespace fs = std::filesystem;

// A content root of its own for one test: the game's GameConst, empty screens, silent clips for
// every sound the run plays, and whatever the test writes. The previous root comes back after.
class ScratchContent {
public:
    ScratchContent() {
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("wob-run-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        // A folder left by an earlier process with the same id would make copy_file throw.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::copy_file(fs::path(WOB_CONTENT_DIR) / "GameConst.json", dir / "GameConst.json");
        for (const char* screen : {"Home", "Result"})
            Write(std::string("scenes/") + screen + ".json",
                  std::string(R"({"name": ")") + screen + R"(", "objects": []})");
        for (const char* clip : {"DM-CGS-15", "DM-CGS-44", "DM-CGS-46", "DM-CGS-47"}) Silence(clip);
        previous = Resources::Root();
        Resources::SetRoot(dir);
    }
    ~ScratchContent() {
        Resources::SetRoot(previous);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    ScratchContent(const ScratchContent&) = delete;
    ScratchContent& operator=(const ScratchContent&) = delete;

    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
    // A tenth of a second of silence as "Sounds/<name>.wav".
    void Silence(const std::string& name) {
        fs::create_directories(dir / "Sounds");
        std::ofstream out(dir / "Sounds" / (name + ".wav"), std::ios::binary);
        const uint32_t rate = 8000, samples = 800, bytes = samples * 2;
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out << "RIFF";
        u32(36 + bytes);
        out << "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        out << "data";
        u32(bytes);
        for (uint32_t i = 0; i < samples; ++i) u16(0);
    }

    fs::path dir;
    fs::path previous;
};

struct RunSetup {
    // One straight road per entry, laid end to end.
    std::vector<float> roads{100.0f};
    float speed = 10.0f;
    // The level is set in the scene; otherwise the controller asks AssetManager for it.
    bool authoredLevel = true;
    bool withBlob = true;
    // Heading of the first road, degrees about the world's up (0: along +z).
    float yaw = 0.0f;
};

struct RunScene {
    Gameplay* run = nullptr;
    Character* runner = nullptr;
    Transform* head = nullptr;
    Transform* anchor = nullptr;
    Blob* blob = nullptr;
    Camera* camera = nullptr;
    CameraController* chase = nullptr;
    FinishStage* stage = nullptr;
    Camera* finishCamera = nullptr;
    TextMesh* xText = nullptr;
    RectTransform* arrow = nullptr;
    GameObject* bar = nullptr;
    Text* levelText = nullptr;
    CanvasGroup* keys = nullptr;
    GameObject* panelPause = nullptr;
    GameObject* buttonPause = nullptr;
    Image* musicToggle = nullptr;
    Image* soundToggle = nullptr;
    std::vector<std::shared_ptr<Sprite>> pictures;
};

// A level object with straight roads along its +z, `speed` on each.
inline GameObject* BuildStraightLevel(const std::vector<float>& roads, float speed, Transform* parent = nullptr) {
    GameObject* levelObject = GameObject::Create("Level", parent);
    levelObject->AddComponent<Level>();
    for (size_t i = 0; i < roads.size(); ++i) {
        GameObject* road = GameObject::Create("Road" + std::to_string(i), &levelObject->transform());
        auto* path = road->AddComponent<RoadCreator::GroupPath>();
        path->points = {Vector3(0, 0, 0), Vector3(0, 0, roads[i])};
        path->speed = speed;
    }
    return levelObject;
}

// The run scene as the scene file lays it out; the controller wakes last, so everything it
// sets up at once is awake already.
inline RunScene BuildRun(const RunSetup& setup = {}) {
    RunScene s;
    GameObject* cameraObject = GameObject::Create("MainCamera");
    cameraObject->SetTag(Camera::MAIN_TAG);
    s.camera = cameraObject->AddComponent<Camera>();
    s.chase = cameraObject->AddComponent<CameraController>();

    GameObject* runnerObject = GameObject::Create("Runner");
    runnerObject->SetActive(false);
    s.runner = runnerObject->AddComponent<Character>();
    s.head = &GameObject::Create("Head", &runnerObject->transform())->transform();
    s.anchor = &GameObject::Create("CameraAnchor", &runnerObject->transform())->transform();
    s.anchor->SetLocalPosition(Vector3(0, 4, -7));
    s.anchor->SetLocalRotation(Quaternion::Euler(20, 0, 0));
    if (setup.withBlob) {
        GameObject* blobObject = GameObject::Create("Blob", s.head);
        s.blob = blobObject->AddComponent<Blob>();
        BlobFigure::Build(BlobFigure::Skins().front(), &blobObject->transform());
    }
    s.runner->head = s.head;
    s.runner->flowCamera = s.anchor;
    s.runner->mainCamera = s.camera;
    runnerObject->SetActive(true);

    GameObject* stageObject = GameObject::Create("FinishStage");
    s.stage = stageObject->AddComponent<FinishStage>();
    GameObject* finishCam = GameObject::Create("FinishCamera", &stageObject->transform());
    s.finishCamera = finishCam->AddComponent<Camera>();
    s.finishCamera->SetEnabled(false);
    s.xText = GameObject::Create("XText", &stageObject->transform())->AddComponent<TextMesh>();
    s.stage->finishCamera = s.finishCamera;
    s.stage->xText = s.xText;

    GameObject* ui = GameObject::Create("Interface");
    s.bar = GameObject::Create("ProgressBar", &ui->transform());
    s.arrow = GameObject::Create("Arrow", &s.bar->transform())->AddComponent<RectTransform>();
    s.arrow->anchoredPosition = Vector2(0, 12);
    s.levelText = GameObject::Create("LevelNumber", &ui->transform())->AddComponent<Text>();
    GameObject* keyObject = GameObject::Create("Keys", &ui->transform());
    s.keys = keyObject->AddComponent<CanvasGroup>();
    for (int i = 0; i < 4; ++i) {
        GameObject* slot = GameObject::Create("Slot" + std::to_string(i), &keyObject->transform());
        GameObject::Create("Key", &slot->transform())->SetActive(false);
    }
    s.panelPause = GameObject::Create("PausePanel", &ui->transform());
    s.panelPause->SetActive(false);
    s.buttonPause = GameObject::Create("PauseButton", &ui->transform());
    s.buttonPause->SetActive(false);
    s.musicToggle = GameObject::Create("MusicToggle", &s.panelPause->transform())->AddComponent<Image>();
    s.soundToggle = GameObject::Create("SoundToggle", &s.panelPause->transform())->AddComponent<Image>();
    for (const char* name : {"musicOn", "musicOff", "soundOn", "soundOff"}) {
        auto picture = std::make_shared<Sprite>();
        picture->name = name;
        s.pictures.push_back(picture);
    }

    GameObject* controller = GameObject::Create("Gameplay");
    controller->SetActive(false);
    s.run = controller->AddComponent<Gameplay>();
    s.run->mainCamera = s.camera;
    s.run->character = s.runner;
    s.run->cameraController = s.chase;
    s.run->finishStage = s.stage;
    s.run->progressArrow = s.arrow;
    s.run->levelProgressText = s.levelText;
    s.run->keyGroup = s.keys;
    s.run->panelPause = s.panelPause;
    s.run->buttonPause = s.buttonPause;
    s.run->musicSFX = {s.musicToggle, s.soundToggle};
    s.run->sfxMusic = s.pictures;
    if (setup.authoredLevel) {
        GameObject* level = BuildStraightLevel(setup.roads, setup.speed);
        level->transform().SetRotation(Quaternion::Euler(0.0f, setup.yaw, 0.0f));
        level->SetActive(false);
        s.run->level = level->GetComponent<Level>();
    }
    controller->SetActive(true);
    return s;
}

// An engine (and with it fresh services) on a scratch content root, and a few helpers for a run.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        RenderSettings::Reset();
        Input::Reset();
        Log::Clear();
        Time::SetTimeScale(1.0f);
        engine.CreateScene("Gameplay");
    }
    void TearDown() override { Input::Reset(); }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    void Seconds(float s, float dt = 1.0f / 60.0f) { Frames(static_cast<int>(s / dt + 0.5f), dt); }
    bool Loaded(const std::string& scene) const { return engine.FindScene(scene) != nullptr; }
    size_t Sounds(const std::string& clip) { return engine.Service<Audio>().Recorder()->Count(clip); }
    size_t Buzzes(HapticKind kind) { return engine.Service<Haptics>().Recorder()->Count(kind); }
    bool StateIs(GameState state) const {
        const auto& key = scene.run->stateManager.CurrentStateKey();
        return key && key->Is(state);
    }

    ScratchContent content;
    Engine engine;
    RunScene scene;
};

}  // namespace wob::test
