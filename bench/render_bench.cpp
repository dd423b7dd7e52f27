// Frames per second of a representative run scene in a 540×960 window (a road with 200 objects,
// fog, a shadowed blob, the interface) next to a window that only clears and swaps, in one
// run. Meant for Xvfb with Mesa's software renderer:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/render_bench [FRAMES [SHOT.png]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace wob;

namespace {

// Moves the camera down the road so every frame sees a new view, as a run does.
class Dolly final : public Component {
    WOB_COMPONENT(Dolly)
public:
    void Update() override {
        // The position is read, changed and written back whole. At 20 units a second the rig
        // passes z = 300 about 15 seconds after leaving 0, then restarts at -10, where the road
        // slab begins, so a long measurement never runs out of scene.
        Vector3 p = transform().Position();
        p.z += 20.0f * Time::DeltaTime();
        if (p.z > 300.0f) p.z = -10.0f;
        transform().SetPosition(p);
    }
};

// Returns the renderer so that the caller can set more on it, as the blob's parts do with their
// shadows. The mesh may be shared between calls.
MeshRenderer* Shape(std::shared_ptr<Mesh> mesh, const Color& c, const Vector3& at, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create("Shape", parent);
    go->transform().SetPosition(at);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    // Each call makes its own material, so the scene's 207 shapes (the road, 6 blob parts, 200
    // objects) have 207 materials even where they share a mesh.
    r->SetSharedMaterial(std::make_shared<Material>(c));
    return r;
}

RectTransform* Box(GameObject* canvas, Vector2 anchor, Vector2 centre, Vector2 size) {
    GameObject* go = GameObject::Create("Element", &canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    // Both anchors fall on one point, so sizeDelta is the element's whole size and `centre` is an
    // offset from that point: {0.5, 1} with {0, -140} sits 140 units below the middle of the top
    // edge.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = centre;
    rt->sizeDelta = size;
    return rt;
}

// Needs a live engine, which Measure creates first. The fog settings are static and outlast that
// engine, so Measure resets them when it is done.
void BuildRunScene() {
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = {0.55f, 0.78f, 0.95f, 1};
    // Linear fog: nothing up to 80 units, half at 115, full from 150 on.
    RenderSettings::fogStartDistance = 80;
    RenderSettings::fogEndDistance = 150;

    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(Quaternion::Euler(50, -30, 0));
    sun->AddComponent<Light>();

    GameObject* rig = GameObject::Create("Camera rig");
    // The rig moves, not the camera, so the camera keeps its offset while the blob's parts, also
    // children of the rig, stay in view.
    rig->AddComponent<Dolly>();
    GameObject* camGo = GameObject::Create("Main Camera", &rig->transform());
    camGo->SetTag(Camera::MAIN_TAG);
    camGo->transform().SetLocalPosition({0, 6, -9});
    camGo->transform().SetLocalRotation(Quaternion::Euler(22, 0, 0));
    Camera* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    // Same colour as the fog, so that fully fogged shapes melt into the background instead of
    // standing out against it.
    cam->backgroundColor = RenderSettings::fogColor;

    // The road: a long slab with side walls, in one mesh of two sub-meshes like the game's.
    Shape(Meshes::Box({6, 1, 420}), {0.9f, 0.85f, 0.8f, 1}, {0, -0.5f, 200});
    // The blob: a few soft parts that cast shadows, riding with the camera.
    for (int i = 0; i < 6; ++i) {
        // Two rows of three: i % 3 - 1 gives x of -0.6, 0 or 0.6, and the integer division i / 3
        // gives y of 0.8 or 1.5. Part 4 is at (0, 1.5).
        auto* part = Shape(Meshes::Sphere(0.45f), {0.2f, 0.8f, 0.4f, 1}, {(i % 3 - 1) * 0.6f, 0.8f + (i / 3) * 0.7f, 0},
                           &rig->transform());
        part->castShadow = true;
    }
    // A fixed seed, so repeated runs of one build draw the same scene and their figures can be
    // compared.
    RandomGenerator random(7);
    const std::shared_ptr<Mesh> kinds[] = {Meshes::Box(), Meshes::Sphere(0.5f), Meshes::Cylinder(0.4f, 1.2f),
                                           Meshes::Capsule(0.4f, 1.4f), Meshes::Torus(0.5f, 0.15f)};
    for (int i = 0; i < 200; ++i) {
        // One object every 2 units, from z = 5 to z = 403. The slab covers z -10 to 410 and x -3
        // to 3, so all of them stand over it.
        const float x = random.Range(-2.5f, 2.5f), z = static_cast<float>(i) * 2.0f + 5.0f;
        const Color c(random.Range(0.2f, 1.0f), random.Range(0.2f, 1.0f), random.Range(0.2f, 1.0f), 1);
        // Five meshes in turn, each shared by 40 objects.
        Shape(kinds[i % 5], c, {x, 0.6f, z});
    }

    GameObject* canvas = GameObject::Create("HUD");
    canvas->AddComponent<Canvas>();
    Image* bar = Box(canvas, {0.5f, 1}, {0, -140}, {700, 40})->gameObject().AddComponent<Image>();
    bar->color = {1, 1, 1, 0.6f};
    // Covers the same rectangle as the bar, with 40% of it filled.
    Image* fill = Box(canvas, {0.5f, 1}, {0, -140}, {700, 40})->gameObject().AddComponent<Image>();
    fill->color = {1, 0.6f, 0.1f, 1};
    fill->type = Image::Type::Filled;
    fill->fillAmount = 0.4f;
    for (const auto& [text, y] : {std::pair<const char*, float>{"NIVEAU 12", -60}, {"À VENIR", -220}}) {
        Text* t = Box(canvas, {0.5f, 1}, {0, y}, {900, 100})->gameObject().AddComponent<Text>();
        t->text = text;
        t->fontSize = 72;
        t->alignment = TextAnchor::MiddleCenter;
    }
    for (int i = 0; i < 4; ++i) {
        Image* icon = Box(canvas, {0, 0}, {140.0f + i * 260.0f, 140}, {200, 200})->gameObject().AddComponent<Image>();
        icon->color = {0.2f, 0.3f + 0.15f * i, 0.9f, 0.9f};
    }
}

// Frames per second over `frames` unpaced frames, after a short warm-up.
double Measure(bool scene, int frames, const std::string& screenshot = {}) {
    // Declared before the backend, so the backend is destroyed first, while the engine still
    // exists.
    Engine engine;
    engine.targetFrameRate = 0;
    if (scene) BuildRunScene();
    SdlBackend backend;
    BackendOptions options;
    options.width = 540;
    options.height = 960;
    options.title = scene ? "render bench: run scene" : "render bench: clear and swap";
    if (!backend.Open(engine, options)) return -1.0;
    // Ten frames outside the clock, so that first-use costs do not weigh on the average.
    for (int i = 0; i < 10; ++i) backend.RunFrame(engine);
    options.frames = frames;
    const auto start = std::chrono::steady_clock::now();
    int done = 0;
    for (; done < frames; ++done) {
        backend.RunFrame(engine);
        backend.SwapBuffers();
    }
    // The clock stops before the screenshot, whose extra frame and file writing must not count.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!screenshot.empty()) {
        // A swap leaves the back buffer undefined, so one more frame is drawn and left unswapped
        // for the shot.
        backend.RunFrame(engine);
        backend.SaveScreenshot(screenshot);
    }
    RenderSettings::Reset();
    return done / seconds;
}

}  // namespace

WOB_REGISTER(Dolly);

int main(int argc, char** argv) {
    if (!SdlBackend::DisplayAvailable()) {
        std::printf("render_bench: no display; run it under xvfb-run\n");
        return 0;
    }
    Log::SetPrintLevel(LogLevel::Error);
    // At least 10 frames; text that is not a number reads as 0 and becomes 10 too.
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    const double clearOnly = Measure(false, frames);
    const double scene = Measure(true, frames, argc > 2 ? argv[2] : "");
    std::printf("render_bench 540x960, %d frames each\n", frames);
    std::printf("  clear and swap only:                        %8.1f fps\n", clearOnly);
    std::printf("  run scene (road, 200 objects, fog, HUD):    %8.1f fps\n", scene);
    return 0;
}
