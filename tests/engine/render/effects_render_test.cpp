// Shadows, transparency, 3D text, particles and render textures in a real window.
#include <gtest/gtest.h>

#include "support/WindowFixture.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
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

// Builds a scene object from a mesh and a material and hands back its renderer, through which a
// test can still change the object, as the shadow test does with castShadow and the transform.
MeshRenderer* Shape(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, const Vector3& position) {
    GameObject* go = GameObject::Create("Shape");
    go->transform().SetPosition(position);
    go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(std::move(material));
    return r;
}

// Leaves lighting out of the colour, so a test can compare a pixel with the very colour it passed
// in.
std::shared_ptr<Material> Unlit(const Color& c) {
    auto m = std::make_shared<Material>(c);
    m->unlit = true;
    return m;
}

class EffectsRenderTest : public WindowTest {
protected:
    // Null until SetUpScene has run, so each test calls that first.
    Camera* cam_ = nullptr;
    void SetUpScene() {
        OpenWindow(240, 240);
        GameObject* go = GameObject::Create("Camera");
        go->transform().SetPosition({0, 2, -6});
        go->transform().LookAt({0, 1, 0});
        cam_ = go->AddComponent<Camera>();
        cam_->clearFlags = CameraClearFlags::SolidColor;
        // Near white, far above the 0.4 brightness that DarkPixelsAround counts as dark, so bare
        // background adds nothing to its count.
        cam_->backgroundColor = {0.95f, 0.95f, 0.95f, 1};
        GameObject* sun = GameObject::Create("Sun");
        sun->transform().SetRotation(Quaternion::Euler(60, 0, 0));
        sun->AddComponent<Light>();
    }
    // Dark pixels (brightness below 0.4) inside a screen box around `centre`.
    int DarkPixelsAround(const Vector3& centre, int halfWidth, int halfHeight) const {
        // The box includes both edges: half sizes 60 and 12 cover 121 by 25 pixels. The centre is
        // cut to whole pixels, its z is ignored, and parts of the box outside the window are
        // skipped, so a box wholly outside gives 0.
        int dark = 0;
        for (int y = static_cast<int>(centre.y) - halfHeight; y <= static_cast<int>(centre.y) + halfHeight; ++y)
            for (int x = static_cast<int>(centre.x) - halfWidth; x <= static_cast<int>(centre.x) + halfWidth; ++x)
                if (x >= 0 && y >= 0 && x < width_ && y < height_ && Brightness(Pixel(x, y)) < 0.4f) ++dark;
        return dark;
    }
};

TEST_F(EffectsRenderTest, BlobShadowUnderACasterAndNotElsewhere) {
    SetUpScene();
    // The ground is unlit so that a darker spot on it comes from the shadow and not from the sun's
    // shading.
    Shape(Meshes::Plane(20, 20, 2), Unlit({0.8f, 0.8f, 0.8f, 1}), {0, 0, 0});
    MeshRenderer* ball = Shape(Meshes::Sphere(0.5f), std::make_shared<Material>(Color::red), {-1.5f, 0.8f, 0});
    ball->castShadow = true;
    Render();
    // The ground straight below the ball. The line of sight from the camera passes about 0.76 from
    // the ball's centre, so the ball itself does not cover this point.
    const Color under = PixelAt(cam_->WorldToScreenPoint({-1.5f, 0, 0}));
    // The mirror point in x, equally far from the camera but with no caster above it.
    const Color beside = PixelAt(cam_->WorldToScreenPoint({1.5f, 0, 0}));
    EXPECT_LT(Brightness(under), Brightness(beside) - 0.15f) << under.ToHex() << " vs " << beside.ToHex() << " in "
                                                             << Save("blob_shadow");

    // Lifted well away from the ground the shadow fades out.
    ball->transform().SetPosition({-1.5f, 20.0f, 0});
    Render();
    // `beside` still holds the first frame's colour; it stays a fair reference because neither the
    // camera nor the ground has changed.
    EXPECT_LT(Distance(PixelAt(cam_->WorldToScreenPoint({-1.5f, 0, 0})), beside), 0.02f);
}

TEST_F(EffectsRenderTest, TransparentSurfacesBlendOverWhatIsBehind) {
    SetUpScene();
    Shape(Meshes::Box({2, 2, 0.2f}), Unlit(Color::red), {0, 1, 2});
    auto glass = Unlit({0, 0, 1, 0.5f});
    glass->transparent = true;
    Shape(Meshes::Box({1, 1, 0.05f}), glass, {0, 1, 0});
    Render();
    const Color mixed = PixelAt(cam_->WorldToScreenPoint({0, 1, 0}));
    // Half blue over red gives 0.5 * (0, 0, 1) + 0.5 * (1, 0, 0) = (0.5, 0, 0.5). Without the
    // blend, red or blue would be near 0 here.
    EXPECT_NEAR(mixed.r, 0.5f, 0.06f) << mixed.ToHex();
    EXPECT_NEAR(mixed.b, 0.5f, 0.06f) << mixed.ToHex();
    // A part of the wall seen past the glass: the line from the camera to this point crosses z = 0
    // at about (0.6, 1.85), outside the glass, which ends at x = 0.5 and y = 1.5.
    EXPECT_LT(Distance(PixelAt(cam_->WorldToScreenPoint({0.8f, 1.8f, 2})), Color::red), 0.02f);
}

TEST_F(EffectsRenderTest, TextParticlesAndRenderTexturesDraw) {
    SetUpScene();
    GameObject* label = GameObject::Create("Label");
    label->transform().SetPosition({-1.2f, 3.0f, 0});
    label->transform().SetRotation(cam_->transform().Rotation());  // face the camera
    auto* text = label->AddComponent<TextMesh>();
    text->text = "Débloquer";
    text->color = Color::black;
    text->characterSize = 0.5f;

    GameObject* fx = GameObject::Create("Burst");
    fx->transform().SetPosition({1.5f, 2.5f, 0});
    auto* burst = fx->AddComponent<ParticleSystem>();
    // Held back until Play() below, so the first render can show the same spot empty.
    burst->playOnAwake = false;
    // No speed and no gravity keep the particles from drifting off the one pixel that is sampled.
    burst->startSpeed = 0;
    burst->gravity = 0;
    burst->startSize = 0.8f;
    burst->startLifetime = 10;
    burst->startColor = {1, 0.5f, 0, 1};

    // A camera that sees nothing draws only its background into the texture, and a surface
    // showing that texture then shows the background's colour.
    auto target = std::make_shared<RenderTexture>(32, 32);
    GameObject* rtCamera = GameObject::Create("Texture camera");
    auto* rtCam = rtCamera->AddComponent<Camera>();
    rtCam->targetTexture = target;
    // A mask of 0 matches no layer, which also keeps the box showing this texture from being drawn
    // into it.
    rtCam->cullingMask = 0;
    rtCam->clearFlags = CameraClearFlags::SolidColor;
    rtCam->backgroundColor = Color::magenta;
    auto screenMaterial = Unlit(Color::white);
    // The white, unlit material leaves the texture's colours unchanged, so magenta can be checked
    // directly.
    screenMaterial->mainTexture = target;
    Shape(Meshes::Box({1, 1, 0.1f}), screenMaterial, {0, 0.5f, 0});

    Render();
    const std::string shot = Save("text_particles_rt");
    const Vector3 textCentre = cam_->WorldToScreenPoint(label->transform().Position());
    const int dark = DarkPixelsAround(textCentre, 60, 12);
    EXPECT_GT(dark, 60) << "glyph pixels around the 3D text, in " << shot;
    // Guards the count above: the dark pixels must belong to the text, not to a scene that is dark
    // all over.
    EXPECT_EQ(DarkPixelsAround(cam_->WorldToScreenPoint({-1.2f, 4.2f, 0}), 40, 5), 0) << "nothing dark above it";

    EXPECT_LT(Distance(PixelAt(cam_->WorldToScreenPoint(fx->transform().Position())), cam_->backgroundColor), 0.02f)
        << "no particles before the burst";
    burst->Play();
    Render();
    const Color spark = PixelAt(cam_->WorldToScreenPoint(fx->transform().Position()));
    EXPECT_GT(spark.r, 0.9f) << spark.ToHex();
    EXPECT_NEAR(spark.g, 0.5f, 0.1f) << spark.ToHex();
    // The background's blue is 0.95 and the particle's is 0, so with plain alpha blending the
    // particles must cover at least about 84% of this pixel to pass.
    EXPECT_LT(spark.b, 0.15f) << spark.ToHex();

    EXPECT_LT(Distance(PixelAt(cam_->WorldToScreenPoint({0, 0.5f, 0})), Color::magenta), 0.02f);
    EXPECT_GT(target->RenderedFrames(), 0);
}

// Every program a frame draws with is built before it draws anything (so the driver's compiler
// can go before the frame's pictures and meshes are made): lit, unlit, textured and see-through
// meshes, small ones drawn together, the sky, a shadow, 3D text and particles, in fog.
TEST_F(EffectsRenderTest, AFrameBuildsItsProgramsBeforeItDraws) {
    SetUpScene();
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Exponential;
    // Replaces the solid background from SetUpScene, so that the frame needs the sky's program as
    // well.
    cam_->clearFlags = CameraClearFlags::Skybox;
    Shape(Meshes::Plane(20, 20, 2), Unlit({0.8f, 0.8f, 0.8f, 1}), {0, 0, 0});
    Shape(Meshes::Sphere(0.5f), std::make_shared<Material>(Color::red), {-1.5f, 0.8f, 0})->castShadow = true;
    auto pictured = std::make_shared<Material>(Color::white);
    // Its pixels are never set: having a texture at all is what makes the material need the
    // textured program.
    pictured->mainTexture = std::make_shared<Texture2D>(4, 4);
    Shape(Meshes::Box(), pictured, {1.5f, 0.5f, 0});  // small: drawn with the others of its material
    auto glass = std::make_shared<Material>(Color(0, 0, 1, 0.5f));
    glass->transparent = true;
    Shape(Meshes::Box({1, 1, 0.05f}), glass, {0, 1, -1});
    GameObject* label = GameObject::Create("Label");
    label->transform().SetPosition({-1.2f, 3.0f, 0});
    label->AddComponent<TextMesh>()->text = "Go";
    auto* burst = GameObject::Create("Burst")->AddComponent<ParticleSystem>();
    burst->startLifetime = 10;
    burst->Play();

    // Exactly one frame, because the statistics are those of the last frame: a second one would
    // find the programs already built.
    Render(1);
    const GlRenderer::Stats& stats = backend_->Renderer()->LastStats();
    // The count is exact, so giving this scene a surface that needs another program, or splitting
    // or merging programs, changes it.
    EXPECT_EQ(stats.programsBuilt, 6) << "unlit, lit (the glass too), textured, the sky, spots (shadow, particles), text";
    // Means something only together with the count above, which shows that programs were in fact
    // built during this frame.
    EXPECT_EQ(stats.programsBuiltLate, 0);
}

}  // namespace
}  // namespace wob::test
