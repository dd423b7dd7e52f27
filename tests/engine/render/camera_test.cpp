// Cameras, culling and draw lists, materials and particles as the headless model sees them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

namespace wob {
namespace {

// Gives each test a fresh engine and a portrait screen, plus helpers that build cameras and box
// renderers. Tests set up a scene, call BuildFrame and inspect the views and draw lists it
// returns, so nothing has to be drawn.
class RenderModelTest : public ::testing::Test {
protected:
    // Expected pixel values rest on this size: the middle is (270, 480) and the aspect 540 / 960 =
    // 0.5625.
    void SetUp() override { Screen::SetSize(540, 960); }
    // Runs while engine_ is still alive, since the fixture's members are destroyed only after
    // TearDown.
    void TearDown() override { RenderSettings::Reset(); }

    Camera* MakeCamera(const Vector3& position, const Quaternion& rotation, const std::string& name = "Camera") {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPositionAndRotation(position, rotation);
        return go->AddComponent<Camera>();
    }
    // The default material is made anew for each call that omits it, so such renderers do not
    // share one. Tests that need sharing pass their own pointer.
    MeshRenderer* MakeRenderer(const std::string& name, const Vector3& position, int layer = 0,
                               std::shared_ptr<Material> material = std::make_shared<Material>()) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform().SetPosition(position);
        go->AddComponent<MeshFilter>()->mesh = Meshes::Box();
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }
    // Items that carry no renderer come out as "?", so a stray one shows up in a comparison
    // instead of crashing it.
    static std::vector<std::string> Names(const std::vector<DrawItem>& items) {
        std::vector<std::string> out;
        for (const auto& i : items) out.push_back(i.renderer ? i.renderer->gameObject().Name() : "?");
        return out;
    }

    Engine engine_;
};

TEST_F(RenderModelTest, ScreenPointsAndRaysRoundTrip) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        // Turned about all three axes and moved off the origin, so a wrong sign or rotation order
        // cannot cancel out.
        Camera* cam = MakeCamera({2, 3, -10}, Quaternion::Euler(10, 20, 5));
        cam->orthographic = ortho;
        for (const Vector3& world : {Vector3(2, 3, 0), Vector3(-4, 1, 15), Vector3(7, -2, 30)}) {
            // The z of the screen point is the depth, which ScreenToWorldPoint needs to pick one
            // point on the pixel's line.
            const Vector3 screen = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(cam->ScreenToWorldPoint(screen).x, world.x, 1e-3f);
            EXPECT_NEAR(cam->ScreenToWorldPoint(screen).y, world.y, 1e-3f);
            EXPECT_NEAR(cam->ScreenToWorldPoint(screen).z, world.z, 1e-3f);
            // The ray through the point's pixel passes through the point.
            const Ray ray = cam->ScreenPointToRay(screen);
            const Vector3 toPoint = world - ray.origin;
            // With a direction of unit length, the dot product is how far along the ray the
            // nearest spot to the point lies. The distance from there to the point is how far the
            // ray misses it.
            EXPECT_NEAR(Vector3::Distance(ray.GetPoint(Vector3::Dot(toPoint, ray.direction)), world), 0.0f, 1e-3f);
            EXPECT_GT(Vector3::Dot(toPoint, ray.direction), 0.0f) << "the ray points at it, not away";
        }
        Object::Destroy(&cam->gameObject());
        // Destroy takes effect at the end of a frame, so one is run before the next round makes
        // its camera.
        engine_.Frame(1 / 60.0f);
    }
}

TEST_F(RenderModelTest, ProjectionConventions) {
    Camera* cam = MakeCamera({0, 0, 0}, Quaternion::identity);
    // The tangent of half of 90° is 1, so at distance 10 the view reaches 10 units up and 10 down.
    cam->fieldOfView = 90.0f;
    // Straight ahead is the middle of the screen, z the distance along forward.
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    // With a 90° vertical view, y = z is the top edge; +x is to the right; screen y grows up.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 10, 10}).y, 960.0f, 1e-2f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 270.0f);
    EXPECT_NEAR(cam->Aspect(), 540.0f / 960.0f, 1e-6f);
    // Viewport coordinates run from 0 to 1, so (1, 1) is the top right corner, which is 10 units
    // up at distance 10.
    EXPECT_NEAR(cam->ViewportToWorldPoint({1, 1, 10}).y, 10.0f, 1e-3f);
    // Rendering into a texture measures in its pixels instead.
    cam->targetTexture = std::make_shared<RenderTexture>(128, 64);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 10}).x, 64.0f, 1e-3f);
    EXPECT_NEAR(cam->Aspect(), 2.0f, 1e-6f);
}

TEST_F(RenderModelTest, MainCameraAndDrawingOrder) {
    Camera* other = MakeCamera({0, 0, 0}, Quaternion::identity, "Other");
    Camera* main = MakeCamera({0, 0, 0}, Quaternion::identity, "Main");
    Camera* late = MakeCamera({0, 0, 0}, Quaternion::identity, "Second main");
    // Two cameras carry the tag, and the first one made is expected to win while both are enabled.
    main->gameObject().SetTag("MainCamera");
    late->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), late) << "a disabled camera is not the main one";
    main->SetEnabled(true);
    // With the second one inactive, main is the only candidate, so the check does not rest on
    // which of the two comes first once main has been enabled again.
    late->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), main);

    other->depth = 5;
    main->depth = -1;
    Camera* toTexture = MakeCamera({0, 0, 0}, Quaternion::identity, "To texture");
    toTexture->depth = 10;
    toTexture->targetTexture = std::make_shared<RenderTexture>(32, 32);
    Camera* ui = MakeCamera({0, 0, 0}, Quaternion::identity, "Interface");
    // This camera sees nothing but the interface layer, which is what marks its view as
    // overInterface; the others keep a wider mask.
    ui->cullingMask = 1 << Graphics::UI_LAYER;
    ui->depth = -5;
    const RenderFrame f = Graphics::Of(engine_).BuildFrame();
    // Five cameras exist, but the inactive one gets no view. After the texture camera (depth 10)
    // the rest follow by rising depth: -5, -1, 5.
    ASSERT_EQ(f.views.size(), 4u);
    EXPECT_EQ(f.views[0].camera, toTexture) << "texture cameras first, whatever their depth";
    EXPECT_EQ(f.views[1].camera, ui);
    EXPECT_TRUE(f.views[1].overInterface);
    EXPECT_EQ(f.views[2].camera, main);
    EXPECT_EQ(f.views[3].camera, other);
    EXPECT_FALSE(f.views[3].overInterface);
}

TEST_F(RenderModelTest, CullingByLayerVisibilityAndState) {
    Camera* cam = MakeCamera({0, 0, -10}, Quaternion::identity);
    // Bits 0 and 8 are set, so a renderer on the interface layer is left out although it stands in
    // view.
    cam->cullingMask = (1 << 0) | (1 << 8);
    MakeRenderer("Default layer", {0, 0, 0}, 0);
    MakeRenderer("Gameplay layer", {1, 0, 0}, 8);
    MakeRenderer("Interface layer", {2, 0, 0}, Graphics::UI_LAYER);
    // The camera is at z -10 looking along +z, so this one is 20 units behind it.
    MakeRenderer("Behind the camera", {0, 0, -30}, 0);
    MakeRenderer("Inactive", {0, 0, 0}, 0)->gameObject().SetActive(false);
    MakeRenderer("Disabled", {0, 0, 0}, 0)->SetEnabled(false);
    MeshRenderer* noMaterial = MakeRenderer("No material", {0, 0, 0}, 0);
    // An empty material list leaves nothing to draw the mesh with.
    noMaterial->SetSharedMaterials({});
    // This object has a material but no MeshFilter, so there is no mesh to take bounds or
    // triangles from.
    GameObject* noMesh = GameObject::Create("No mesh");
    noMesh->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>());

    const RenderFrame f = Graphics::Of(engine_).BuildFrame();
    ASSERT_EQ(f.views.size(), 1u);
    EXPECT_EQ(Names(f.views[0].opaque), (std::vector<std::string>{"Default layer", "Gameplay layer"}));
}

TEST_F(RenderModelTest, SubMeshesMaterialsAndSorting) {
    Camera* cam = MakeCamera({0, 0, -10}, Quaternion::identity);
    (void)cam;
    auto glass = std::make_shared<Material>(Color(0, 0, 1, 0.5f));
    // The flag sends an item to the blended list, which is sorted the other way round from the
    // opaque one.
    glass->transparent = true;
    MakeRenderer("Near glass", {0, 0, 0}, 0, glass);
    MakeRenderer("Far glass", {0, 0, 20}, 0, glass);
    MakeRenderer("Far wall", {0, 0, 20});
    MakeRenderer("Near wall", {0, 0, 2});
    // Two sub-meshes with one material: only the first is drawn.
    MeshRenderer* two = MakeRenderer("Two parts", {0, 0, 5});
    // Works on a copy, so the added sub-mesh appears on this renderer alone.
    auto mesh = std::make_shared<Mesh>(*Meshes::Box());
    // Gives sub-mesh 1 the same triangles as sub-mesh 0; only the number of materials decides how
    // many are drawn.
    mesh->SetTriangles(mesh->GetTriangles(0), 1);
    two->GetComponent<MeshFilter>()->mesh = mesh;

    RenderFrame f = Graphics::Of(engine_).BuildFrame();
    // Opaque items come nearest first, at 12, 15 and 30 units from the camera. Blended ones come
    // farthest first, at 30 and then 10, so that nearer glass is mixed over what lies behind it.
    EXPECT_EQ(Names(f.views[0].opaque), (std::vector<std::string>{"Near wall", "Two parts", "Far wall"}));
    EXPECT_EQ(Names(f.views[0].blended), (std::vector<std::string>{"Far glass", "Near glass"}));

    // Slot 0 draws the first sub-mesh, slot 1 is empty for the second, and slot 2 has no sub-mesh
    // to go with. That leaves one item.
    two->SetSharedMaterials({std::make_shared<Material>(), nullptr, std::make_shared<Material>()});
    f = Graphics::Of(engine_).BuildFrame();
    int parts = 0;
    for (const auto& item : f.views[0].opaque) parts += item.renderer == two;
    EXPECT_EQ(parts, 1) << "a sub-mesh without a material is skipped, extra materials draw nothing";
}

// Past the fog's end a surface is all fog, which under a sky (or a background of the fog's own
// colour) is the colour already behind it: such things are left out of the draw lists.
TEST_F(RenderModelTest, FogHidesWhatLiesPastItsEnd) {
    Camera* cam = MakeCamera({0, 0, 0}, Quaternion::identity);
    // Far beyond the objects' centres, so that the fog and not the clip plane decides what is
    // dropped.
    cam->farClipPlane = 1000;
    MakeRenderer("Near", {0, 0, 50});
    MakeRenderer("In the fog", {0, 0, 120});
    MakeRenderer("Past the fog", {0, 0, 200});
    MeshRenderer* road = MakeRenderer("Long road", {0, 0, 300});
    // The centre at z 300 is well past the fog's end, yet the near end is not. Judging by the
    // centre alone would make the road vanish under the camera.
    road->transform().SetLocalScale({4, 1, 600});  // reaches back to the camera
    MeshRenderer* glass = MakeRenderer("Far glass", {0, 0, 210});
    // GetMaterial gives this renderer its own copy, so the change stays with the glass.
    glass->GetMaterial()->transparent = true;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 80;
    RenderSettings::fogEndDistance = 150;
    RenderSettings::fogColor = Color(0.1f, 0.2f, 0.3f, 1.0f);
    // Joins both lists and sorts the names, so these checks compare what is drawn and not in which
    // order.
    auto drawn = [&] {
        const RenderFrame f = Graphics::Of(engine_).BuildFrame();
        std::vector<std::string> names = Names(f.views.at(0).opaque);
        for (const std::string& n : Names(f.views.at(0).blended)) names.push_back(n);
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> near{"In the fog", "Long road", "Near"};
    const std::vector<std::string> all{"Far glass", "In the fog", "Long road", "Near", "Past the fog"};

    cam->clearFlags = CameraClearFlags::Skybox;
    EXPECT_EQ(drawn(), near) << "the sky shows where the fog hides";
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.9f, 0.9f, 0.9f, 1.0f);
    EXPECT_EQ(drawn(), all) << "fogged shapes stand out against a background of another colour";
    // Same colour as the fog: a fully fogged shape cannot be told from the background, so leaving
    // it out changes nothing on screen.
    cam->backgroundColor = RenderSettings::fogColor;
    EXPECT_EQ(drawn(), near);
    cam->clearFlags = CameraClearFlags::Skybox;
    RenderSettings::fogEndDistance = 50;
    RenderSettings::fogStartDistance = 250;  // thinning with distance: nothing is ever all fog
    EXPECT_EQ(drawn(), all);
    // The factor is exp(-density × distance). At 120 it is exp(-6), about 0.0025, still above half
    // a colour step (0.5 / 255, about 0.002), so "In the fog" stays; at 200 it is exp(-10), and
    // that shape goes.
    RenderSettings::fogMode = FogMode::Exponential;
    RenderSettings::fogDensity = 0.05f;  // all but gone from about 125
    EXPECT_EQ(drawn(), near);
    RenderSettings::fog = false;
    EXPECT_EQ(drawn(), all);
}

// A long mesh (a road) is drawn only in the runs of its triangles the camera can see.
TEST_F(RenderModelTest, LongMeshesDrawOnlyThePiecesInSight) {
    // A strip 600 long along z: two triangles a unit, in order.
    auto strip = std::make_shared<Mesh>();
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    // Row i holds two vertices, the left one at index 2i and the right one at 2i + 1. It takes 601
    // rows to bound 600 units.
    for (int i = 0; i <= 600; ++i) {
        vertices.push_back({-2, 0, static_cast<float>(i)});
        vertices.push_back({2, 0, static_cast<float>(i)});
    }
    // Unit i joins rows i and i + 1; unit 0 gives the triangles 0, 2, 1 and 1, 2, 3. Since the
    // units follow each other along z, a run of neighbouring triangles is an unbroken stretch of
    // road.
    for (int i = 0; i < 600; ++i) triangles.insert(triangles.end(), {2 * i, 2 * i + 2, 2 * i + 1, 2 * i + 1, 2 * i + 2, 2 * i + 3});
    strip->SetVertices(vertices);
    strip->SetTriangles(triangles);
    strip->RecalculateBounds();
    // 1200 triangles divided by the piece size, rounded up so that a shorter last piece still
    // counts.
    ASSERT_EQ(strip->Pieces(0).size(), static_cast<size_t>((1200 + Mesh::PIECE_TRIANGLES - 1) / Mesh::PIECE_TRIANGLES));
    MeshRenderer* road = MakeRenderer("Road", {0, 0, 0});
    road->GetComponent<MeshFilter>()->mesh = strip;

    Camera* cam = MakeCamera({0, 1, 0}, Quaternion::identity);
    cam->farClipPlane = 1000;
    cam->clearFlags = CameraClearFlags::Skybox;
    // Which of the strip's units (from z) each drawn item covers.
    auto drawn = [&] {
        // Two triangles make one unit, so halving a triangle index gives its z along the strip.
        std::vector<std::pair<int, int>> runs;
        const RenderFrame frame = Graphics::Of(engine_).BuildFrame();  // kept: the loop reads into it
        for (const DrawItem& item : frame.views.at(0).opaque)
            runs.emplace_back(item.firstTriangle / 2, (item.firstTriangle + item.triangleCount) / 2);
        return runs;
    };
    const int piece = Mesh::PIECE_TRIANGLES / 2;  // units of road a piece
    // Neighbouring visible pieces are merged: the whole strip is a single item, not one for each
    // piece.
    EXPECT_EQ(drawn(), (std::vector<std::pair<int, int>>{{0, 600}})) << "all in sight";
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 80;
    RenderSettings::fogEndDistance = 150;
    // Up to the piece reaching 150, where the fog hides the rest.
    EXPECT_EQ(drawn(), (std::vector<std::pair<int, int>>{{0, (150 / piece + 1) * piece}}));
    // The piece the camera stands in is kept whole, so the run starts at that piece's edge. With
    // 32 units again, it would go from 288 to 480, the end of the piece holding 450.
    cam->transform().SetPosition({0, 1, 300});
    EXPECT_EQ(drawn(), (std::vector<std::pair<int, int>>{{300 / piece * piece, (450 / piece + 1) * piece}}))
        << "nothing behind the camera";
    // Turned round: what lies behind the camera now, up to the fog.
    cam->transform().SetRotation(Quaternion::Euler(0, 180, 0));
    EXPECT_EQ(drawn(), (std::vector<std::pair<int, int>>{{150 / piece * piece, (300 / piece + 1) * piece}}));

    // The pieces follow the mesh: moved out of sight, nothing is drawn.
    for (Vector3& v : vertices) v.x += 1000;
    // RecalculateBounds is not called this time: setting the vertices must be enough for the
    // pieces' bounds to be worked out again.
    strip->SetVertices(vertices);
    EXPECT_TRUE(drawn().empty());
}

// A shape far enough that its simpler form strays by less than a fraction of a pixel is drawn
// with that form: coarser with distance and with fog, finer when bigger or on a larger screen.
TEST_F(RenderModelTest, SmallOrFoggedShapesDrawTheirSimplerForms) {
    // The number in the recipe is the radius, so the ball is 1 unit across.
    const std::shared_ptr<Mesh> ball = Meshes::FromRecipe("proc:sphere:0.5");
    // Enough simpler forms for the choice to change several times over the distances tried below.
    ASSERT_GE(ball->Lods().size(), 3u);
    MeshRenderer* r = MakeRenderer("Ball", {0, 0, 0});
    r->GetComponent<MeshFilter>()->mesh = ball;
    Camera* cam = MakeCamera({0, 0, 0}, Quaternion::identity);
    cam->farClipPlane = 2000;
    cam->clearFlags = CameraClearFlags::Skybox;
    // Which form is drawn at `z`: -1 the mesh itself, else its place in the simpler forms.
    auto form = [&](float z) {
        r->transform().SetPosition({0, 0, z});
        const RenderFrame f = Graphics::Of(engine_).BuildFrame();
        const auto& items = f.views.at(0).opaque;
        // -100 means the ball was not drawn as exactly one item, and -200 further down that an
        // unknown mesh was drawn. Neither is a value that a real form can have.
        if (items.size() != 1 || items[0].renderer != r) return -100;
        if (items[0].mesh == ball.get()) return -1;
        for (size_t k = 0; k < ball->Lods().size(); ++k)
            if (items[0].mesh == ball->Lods()[k].mesh.get()) return static_cast<int>(k);
        return -200;
    };
    EXPECT_EQ(form(3), -1) << "near: the shape itself";
    std::vector<int> byDistance;
    for (float z : {3.0f, 30.0f, 100.0f, 300.0f, 1000.0f}) byDistance.push_back(form(z));
    // Equal neighbours pass, so two distances may share a form; going back to a finer one further
    // away may not happen.
    EXPECT_TRUE(std::is_sorted(byDistance.begin(), byDistance.end()));
    EXPECT_EQ(byDistance.back(), static_cast<int>(ball->Lods().size()) - 1) << "far: the coarsest";
    // At 300 a simpler form must already be in use, or the checks for a finer one below would have
    // nothing finer to find.
    EXPECT_GT(byDistance[3], -1);

    const int at300 = form(300);
    // Ten times the size makes the simpler form's error ten times as large on screen, as coming
    // ten times closer would.
    r->transform().SetLocalScale(Vector3::one * 10.0f);
    EXPECT_LT(form(300), at300) << "ten times bigger: finer";
    r->transform().SetLocalScale(Vector3::one);
    Screen::SetSize(1080, 1920);
    EXPECT_LT(form(300), at300) << "twice the pixels: finer";
    Screen::SetSize(540, 960);
    // Back at the first size the first answer returns: the choice depends on the present view and
    // not on what was drawn before.
    EXPECT_EQ(form(300), at300);

    // Both are measured before the fog is switched on, to serve as the fogless answers.
    const int at30 = form(30), at140 = form(140);
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 80;
    RenderSettings::fogEndDistance = 150;
    // At 140 the linear factor is (150 - 140) / (150 - 80), about 0.14. So little of the shape's
    // own colour is left that a larger error goes unseen.
    EXPECT_GT(form(140), at140) << "mostly fogged: coarser";
    EXPECT_EQ(form(30), at30) << "before the fog, as without";
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.9f, 0.9f, 0.9f, 1.0f);
    EXPECT_EQ(form(140), at140) << "fog that stands out from what is behind hides no detail";

    // A form with no error (the same shape in fewer triangles) is drawn however near.
    auto same = std::make_shared<Mesh>(*Meshes::Box());
    auto fewer = Meshes::Box();
    // An error of 0 stays under the limit at every distance, so even 2 units away the replacement
    // is used.
    same->SetLods({{0.0f, fewer}});
    r->GetComponent<MeshFilter>()->mesh = same;
    r->transform().SetPosition({0, 0, 2});
    const RenderFrame f = Graphics::Of(engine_).BuildFrame();
    ASSERT_EQ(f.views.at(0).opaque.size(), 1u);
    EXPECT_EQ(f.views[0].opaque[0].mesh, fewer.get());
}

// 3D texts are left out like meshes: out of the view, or past the fog's end.
TEST_F(RenderModelTest, TextsOutOfSightOrPastTheFogAreLeftOut) {
    Camera* cam = MakeCamera({0, 0, 0}, Quaternion::identity);
    cam->farClipPlane = 1000;
    cam->clearFlags = CameraClearFlags::Skybox;
    // The anchor tells which part of the words sits at the object's position, so the text's
    // extent, not just its point, has to be tested against the view.
    auto text = [](const std::string& name, const Vector3& at, const std::string& words, TextAnchor anchor) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(at);
        auto* t = go->AddComponent<TextMesh>();
        t->text = words;
        t->anchor = anchor;
        return t;
    };
    text("Ahead", {0, 0, 20}, "GO", TextAnchor::MiddleCenter);
    text("Behind", {0, 0, -20}, "GO", TextAnchor::MiddleCenter);
    // At depth 20 this is 200 units to the side, too far for two letters to reach the view.
    text("Far left", {-200, 0, 20}, "GO", TextAnchor::MiddleCenter);
    // Its point is out of the view, its words reach into it.
    text("Reaching in", {-14, 0, 20}, "A LONG LINE", TextAnchor::MiddleLeft);
    text("In the fog", {0, 0, 120}, "GO", TextAnchor::MiddleCenter);
    text("Past the fog", {0, 0, 200}, "GO", TextAnchor::MiddleCenter);
    auto drawn = [&] {
        std::vector<std::string> names;
        const RenderFrame f = Graphics::Of(engine_).BuildFrame();
        // Texts are found in the blended list and are told apart by the item's text pointer.
        for (const DrawItem& i : f.views.at(0).blended) names.push_back(i.text->gameObject().Name());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Without fog only the view matters, so the text at 200 is still drawn.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Ahead", "In the fog", "Past the fog", "Reaching in"}));
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 80;
    RenderSettings::fogEndDistance = 150;
    EXPECT_EQ(drawn(), (std::vector<std::string>{"Ahead", "In the fog", "Reaching in"}));
}

TEST(RenderSettingsFog, FullFogLeavesLessThanHalfAColourStep) {
    Engine engine;  // the settings are the engine's
    // There is no fixture here to restore the settings, so the test resets them itself at both
    // ends.
    RenderSettings::Reset();
    EXPECT_EQ(RenderSettings::FullFogDistance(), std::numeric_limits<float>::infinity()) << "fog off";
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 30;
    for (FogMode mode : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
        RenderSettings::fogMode = mode;
        // Linear mode ignores this and ends near 30. The exponential mode drops below half a
        // colour step at about ln(510) / 0.02 = 312, the squared one at about 125.
        RenderSettings::fogDensity = 0.02f;
        const float d = RenderSettings::FullFogDistance();
        // An infinite distance would make the two checks after this one meaningless, so the test
        // stops here in that case.
        ASSERT_TRUE(std::isfinite(d)) << static_cast<int>(mode);
        // Half a step of an 8-bit colour channel is 0.5 / 255; less than that is lost in rounding.
        // The slight stretch of d allows for float error.
        EXPECT_LE(RenderSettings::FogFactor(d * 1.0001f), 0.5f / 255.0f) << static_cast<int>(mode);
        EXPECT_GT(RenderSettings::FogFactor(d * 0.99f), 0.0f) << "not before: mode " << static_cast<int>(mode);
    }
    RenderSettings::fogMode = FogMode::Exponential;
    // With density 0 the factor is 1 at any distance, so no finite distance is full fog and the
    // density must not be divided by.
    RenderSettings::fogDensity = 0.0f;
    EXPECT_EQ(RenderSettings::FullFogDistance(), std::numeric_limits<float>::infinity()) << "no density, no fog";
    RenderSettings::Reset();
}

TEST_F(RenderModelTest, OwnMaterialCopiesLeaveTheSharedOneAlone) {
    auto shared = std::make_shared<Material>(Color::red);
    MeshRenderer* a = MakeRenderer("A", {0, 0, 0}, 0, shared);
    MeshRenderer* b = MakeRenderer("B", {0, 0, 0}, 0, shared);
    // The first call makes the renderer's own copy; from then on both GetMaterial and
    // SharedMaterial of A return it.
    auto own = a->GetMaterial();
    own->color = Color::green;
    EXPECT_EQ(a->GetMaterial(), own) << "later calls return the same copy";
    EXPECT_TRUE(shared->color == Color::red);
    EXPECT_EQ(b->SharedMaterial(), shared);
    // Changes the shared material itself through B, which has no copy. A must not turn blue, since
    // it no longer uses that material.
    b->SharedMaterial()->color = Color::blue;
    EXPECT_TRUE(a->SharedMaterial()->color == Color::green) << "A keeps its own copy";
    // Assigning a material drops the copy made earlier, so the green one is no longer in use.
    a->SetSharedMaterial(shared);
    EXPECT_NE(a->GetMaterial(), shared) << "a newly assigned shared material is copied again on first use";
}

TEST_F(RenderModelTest, RenderersLoadFromContentWithProceduralMeshes) {
    const auto tree = nlohmann::json::parse(R"({
        "name": "Pickup", "layer": 10,
        "components": [
            {"type": "MeshFilter", "mesh": "proc:sphere:0.25"},
            {"type": "MeshRenderer", "castShadow": true},
            {"type": "ParticleSystem", "burstCount": 7, "startColor": [1, 0, 0, 1], "playOnAwake": false}
        ]})");
    GameObject* go = ObjectTree::Load(tree, {"pickup.json"});
    ASSERT_TRUE(go);
    auto* filter = go->GetComponent<MeshFilter>();
    ASSERT_TRUE(filter && filter->mesh);
    // The recipe's 0.25 is a radius, which makes the box around the sphere 0.5 on each side.
    EXPECT_TRUE(filter->mesh->GetBounds().Size() == Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(go->GetComponent<MeshRenderer>()->castShadow);
    auto* ps = go->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->burstCount, 7);
    EXPECT_FALSE(ps->IsPlaying());
    const auto written = ObjectTree::Write(*go);
    // Writing gives back the recipe text and not the geometry, so a loaded mesh has to remember
    // what it was made from. The components also keep their order.
    EXPECT_EQ(written["components"][0]["mesh"], "proc:sphere:0.25");
}

TEST_F(RenderModelTest, ParticleBurstLivesAndEnds) {
    GameObject* go = GameObject::Create("Burst");
    // Switched off before the component is added, so that it does not start playing before its
    // settings are in place.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->burstCount = 12;
    ps->startLifetime = 0.5f;
    ps->startSpeed = 3.0f;
    ps->gravity = 10.0f;
    ps->startColor = Color::white;
    go->SetActive(true);  // plays on activation, from the frame's late update
    EXPECT_TRUE(ps->IsPlaying());
    // It counts as playing but has not emitted yet. The burst waits for the frame's late update,
    // which leaves time for the colour change that follows.
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->startColor = {1, 0.5f, 0, 1};  // still applies to the coming burst
    engine_.Frame(1 / 60.0f);
    ASSERT_EQ(ps->ParticleCount(), 12);
    // Five frames take about 0.08 s out of a lifetime of 0.5 s, so the particles are still there
    // but have begun to fade.
    engine_.RunFrames(5, 1 / 60.0f);
    for (const auto& p : ps->Particles()) {
        EXPECT_LT(p.color.a, 1.0f) << "fades with age";
        EXPECT_TRUE(p.color.r == 1.0f && p.color.g == 0.5f);
    }
    const float y0 = ps->Particles()[0].position.y;
    // Six frames are 0.1 s. At a steady speed of 3 a particle could climb at most 0.3, and gravity
    // has to keep it below that.
    engine_.RunFrames(6, 1 / 60.0f);
    EXPECT_LT(ps->Particles()[0].position.y - y0, 3.0f * 0.1f) << "gravity slows the climb";
    // With the earlier ones this makes 41 frames after the burst, about 0.68 s, past the lifetime
    // of 0.5 s.
    engine_.RunFrames(30, 1 / 60.0f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying()) << "a single burst is over once its particles are";

    // Called directly, Play puts the burst in the air at once; the later check reads a particle
    // straight after Play without a frame in between.
    ps->Play();
    ps->Stop();
    EXPECT_TRUE(ps->IsPlaying()) << "stopping lets the particles in the air finish";
    // Clear removes the particles that kept it playing, so after one more frame it is over.
    ps->Clear();
    engine_.Frame(1 / 60.0f);
    EXPECT_FALSE(ps->IsPlaying());

    // Time stopped: nothing moves.
    ps->Play();
    const Vector3 start = ps->Particles()[0].position;
    // The frames still run but pass no scaled time, so the position must match exactly and not
    // merely closely.
    engine_.time.timeScale = 0.0f;
    engine_.RunFrames(5, 1 / 60.0f);
    EXPECT_TRUE(ps->Particles()[0].position == start);
}

TEST(RenderSettingsFog, FactorPerMode) {
    Engine engine;  // the settings are the engine's
    RenderSettings::Reset();
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 30;
    struct Case {
        FogMode mode;
        float density, distance, expected;
    };
    // A factor of 1 is clear and 0 is all fog. Linear at 20 gives (30 - 20) / (30 - 10) = 0.5.
    // Exponential gives exp(-0.1 × 10) = 0.36788; the squared mode squares the product first, so
    // at 20 it gives exp(-4) = 0.01832.
    for (const Case& c : {Case{FogMode::Linear, 0, 5, 1}, Case{FogMode::Linear, 0, 20, 0.5f}, Case{FogMode::Linear, 0, 40, 0},
                          Case{FogMode::Exponential, 0.1f, 10, 0.36788f}, Case{FogMode::ExponentialSquared, 0.1f, 10, 0.36788f},
                          Case{FogMode::ExponentialSquared, 0.1f, 20, 0.01832f}}) {
        RenderSettings::fogMode = c.mode;
        RenderSettings::fogDensity = c.density;
        EXPECT_NEAR(RenderSettings::FogFactor(c.distance), c.expected, 1e-4f)
            << "mode " << static_cast<int>(c.mode) << " at " << c.distance;
    }
    RenderSettings::fogStartDistance = RenderSettings::fogEndDistance = 30;  // a hard edge, no division by 0
    RenderSettings::fogMode = FogMode::Linear;
    EXPECT_EQ(RenderSettings::FogFactor(29), 1.0f);
    EXPECT_EQ(RenderSettings::FogFactor(31), 0.0f);
    // Switched off, the fog leaves a surface clear even at 1000, far past the end at 30.
    RenderSettings::fog = false;
    EXPECT_EQ(RenderSettings::FogFactor(1000), 1.0f);
    RenderSettings::Reset();
}

// The enabled-component lists keep enabling order, list each member once, and find every member
// again after removals from anywhere (their membership set shifts entries back as they go).
TEST(ComponentListTest, OrderOnceEachAndRemovalsAnywhere) {
    struct Thing {};
    // Sized once and not resized afterwards, because the list holds plain pointers to these
    // elements.
    std::vector<Thing> things(4000);
    ComponentList<Thing> list;
    for (Thing& t : things) list.Add(&t);
    for (Thing& t : things) list.Add(&t);  // a second enable lists nothing twice
    // Stops the test if the sizes differ, since the loop after it indexes the list by the vector's
    // size.
    ASSERT_EQ(list.Items().size(), things.size());
    for (size_t i = 0; i < things.size(); ++i) EXPECT_EQ(list.Items()[i], &things[i]);
    std::vector<Thing*> kept;
    // Removes two of every three, from the front through to the back, and keeps 0, 3, 6 and so on
    // up to 3999: 1334 members in their first order.
    for (size_t i = 0; i < things.size(); ++i)
        if (i % 3 != 0) list.Remove(&things[i]);
        else kept.push_back(&things[i]);
    list.Remove(&things[1]);  // not listed any more: nothing happens
    EXPECT_EQ(list.Items(), kept);
    // Adding a member again must change nothing. One that the membership set had lost during the
    // removals would be appended a second time and show up in the comparison.
    for (Thing* t : kept) list.Add(t);  // each still known as a member
    EXPECT_EQ(list.Items(), kept);
    list.Add(&things[1]);  // enabled again: at the end
    EXPECT_EQ(list.Items().back(), &things[1]);
    // Each kept member has to be found once more for its removal to work, so an empty list at the
    // end shows that none was lost.
    for (Thing* t : kept) list.Remove(t);
    list.Remove(&things[1]);
    EXPECT_TRUE(list.Items().empty());
}

}  // namespace
}  // namespace wob
