// The garden: the two kernels on the CPU, clippings, the brush, the coverage check, and the
// autopilot cutting a shipped garden headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Compute.h"
#include "engine/render/Ink.h"
#include "engine/render/Material.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/ui/UiActions.h"
#include "garden/GardenAutopilot.h"
#include "garden/GardenGate.h"
#include "garden/GrassKernels.h"
#include "garden/GrassPatchActivator.h"
#include "garden/PercentageChecker.h"
#include "garden/PositionPainter.h"
#include "KernelRuns.h"

namespace wob {
namespace {

// One pixel, (3, 5), differs between two 8 × 8 pictures, so a single group covers the whole
// picture and at most one change can be found. The cases step over the threshold by one level in
// both directions.
TEST(GrassKernels, ChangeIsAboveTheThresholdEitherWay) {
    // Steps of red out of 255: 25 is 0.098, 26 is 0.102; cutting and growing back both count.
    struct Case {
        int before, now;
        bool reported;
    } cases[] = {{0, 0, false}, {0, 25, false}, {0, 26, true}, {26, 0, true}, {100, 120, false}, {0, 255, true}};
    for (const Case& c : cases) {
        auto before = Picture(8, 8, [&](int x, int y) { return x == 3 && y == 5 ? c.before : 0; });
        auto now = Picture(8, 8, [&](int x, int y) { return x == 3 && y == 5 ? c.now : 0; });
        auto found = FindChanges(now, before, 1, 1);
        ASSERT_EQ(found.size(), c.reported ? 1u : 0u) << c.before << " -> " << c.now;
        // With nothing reported there is no found[0] to look at.
        if (!c.reported) continue;
        EXPECT_EQ(found[0].x, 3.0f);
        EXPECT_EQ(found[0].y, 5.0f);
        // The change keeps its sign: 0 -> 26 gives about 0.102, and 26 -> 0 gives about -0.102.
        EXPECT_FLOAT_EQ(found[0].change, (c.now - c.before) / 255.0f);
        EXPECT_FLOAT_EQ(found[0].g, 3 / 255.0f);  // the grass colour at that pixel
        EXPECT_FLOAT_EQ(found[0].b, 5 / 255.0f);
    }
}

// Groups are 8 × 8 pixels, so a count divided down loses the remainder: 13 / 8 and 11 / 8 are both
// 1, which covers columns 0 to 7 and rows 0 to 7. Rounding up gives 2 × 2 groups, which reach past
// the edge of the picture.
TEST(GrassKernels, GroupsRoundedUpReachTheEdgeOfOddSizes) {
    // 13 × 11: width / 8 × height / 8 groups would leave the last 5 columns and 3 rows out.
    auto before = Picture(13, 11, [](int, int) { return 0; });
    // The one changed pixel is the far corner, which lies in the last group on both axes.
    auto now = Picture(13, 11, [](int x, int y) { return x == 12 && y == 10 ? 255 : 0; });
    EXPECT_TRUE(FindChanges(now, before, 13 / 8, 11 / 8).empty());
    const int gx = ComputeShader::GroupsFor(13, 8), gy = ComputeShader::GroupsFor(11, 8);
    EXPECT_EQ(gx, 2);
    EXPECT_EQ(gy, 2);
    auto found = FindChanges(now, before, gx, gy);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].x, 12.0f);
    EXPECT_EQ(found[0].y, 10.0f);

    // A lawn cut to the last blade measures 1 only when the edge groups run too.
    auto cut = Picture(13, 11, [](int, int) { return 255; });
    // One group sees 64 of the 143 pixels, so a fully cut lawn would measure about 0.45 and the
    // garden could not be finished.
    EXPECT_LT(Coverage(cut, 13 / 8, 11 / 8), 0.95f);
    EXPECT_FLOAT_EQ(Coverage(cut, gx, gy), 1.0f);
    // Columns 0 to 5 are cut: 66 of 143 pixels, which is 6 / 13. The overhanging parts of the edge
    // groups must add nothing to the sum for this to hold.
    auto half = Picture(13, 11, [](int x, int) { return x < 6 ? 255 : 0; });
    EXPECT_NEAR(Coverage(half, gx, gy), 6.0f / 13.0f, 1e-6f);
}

// Khronos' reference compiler reads the GPU kernels as a desktop driver would, so a fault in
// them shows on machines without a GPU too.
TEST(GrassKernels, GpuSourcesPassTheReferenceCompiler) {
    // The shell's exit status is 0 when the tool is on the path. Without it the test fails rather
    // than passing with nothing checked.
    ASSERT_EQ(std::system("command -v glslangValidator >/dev/null 2>&1"), 0) << "glslangValidator is missing";
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("wob-kernels-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const auto& shader : {GrassKernels::Changes(), GrassKernels::Coverage()}) {
        ASSERT_NE(shader, nullptr);
        for (int k = 0; k < shader->KernelCount(); ++k) {
            // The compiler tells the shader stage from the file's ending, and .comp stands for
            // compute.
            const auto file = dir / (shader->Name() + "-" + shader->Kernel(k).name + ".comp");
            // The version line must come before the rest of the GLSL. The stream is a temporary,
            // so the file is flushed and closed at the end of this statement, before the compiler
            // opens it.
            std::ofstream(file) << "#version 430 core\n" << shader->Kernel(k).glsl;
            std::string output;
            // Errors are sent into the same pipe as the normal output, so the failure message
            // below can show both.
            FILE* pipe = popen(("glslangValidator '" + file.string() + "' 2>&1").c_str(), "r");
            ASSERT_NE(pipe, nullptr);
            char chunk[512];
            while (std::fgets(chunk, sizeof(chunk), pipe)) output += chunk;
            // The pipe has been read to its end first; closing it earlier could cut the compiler
            // off while it still writes.
            const int status = pclose(pipe);
            // WEXITSTATUS means something just for a process that exited by itself, so WIFEXITED
            // is asked first.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << file << ":\n" << output;
        }
    }
    std::filesystem::remove_all(dir);
}

// Gives each test a fresh engine over the shipped content and an empty log. Objects are created
// directly in the test body, so the engine must be there before the first GameObject::Create.
class GardenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(WOB_CONTENT_DIR);
        Log::Clear();
        engine = std::make_unique<Engine>();
    }
    // Input is static and outlives the engine; without the reset a button or finger held in one
    // test would still be down in the next.
    void TearDown() override {
        engine.reset();
        Input::Reset();
    }

    // A patch with a pool of clippings over a 10 × 10 square from (-5, -5) to (5, 5).
    GrassPatchActivator* MakePatch() {
        GameObject* effect = GameObject::Create("Clippings");
        effect->AddComponent<ParticleSystem>()->playOnAwake = false;
        // The effect serves as the pattern for the pool, so it stays inactive and does not play
        // itself.
        effect->SetActive(false);
        GameObject* go = GameObject::Create("Patch");
        auto* patch = go->AddComponent<GrassPatchActivator>();
        patch->grassParticle = Ref<GameObject>(effect);
        // The two corner objects mark where texture coordinates (0, 0) and (1, 1) lie in the
        // world; clippings are placed between them.
        GameObject* a = GameObject::Create("UV00", &go->transform());
        a->transform().SetPosition(Vector3(-5, 0, -5));
        GameObject* b = GameObject::Create("UV11", &go->transform());
        b->transform().SetPosition(Vector3(5, 0, 5));
        patch->uv00 = Ref<Transform>(&a->transform());
        patch->uv11 = Ref<Transform>(&b->transform());
        auto* renderer = go->AddComponent<MeshRenderer>();
        patch->_mr = Ref<MeshRenderer>(renderer);
        engine->RunFrames(1);  // Start fills the pool (the missing textures are logged)
        return patch;
    }

    std::unique_ptr<Engine> engine;
};

// A change at pixel (64, 192) of 256 × 256 lies at 0.25 and 0.75 of the square: x = -5 + 0.25 × 10
// = -2.5 and z = -5 + 0.75 × 10 = 2.5. The height is 0.5 although both corners lie at 0.
TEST_F(GardenTest, ClippingsSpawnAboveTheThresholdAtTheMappedPoint) {
    GrassPatchActivator* patch = MakePatch();
    ASSERT_EQ(patch->particlePool.size(), 40u);
    // A change of exactly 0.1 is not enough; it has to be above that.
    patch->SpawnChanges({{64, 192, 0.1f, 1, 0, 0}}, 256, 256);
    EXPECT_EQ(patch->ClippingsSpawned(), 0);
    // The second change is negative and still spawns: the size of the change counts, not its
    // direction. At pixel (0, 0) it lands on the first corner.
    patch->SpawnChanges({{64, 192, 0.11f, 0.2f, 0.6f, 0.1f}, {0, 0, -0.11f, 1, 1, 1}}, 256, 256);
    EXPECT_EQ(patch->ClippingsSpawned(), 2);
    EXPECT_EQ(patch->RestartsLastWalk(), 2);
    ParticleSystem* first = patch->particlePool[0].Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().ActiveSelf());
    EXPECT_EQ(first->transform().Position(), Vector3(-2.5f, 0.5f, 2.5f));
    EXPECT_EQ(first->startColor, Color(0.2f, 0.6f, 0.1f, 1.0f));
    // The effect's forward axis is turned to point straight up.
    EXPECT_EQ(first->transform().Forward(), Vector3::up);
    EXPECT_EQ(patch->particlePool[1]->transform().Position(), Vector3(-5.0f, 0.5f, -5.0f));
}

// The pool is used as a ring of 40 slots. Spawn 40 goes to slot 0 again and spawn 44 to slot 4,
// which leaves the index at 45 - 40 = 5.
TEST_F(GardenTest, MoreThanFortyClippingsReuseTheOldestSlots) {
    GrassPatchActivator* patch = MakePatch();
    std::vector<PixelChange> many;
    // The x of each change is its number, so a slot's position tells which spawn it holds: 40 of
    // 100 pixels gives 40 / 10 - 5 = -1.
    for (int i = 0; i < 45; ++i) many.push_back({static_cast<float>(i), 0, 1.0f, 0, 1, 0});
    patch->SpawnChanges(many, 100, 100);
    EXPECT_EQ(patch->particleIndex, 5);
    EXPECT_EQ(patch->RestartsLastWalk(), 40) << "each effect bursts once, from the last place it was given";
    // Slots 0..4 hold the last five (40..44); the rest still hold 5..39: the last 40 remain.
    for (int slot = 0; slot < 40; ++slot) {
        const int spawn = slot < 5 ? 40 + slot : slot;
        EXPECT_NEAR(patch->particlePool[static_cast<size_t>(slot)]->transform().Position().x, spawn / 10.0f - 5.0f, 1e-5f)
            << "slot " << slot;
    }
}

// The ground box is 0.1 high and centred on the origin, so its top is at 0.05. From (0, 10, -10) a
// ray at 45° drops 9.95 and goes forward as far, which gives z = -0.05.
TEST_F(GardenTest, TheBrushFollowsThePointerOntoTheGroundOrFiftyUnitsOut) {
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag(Camera::MAIN_TAG);
    cam->AddComponent<Camera>();
    cam->transform().SetPositionAndRotation(Vector3(0, 10, -10), Quaternion::Euler(45, 0, 0));
    GameObject* ground = GameObject::Create("Ground");
    ground->SetLayer(8);
    ground->AddComponent<BoxCollider>()->size = Vector3(20, 0.1f, 20);
    GameObject* brush = GameObject::Create("Brush");
    auto* painter = brush->AddComponent<PositionPainter>();
    // The mask is a set of bits, one for each layer; bit 8 is the layer the ground was put on
    // above.
    painter->lm = LayerMask(1 << 8);
    engine->RunFrames(1);
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);

    // The middle of the screen looks down at 45° onto the top of the ground, (0, 0.05, -0.05).
    const Vector2 middle(camera->PixelWidth() / 2.0f, camera->PixelHeight() / 2.0f);
    Input::SetMousePosition(middle);
    Input::SetMouseButton(0, true);
    engine->RunFrames(1);
    EXPECT_NEAR(brush->transform().Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(brush->transform().Position().y, 0.05f, 1e-3f);
    EXPECT_NEAR(brush->transform().Position().z, -0.05f, 1e-3f);

    // The top of the screen looks over the ground: 50 units along the ray from the camera.
    const Vector2 top(camera->PixelWidth() / 2.0f, static_cast<float>(camera->PixelHeight() - 1));
    Input::SetMousePosition(top);
    engine->RunFrames(1);
    const Ray ray = camera->ScreenPointToRay(top);
    // The expected point is worked out from the camera's own ray, so it holds for whatever screen
    // size and field of view are set.
    const Vector3 expected = cam->transform().Position() + ray.direction * 50.0f;
    EXPECT_LT(Vector3::Distance(brush->transform().Position(), expected), 1e-3f);

    // A finger does what the held mouse does.
    Input::SetMouseButton(0, false);
    Input::AddTouch(1, middle, TouchPhase::Began);
    engine->RunFrames(1);
    EXPECT_NEAR(brush->transform().Position().z, -0.05f, 1e-3f);
    // The finger is lifted and the mouse held again, so the last part runs on the mouse alone.
    Input::AddTouch(1, middle, TouchPhase::Ended);
    engine->RunFrames(1);
    Input::SetMouseButton(0, true);

    // Off the ground layer the ground is not seen at all.
    painter->lm = LayerMask(1 << 9);
    Input::SetMousePosition(middle);
    engine->RunFrames(1);
    const Vector3 through = cam->transform().Position() + camera->ScreenPointToRay(middle).direction * 50.0f;
    EXPECT_LT(Vector3::Distance(brush->transform().Position(), through), 1e-3f);
}

// The plane is 10 × 10 around x = 10, so it spans x 5 to 15 and z -5 to 5. The point (12, 0, -3)
// is then at u = 7 / 10 and v = 2 / 10, which is pixel (70, 20) of 100 × 100.
TEST_F(GardenTest, InkLandsWhereTheWorldPointFallsOnThePlane) {
    GameObject* go = GameObject::Create("Canvas");
    go->SetActive(false);  // set up before its Awake, as a scene file is
    go->transform().SetPosition(Vector3(10, 0, 0));
    go->AddComponent<MeshFilter>()->mesh = Meshes::Plane(10, 10, 4);
    go->AddComponent<MeshRenderer>()->materials = {std::make_shared<Material>()};
    auto* canvas = go->AddComponent<InkCanvas>();
    canvas->paintTextureName = "_NoGrassTex";
    canvas->resolution = 100;
    go->SetActive(true);
    auto texture = canvas->PaintTexture();
    ASSERT_NE(texture, nullptr);
    InkBrush brush;
    brush.scale = 0.5f;  // 5 pixels at 10 pixels per unit
    brush.color = Color(1, 0, 0, 1);
    EXPECT_TRUE(InkPainter::Paint(brush, *canvas, Vector3(12, 0, -3)));  // uv (0.7, 0.2)
    auto red = [&](int x, int y) { return texture->CpuPixels()[(static_cast<size_t>(y) * 100 + static_cast<size_t>(x)) * 4]; };
    EXPECT_EQ(red(70, 20), 255);
    EXPECT_EQ(red(72, 20), 255);
    // Seven pixels from the middle is outside the radius of 5, while the two pixels checked before
    // are inside it. Pixel (30, 20) is the mirrored place, which would be red if u ran the other
    // way.
    EXPECT_EQ(red(77, 20), 0);
    EXPECT_EQ(red(30, 20), 0);
    EXPECT_FALSE(InkPainter::Paint(brush, *canvas, Vector3(30, 0, 0)));  // far off the plane
    // The material must show the very texture that is painted on, under the name given to the
    // canvas; a copy would not show later ink.
    EXPECT_EQ(go->GetComponent<MeshRenderer>()->materials[0]->GetTexture("_NoGrassTex"), texture);
}

// Build indices are places in the list, so the gardens are 3, 4 and 5. The wrap goes back to the
// first name that matches, an index outside the list (-1) starts there too, and a list without
// gardens gives -1.
TEST(GardenSeries, NextGardenWrapsWithinTheGardens) {
    const std::vector<std::string> list = {"Main", "Gameplay", "Home", "Garden1", "Garden2", "Garden3"};
    EXPECT_EQ(PercentageChecker::NextBuildIndex(3, list, "Garden"), 4);
    EXPECT_EQ(PercentageChecker::NextBuildIndex(4, list, "Garden"), 5);
    EXPECT_EQ(PercentageChecker::NextBuildIndex(5, list, "Garden"), 3);  // not 1, the run scene
    EXPECT_EQ(PercentageChecker::NextBuildIndex(-1, list, "Garden"), 3);
    EXPECT_EQ(PercentageChecker::NextBuildIndex(0, {"Main", "Gameplay"}, "Garden"), -1);
}

// The limit is strict: 950 of 1000 pixels is 0.95 and stays, 951 is 0.951 and moves on. The
// listener counts the loads that really happen, apart from the flag the checker sets.
TEST_F(GardenTest, CoverageOfExactly95StaysAndAboveMovesOnOnce) {
    for (int cut : {950, 951}) {
        // 40 × 25 = 1000 pixels, `cut` of them cut.
        GameObject* go = GameObject::Create("Patch");
        auto material = std::make_shared<Material>();
        // y * 40 + x numbers the pixels row by row from 0 to 999, so exactly `cut` of them are
        // red.
        material->SetTexture("_NoGrassTex", Picture(40, 25, [&](int x, int y) { return y * 40 + x < cut ? 255 : 0; }));
        auto* renderer = go->AddComponent<MeshRenderer>();
        renderer->materials = {material};
        auto* checker = go->AddComponent<PercentageChecker>();
        checker->_cs = GrassKernels::Coverage();
        checker->_meshRenderer = Ref<Renderer>(renderer);
        // It stays across the loads it asks for, so a second request would show.
        Object::DontDestroyOnLoad(go);
        int loads = 0;
        const SceneListenerId listener = SceneManager::AddSceneLoadedListener([&](const SceneInfo& s, LoadSceneMode) {
            if (s.name == "Garden1") ++loads;
        });
        // More frames than one load needs, so that a checker asking again on a later frame would
        // raise the count above 1.
        engine->RunFrames(5);
        // The listener holds `loads` by reference, so it has to go before that variable does at
        // the end of the round.
        SceneManager::RemoveSceneLoadedListener(listener);
        EXPECT_NEAR(checker->percentage, cut / 1000.0f, 1e-6f);
        EXPECT_EQ(checker->NextRequested(), cut == 951);
        EXPECT_EQ(loads, cut == 951 ? 1 : 0) << cut;
        // A load does not remove this object, so it is destroyed by hand and a frame is run;
        // otherwise the first checker would still be there in the second round.
        Object::Destroy(go);
        engine->RunFrames(1);
    }
}

TEST_F(GardenTest, TheHomeScreensGardenButtonOpensTheFirstGarden) {
    // The layout: a button on the home screen whose click calls GardenGate.Open on "Garden1".
    auto home = Resources::ReadJson("scenes/Home");
    ASSERT_TRUE(home.has_value());
    bool wired = false;
    // Kept in a std::function because the lambda calls itself for the children. The gate's id is
    // local to one object, so the button and the gate must sit on the same object to count as
    // wired.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        long long gate = -1;
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "GardenGate" && c.value("scene", "") == "Garden1") gate = c.value("id", -1LL);
        // A second pass over the components, since the button may be listed before the gate it
        // calls.
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "Button" && gate >= 0)
                for (const auto& call : c["onClick"].value("calls", nlohmann::json::array()))
                    wired = wired || (call.value("target", -2LL) == gate && call.value("method", "") == "Open");
        for (const auto& child : o.value("children", nlohmann::json::array())) walk(child);
    };
    for (const auto& root : (*home)["objects"]) walk(root);
    EXPECT_TRUE(wired) << "no home button opens Garden1";

    // Pressed: the garden comes up alone, and loads without a complaint.
    GameObject* go = GameObject::Create("Button");
    auto* gate = go->AddComponent<GardenGate>();
    // The method is looked up by component and method name, the same two names the layout check
    // above relies on.
    const UiActions::Invoker* open = UiActions::Find("GardenGate", "Open");
    ASSERT_NE(open, nullptr);
    Log::Clear();
    ASSERT_TRUE((*open)(*gate, {}));
    engine->RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Garden1");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    // The log was cleared just before the press, so whatever is in it comes from opening the
    // garden; an entry of another level than Info fails the test with its text.
    for (const LogEntry& e : Log::Entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.message;
}

// Plays a whole garden without a window: the autopilot moves over the lawn until the coverage
// passes 0.95, and its report is compared with what the scene manager and the log say.
TEST_F(GardenTest, TheAutopilotCutsTheFirstGarden) {
    SceneManager::LoadScene("Garden1");
    auto& gardener = engine->Service<GardenAutopilot>();
    gardener.Start(false, 3000);
    // The loop has its own limit of 3000 frames, so a gardener that does not finish makes the test
    // fail on its report instead of hanging.
    for (int i = 0; i < 3000 && !gardener.Done(); ++i) engine->RunFrames(1);
    const GardenReport& report = gardener.Report();
    EXPECT_EQ(report.outcome, "cut");
    EXPECT_EQ(report.scene, "Garden1");
    EXPECT_GT(report.coverage, 0.95f);
    EXPECT_GT(report.clippings, 0);
    // The garden asked for the next one, which came up at the end of that frame.
    engine->RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Garden2");
    // Names looked for anywhere in the log, so a problem logged at load or during the cutting is
    // found as well.
    for (const char* part : {"GrassPatchActivator", "PercentageChecker", "InkCanvas", "RTSetter", "GrassLawn"})
        EXPECT_FALSE(Log::Contains(part)) << part << " logged a problem with the shipped garden";
}

}  // namespace
}  // namespace wob
