// Renders small scenes in a real window (Xvfb with Mesa's software GL under the test command)
// and checks pixels that only come out right when each piece of the renderer did its job.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/WindowFixture.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"

namespace wob::test {
namespace {

GameObject* Shape(const std::string& name, std::shared_ptr<Mesh> mesh, const Color& color, const Vector3& position) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(position);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(color));
    return go;
}

Camera* MakeCamera(const Vector3& position, const Vector3& target) {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag(Camera::MAIN_TAG);
    go->transform().SetPosition(position);
    go->transform().LookAt(target);
    Camera* cam = go->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.05f, 0.05f, 0.3f, 1.0f};
    return cam;
}

Light* MakeLight(const Vector3& direction) {
    GameObject* go = GameObject::Create("Sun");
    go->transform().SetRotation(Quaternion::LookRotation(direction));
    return go->AddComponent<Light>();
}

class SceneRenderTest : public WindowTest {};

TEST_F(SceneRenderTest, LitBoxAndSphereInFog) {
    OpenWindow(270, 480);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = {0.9f, 0.4f, 0.7f, 1.0f};
    RenderSettings::fogStartDistance = 12.0f;
    RenderSettings::fogEndDistance = 40.0f;
    RenderSettings::ambientLight = {0.15f, 0.15f, 0.15f, 1.0f};

    Camera* cam = MakeCamera({0, 3, -8}, {0, 1, 0});
    // The light travels towards -x, so faces turned to +x are lit and faces turned to -x are not.
    MakeLight({-1, -0.2f, 0});
    Shape("Ground", Meshes::Plane(400, 400, 4), {0.6f, 0.6f, 0.6f, 1}, {0, 0, 150});
    GameObject* box = Shape("Box", Meshes::Box(), {0.9f, 0.9f, 0.9f, 1}, {-1.5f, 1, 0});
    box->transform().SetRotation(Quaternion::Euler(0, 45, 0));
    Shape("Sphere", Meshes::Sphere(0.8f), {0.9f, 0.1f, 0.1f, 1}, {1.5f, 1, 0});

    Render();
    const std::string shot = Save("lit_box_sphere_fog");

    // Box faces: after the 45° turn the camera sees a face turned to -x and one turned to +x.
    const Vector3 litFace = box->transform().TransformPoint({0.5f, 0, 0});    // normal (0.7, 0, -0.7)
    const Vector3 darkFace = box->transform().TransformPoint({0, 0, -0.5f});  // normal (-0.7, 0, -0.7)
    const Color lit = PixelAt(cam->WorldToScreenPoint(Vector3::Lerp(litFace, box->transform().Position(), 0.2f)));
    const Color dark = PixelAt(cam->WorldToScreenPoint(Vector3::Lerp(darkFace, box->transform().Position(), 0.2f)));
    EXPECT_GT(Brightness(lit), Brightness(dark) + 0.2f) << "lit " << lit.ToHex() << " dark " << dark.ToHex() << " in " << shot;

    const Color sphere = PixelAt(cam->WorldToScreenPoint({1.5f, 1, 0}));
    EXPECT_GT(sphere.r, 0.2f) << sphere.ToHex();
    EXPECT_LT(sphere.g, sphere.r * 0.5f) << "the sphere is red: " << sphere.ToHex();

    // Far along the ground the fog has taken over completely; near the camera it has not.
    const Color far = PixelAt(cam->WorldToScreenPoint({0, 0, 120}));
    EXPECT_LT(Distance(far, RenderSettings::fogColor), 0.03f) << far.ToHex();
    const Color near = PixelAt(cam->WorldToScreenPoint({0, 0, -3}));
    EXPECT_GT(Distance(near, RenderSettings::fogColor), 0.2f) << near.ToHex();
    // Nothing covers the top of the picture: the camera's solid background shows there.
    EXPECT_LT(Distance(Pixel(width_ / 2, height_ - 2), cam->backgroundColor), 0.02f);
}

// Under a drawn sky the fog fades far things into the sky behind them (tinted by the fog
// colour), so a tower beyond the fog's end is no flat cut-out against the sky.
TEST_F(SceneRenderTest, FarThingsFadeIntoTheSkyBehindThem) {
    OpenWindow(270, 480);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = Color::black;
    RenderSettings::fogStartDistance = 10.0f;
    RenderSettings::fogEndDistance = 30.0f;
    RenderSettings::skyTopColor = {0.3f, 0.16f, 0.58f, 1.0f};
    RenderSettings::skyHorizonColor = {0.07f, 0.04f, 0.14f, 1.0f};
    Camera* cam = MakeCamera({0, 1, -5}, {0, 6, 40});
    cam->clearFlags = CameraClearFlags::Skybox;
    MakeLight({0.3f, -1, 0.5f});
    GameObject* far = Shape("FarTower", Meshes::Box(), Color::white, {0, 12, 40});
    far->transform().SetLocalScale({4, 12, 4});
    GameObject* near = Shape("NearBox", Meshes::Box(), Color::white, {0, 2.5f, 6});
    Render();
    const std::string shot = Save("sky_fog");
    const Vector3 tower = cam->WorldToScreenPoint(far->transform().Position());
    const Color onTower = PixelAt(tower);
    const Color besideTower = PixelAt(tower + Vector3(cam->WorldToScreenPoint({4.5f, 12, 40}).x - tower.x, 0, 0));
    EXPECT_LT(Distance(onTower, besideTower), 0.04f)
        << "tower " << onTower.ToHex() << " against the sky " << besideTower.ToHex() << " in " << shot;
    EXPECT_GT(Brightness(besideTower), 0.15f) << "the sky is drawn, not black: " << besideTower.ToHex();
    const Color close = PixelAt(cam->WorldToScreenPoint(near->transform().Position() - Vector3(0, 0, 0.5f)));
    EXPECT_GT(Distance(close, besideTower), 0.3f) << "near things keep their own colour: " << close.ToHex();
}

// Small closed shapes are drawn together, their far sides left out before the driver sees them;
// one drawn mirrored (a negative scale) still shows its near side, as does one seen from below.
TEST_F(SceneRenderTest, BatchedShapesShowTheirNearSideMirroredOrNot) {
    OpenWindow(160, 120);
    Camera* cam = MakeCamera({0, 1, -6}, {0, 0, 0});
    struct Case {
        Vector3 position, scale;
        Color color;
    };
    const Case cases[] = {{{-2, 0, 0}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1}},
                          {{0, 0, 0}, {-1, 1, 1}, {0.1f, 0.9f, 0.1f, 1}},
                          {{2, 1.5f, 0}, {1, -1, 1}, {0.1f, 0.1f, 0.9f, 1}}};
    for (const Case& c : cases) {
        GameObject* box = Shape("Box", Meshes::Box(), c.color, c.position);
        box->transform().SetLocalScale(c.scale);
        box->GetComponent<MeshRenderer>()->SharedMaterial()->unlit = true;
    }
    Render();
    for (const Case& c : cases) {
        const Color seen = PixelAt(cam->WorldToScreenPoint(c.position));
        EXPECT_LT(Distance(seen, c.color), 0.02f) << "box at x " << c.position.x << " shows " << seen.ToHex() << " in "
                                                   << Save("batched_boxes");
    }
}

// A recipe's shape is drawn from its GPU copy alone: its lists go once uploaded. Unseen long
// enough for the renderer to drop that copy, it shows again, its lists made anew for the upload.
TEST_F(SceneRenderTest, ARecipeShapeShowsAgainAfterItsCopiesWereLetGo) {
    OpenWindow(160, 120);
    Camera* cam = MakeCamera({0, 0, -4}, {0, 0, 0});  // near enough for the full form
    const Color red(0.9f, 0.1f, 0.1f, 1);
    const auto sphere = Meshes::FromRecipe("proc:sphere:1.5");
    ASSERT_TRUE(sphere);
    ASSERT_GT(sphere->VertexCount(), 64) << "too small: it would be batched from its lists every frame";
    GameObject* ball = Shape("Ball", sphere, red, {0, 0, 0});
    ball->GetComponent<MeshRenderer>()->SharedMaterial()->unlit = true;
    const GlRenderer& renderer = *backend_->Renderer();
    auto showsBall = [&] { return Distance(PixelAt(cam->WorldToScreenPoint({0, 0, 0})), red) < 0.02f; };

    Render(1);
    EXPECT_EQ(renderer.LastStats().meshUploads, 1);
    EXPECT_TRUE(showsBall()) << Save("recipe_ball");
    auto noLists = [&] {
        bool none = !sphere->HasLists();
        for (const Mesh::Lod& lod : sphere->Lods()) none = none && !lod.mesh->HasLists();
        return none;
    };
    EXPECT_TRUE(noLists()) << "the GPU copy stands for the form drawn; the others were never made";
    ball->SetActive(false);
    Render(800);  // unseen long enough for the renderer to drop its copy
    EXPECT_FALSE(showsBall());
    ball->SetActive(true);
    Render(1);
    EXPECT_EQ(renderer.LastStats().meshUploads, 1) << "the dropped copy is made again";
    EXPECT_TRUE(showsBall()) << Save("recipe_ball_again");
    EXPECT_TRUE(noLists());
}

// The sky is its gradient toward every pixel's ray, whichever way the camera looks or leans
// (the renderer clears to its flat colour and draws only the rows where it is more than that).
TEST_F(SceneRenderTest, SkyFollowsEachPixelsRayAtAnyPitchAndRoll) {
    OpenWindow(120, 200);
    // A white horizon makes the shade toward the ground (1 at the horizon, 0.8 from a third of
    // the way down) plain to see.
    RenderSettings::skyHorizonColor = {1.0f, 1.0f, 1.0f, 1.0f};
    RenderSettings::skyTopColor = {0.2f, 0.4f, 0.9f, 1.0f};
    Camera* cam = MakeCamera({0, 2, 0}, {0, 2, 10});
    cam->clearFlags = CameraClearFlags::Skybox;
    auto expected = [](float up, float fogShare) {
        const Color& h = RenderSettings::skyHorizonColor;
        const Color& t = RenderSettings::skyTopColor;
        const Color& f = RenderSettings::fogColor;
        const float rise = std::sqrt(std::clamp(up, 0.0f, 1.0f)), shade = std::clamp(1.0f + 0.6f * up, 0.8f, 1.0f);
        auto channel = [&](float hc, float tc, float fc) { return (hc + (tc - hc) * rise) * shade * (1 - fogShare) + fc * fogShare; };
        return Color(channel(h.r, t.r, f.r), channel(h.g, t.g, f.g), channel(h.b, t.b, f.b), 1.0f);
    };
    struct Case {
        const char* name;
        Vector3 euler;  // pitch (down is positive), yaw, roll
        bool fog;
    };
    for (const Case& c : {Case{"level", {0, 0, 0}, false}, Case{"down 35", {35, 20, 0}, false},
                          Case{"down 25 leaning 40", {25, 0, 40}, false}, Case{"down 30 in fog", {30, 0, 0}, true},
                          Case{"straight down", {90, 0, 0}, false}, Case{"up 40", {-40, 0, 0}, false}}) {
        RenderSettings::fog = c.fog;
        RenderSettings::fogColor = {0.1f, 0.9f, 0.3f, 1.0f};
        cam->transform().SetEulerAngles(c.euler);
        Render(1);
        float worst = 0.0f;
        int worstX = 0, worstY = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const Vector3 ray = cam->ScreenPointToRay(Vector3(x + 0.5f, y + 0.5f, 0)).direction.Normalized();
                // Fog tints a quarter of the sky toward the fog's colour.
                const float d = Distance(Pixel(x, y), expected(ray.y, c.fog ? 0.25f : 0.0f));
                if (d > worst) {
                    worst = d;
                    worstX = x;
                    worstY = y;
                }
            }
        EXPECT_LE(worst, 3.0f / 255.0f) << c.name << ": pixel (" << worstX << ", " << worstY << ") is "
                                        << Pixel(worstX, worstY).ToHex() << " in " << Save("sky_rays");
    }
}

// Linear fog leaves everything nearer than its start as it is and fades the rest by distance,
// whether a mesh lies wholly on one side (small boxes, drawn together) or reaches from one into
// the other (a long textured ground, as the road is): each pixel of the picture in fog is the
// picture without fog mixed toward the fog's colour by the distance of what it shows.
TEST_F(SceneRenderTest, LinearFogLeavesWhatIsNearerThanItsStartAsItIs) {
    OpenWindow(120, 200);
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = {0.9f, 0.2f, 0.6f, 1.0f};
    RenderSettings::fogStartDistance = 20.0f;
    RenderSettings::fogEndDistance = 45.0f;
    RenderSettings::ambientLight = {0.3f, 0.3f, 0.3f, 1.0f};
    Camera* cam = MakeCamera({0, 2, 0}, {0, 0.5f, 30});
    MakeLight({0.3f, -1, 0.4f});
    // The ground: 12 × 80 from the camera's feet on, its rows of triangles in index order away
    // from the camera, with an 8 × 1 texture across it.
    constexpr float GROUND_HALF_WIDTH = 6.0f, GROUND_LENGTH = 80.0f;
    GameObject* ground = Shape("Ground", Meshes::Plane(2 * GROUND_HALF_WIDTH, GROUND_LENGTH, 40), {0.5f, 0.5f, 0.5f, 1},
                               {0, 0, GROUND_LENGTH / 2});
    auto texture = std::make_shared<Texture2D>(8, 1);
    for (int x = 0; x < 8; ++x) texture->SetPixel(x, 0, x % 3 == 0 ? Color(0.9f, 0.7f, 0.3f, 1) : Color(0.6f, 0.6f, 0.8f, 1));
    texture->filterMode = FilterMode::Bilinear;
    texture->wrapMode = TextureWrapMode::Clamp;
    texture->Apply();
    ground->GetComponent<MeshRenderer>()->SharedMaterial()->mainTexture = texture;
    // Unit boxes: in clear air, across the fog's start, in the fog.
    const Vector3 boxes[] = {{-1.5f, 0.5f, 8}, {1.5f, 0.5f, 19.7f}, {-1, 0.5f, 30}};
    for (const Vector3& b : boxes) Shape("Box", Meshes::Box(), {0.3f, 0.6f, 0.4f, 1}, b);

    // The distance along the ray to what it meets first (ground or box), and which it is.
    auto hit = [&](const Ray& ray) {
        std::pair<float, int> best{1e9f, -1};
        if (ray.direction.y < 0.0f) {
            const float t = -ray.origin.y / ray.direction.y;
            const Vector3 p = ray.GetPoint(t);
            if (std::fabs(p.x) < GROUND_HALF_WIDTH && p.z > 0.0f && p.z < GROUND_LENGTH) best = {t, 0};
        }
        for (int i = 0; i < 3; ++i) {
            float near = 0.0f, far = 1e9f;
            for (int axis = 0; axis < 3; ++axis) {
                const float o = axis == 0 ? ray.origin.x : axis == 1 ? ray.origin.y : ray.origin.z;
                const float d = axis == 0 ? ray.direction.x : axis == 1 ? ray.direction.y : ray.direction.z;
                const float c = axis == 0 ? boxes[i].x : axis == 1 ? boxes[i].y : boxes[i].z;
                if (std::fabs(d) < 1e-9f) {
                    if (std::fabs(o - c) > 0.5f) far = -1.0f;
                    continue;
                }
                const float t0 = (c - 0.5f - o) / d, t1 = (c + 0.5f - o) / d;
                near = std::max(near, std::min(t0, t1));
                far = std::min(far, std::max(t0, t1));
            }
            if (near <= far && near < best.first) best = {near, 1 + i};
        }
        return best;
    };

    RenderSettings::fog = true;
    Render(1);
    // Both sides' programs were built before the frame drew.
    EXPECT_EQ(backend_->Renderer()->LastStats().programsBuiltLate, 0);
    const std::string shot = Save("linear_fog_clear_air");
    std::vector<Color> fogged;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) fogged.push_back(Pixel(x, y));
    RenderSettings::fog = false;
    Render(1);
    int inClearAir = 0, inFog = 0;
    float worst = 0.0f;
    std::string worstAt;
    for (int y = 0; y + 1 < height_; ++y)
        for (int x = 0; x + 1 < width_; ++x) {
            // Only pixels whose corners all see the same thing: edges are left out.
            const auto centre = hit(cam->ScreenPointToRay(Vector3(x + 0.5f, y + 0.5f, 0)));
            bool inside = centre.second >= 0;
            for (int corner = 0; corner < 4 && inside; ++corner)
                inside = hit(cam->ScreenPointToRay(Vector3(static_cast<float>(x + corner % 2), static_cast<float>(y + corner / 2), 0))).second == centre.second;
            if (!inside) continue;
            const float distance = centre.first;
            const float keep = std::clamp((RenderSettings::fogEndDistance - distance) /
                                              (RenderSettings::fogEndDistance - RenderSettings::fogStartDistance), 0.0f, 1.0f);
            (keep >= 1.0f ? inClearAir : inFog) += 1;
            const Color expected = Color::Lerp(RenderSettings::fogColor, Pixel(x, y), keep);
            const Color seen = fogged[static_cast<size_t>(y * width_ + x)];
            const float off = Distance(seen, expected);
            if (off > worst) {
                worst = off;
                worstAt = "(" + std::to_string(x) + ", " + std::to_string(y) + ") at " + std::to_string(distance) + " is " +
                          seen.ToHex() + ", not " + expected.ToHex();
            }
        }
    EXPECT_GT(inClearAir, 2000);
    EXPECT_GT(inFog, 500);
    EXPECT_LE(worst, 3.0f / 255.0f) << "pixel " << worstAt << " in " << shot;
}

TEST_F(SceneRenderTest, ExponentialFogModesThickenWithDensity) {
    OpenWindow(160, 160);
    RenderSettings::fog = true;
    RenderSettings::fogColor = {1, 1, 1, 1};
    RenderSettings::ambientLight = {1, 1, 1, 1};
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    GameObject* wall = Shape("Wall", Meshes::Box({20, 20, 0.1f}), {0, 0, 0, 1}, {0, 0, 0});
    wall->GetComponent<MeshRenderer>()->SharedMaterial()->unlit = true;
    // At distance d ≈ 10: exp gives 1 − e^(−0.1·10) ≈ 0.63 of the fog colour, exp² 1 − e^(−1) too
    // at density 0.1, and exp² at 0.05 only 1 − e^(−0.25) ≈ 0.22.
    struct Case {
        FogMode mode;
        float density;
        float fogShare;
    };
    for (const Case& c : {Case{FogMode::Exponential, 0.1f, 0.632f}, Case{FogMode::ExponentialSquared, 0.1f, 0.632f},
                          Case{FogMode::ExponentialSquared, 0.05f, 0.221f}}) {
        RenderSettings::fogMode = c.mode;
        RenderSettings::fogDensity = c.density;
        Render(1);
        const Color centre = PixelAt(cam->WorldToScreenPoint({0, 0, 0}));
        EXPECT_NEAR(centre.g, c.fogShare, 0.03f) << "mode " << static_cast<int>(c.mode) << " density " << c.density;
    }
}

TEST_F(SceneRenderTest, ShadersAlsoBuildAsGlslEs) {
    OpenWindow(64, 64);
    std::string error;
    EXPECT_TRUE(GlRenderer::CheckEsShaders(error)) << error;
}

}  // namespace
}  // namespace wob::test
