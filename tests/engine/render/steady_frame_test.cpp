// A steady frame's drawing in a real window allocates nothing on the heap: the draw lists, the
// texts' decoding room and the sprite batch are kept from frame to frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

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

// Every C++ heap allocation of this test program, counted only while a frame is drawn.
#include "tests/support/CountingNew.h"

namespace wob::test {
namespace {

class SteadyFrameTest : public WindowTest {};

TEST_F(SteadyFrameTest, DrawingASteadyFrameAllocatesNothing) {
    OpenWindow(240, 320, true);
    GameObject* camera = GameObject::Create("Camera");
    camera->transform().SetPosition({0, 3, -8});
    camera->transform().LookAt({0, 1, 10});
    camera->AddComponent<Camera>()->farClipPlane = 300;  // draws the sky
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(Quaternion::Euler(50, 30, 0));
    sun->AddComponent<Light>();
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 20;
    RenderSettings::fogEndDistance = 60;

    auto shape = [](std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, const Vector3& at) {
        GameObject* go = GameObject::Create("Shape");
        go->transform().SetPosition(at);
        go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    };
    shape(Meshes::Plane(20, 200, 4), std::make_shared<Material>(Color(0.7f, 0.7f, 0.8f, 1)), {0, 0, 90});
    shape(Meshes::Sphere(0.6f), std::make_shared<Material>(Color::red), {-1, 0.8f, 2})->castShadow = true;
    for (int i = 0; i < 20; ++i)  // near ones drawn, far ones past the fog
        shape(Meshes::Box(), std::make_shared<Material>(Color::green), {3.0f, 0.5f, 6.0f * static_cast<float>(i)});
    auto glass = std::make_shared<Material>(Color(0, 0, 1, 0.5f));
    glass->transparent = true;
    shape(Meshes::Box({2, 2, 0.2f}), glass, {1, 1, 4});
    GameObject* label = GameObject::Create("Label");
    label->transform().SetPosition({0, 3, 4});
    auto* text = label->AddComponent<TextMesh>();
    text->text = "Débloquer\nx2";
    GameObject* fx = GameObject::Create("Sparks");
    fx->transform().SetPosition({0, 2, 3});
    auto* sparks = fx->AddComponent<ParticleSystem>();
    sparks->playOnAwake = false;
    sparks->startLifetime = 100;
    sparks->startSpeed = 0;
    sparks->gravity = 0;
    sparks->Play();

    // Drawn once before the count: GPU copies, shader variants and glyphs are made then.
    Render(5);
    long long worst = 0;
    int drawn = 0;
    // Counted from before the renderer builds its lists to after the output has drawn them.
    const HookId before = engine_->AddHook(FramePhase::Render, [] {
        heapAllocations = 0;
        countHeapAllocations = true;
    }, -1000000);
    const HookId after = engine_->AddHook(FramePhase::Render, [&] {
        countHeapAllocations = false;
        worst = std::max(worst, heapAllocations.load());
        ++drawn;
    }, 1000000);
    Render(20);
    engine_->RemoveHook(before);
    engine_->RemoveHook(after);
    ASSERT_GE(drawn, 20);
    EXPECT_EQ(worst, 0) << "heap allocations in the drawing of one steady frame (the most of " << drawn << ")";
    EXPECT_GT(backend_->Renderer()->LastStats().drawCalls, 5) << "the scene was drawn";
    RenderSettings::Reset();
}

}  // namespace
}  // namespace wob::test
