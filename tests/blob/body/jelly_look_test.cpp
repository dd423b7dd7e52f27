// The jelly pieces' meshes: the dark shell round each piece is its shape in fewer triangles
// that, drawn a little larger, still lies round the piece as an even band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "blob/body/JellyMeshes.h"
#include "blob/body/JellyPart.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"
#include "engine/render/Meshes.h"
#include "engine/render/Renderer.h"

namespace wob {
namespace {

// How far from the mesh's middle its surface lies toward `d` (a unit direction): the farthest
// place a ray from the middle crosses a triangle.
float Reach(const Mesh& m, const Vector3& d) {
    float farthest = 0.0f;
    const auto& tri = m.GetTriangles(0);
    for (size_t t = 0; t < tri.size(); t += 3) {
        const Vector3 a = m.Vertices()[tri[t]], b = m.Vertices()[tri[t + 1]], c = m.Vertices()[tri[t + 2]];
        const Vector3 e1 = b - a, e2 = c - a, p = Vector3::Cross(d, e2);
        const float det = Vector3::Dot(e1, p);
        if (std::fabs(det) < 1e-12f) continue;
        const Vector3 s = a * -1.0f;
        const float u = Vector3::Dot(s, p) / det;
        const Vector3 q = Vector3::Cross(s, e1);
        const float v = Vector3::Dot(d, q) / det;
        // A ray along an edge between two triangles must not slip between them.
        constexpr float EDGE = 1e-5f;
        if (u < -EDGE || v < -EDGE || u + v > 1.0f + EDGE) continue;
        farthest = std::max(farthest, Vector3::Dot(e2, q) / det);
    }
    return farthest;
}

TEST(JellyLook, EachOutlineIsThePieceInFewerTrianglesAndAnEvenBandRoundIt) {
    const float outline = 0.09f;  // the shipped skins' outline
    for (JellyShape shape : {JellyShape::Head, JellyShape::Body, JellyShape::Arm, JellyShape::Leg, JellyShape::Bubble}) {
        SCOPED_TRACE(EnumName(shape));
        const std::shared_ptr<Mesh> piece = JellyMesh(shape), shell = JellyMesh(shape, true);
        ASSERT_TRUE(piece && shell);
        EXPECT_NE(piece, shell);
        EXPECT_TRUE(shell->closed);
        EXPECT_LT(shell->GetTriangles(0).size() * 100, piece->GetTriangles(0).size() * 85);
        // Toward every way (points spread evenly over a sphere) the band between the piece and
        // its shell is about the outline's share of the piece's size: never under half of it,
        // never half as wide again.
        constexpr int WAYS = 400;
        float thinnest = 10.0f, widest = 0.0f;
        for (int i = 0; i < WAYS; ++i) {
            const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / WAYS, r = std::sqrt(1.0f - y * y);
            const float a = static_cast<float>(i) * Mathf::PI * (3.0f - std::sqrt(5.0f));
            const Vector3 d(r * std::cos(a), y, r * std::sin(a));
            const float inner = Reach(*piece, d), outer = Reach(*shell, d) * (1.0f + outline);
            ASSERT_GT(inner, 0.0f);
            const float band = (outer - inner) / (outline * inner);
            thinnest = std::min(thinnest, band);
            widest = std::max(widest, band);
        }
        EXPECT_GT(thinnest, 0.5f);
        EXPECT_LT(widest, 1.5f);
    }
    EXPECT_EQ(JellyMesh(JellyShape::Body, true), JellyMesh(JellyShape::Body, true)) << "shared while held";
}

// A piece that makes its own mesh takes the lighter shell; one whose mesh content gave keeps
// that mesh for its shell too.
TEST(JellyLook, APieceWithItsOwnMeshTakesTheLighterShell) {
    Engine engine;
    auto shellOf = [](JellyPart* part) -> std::shared_ptr<Mesh> {
        part->Build(Color(0.3f, 0.6f, 1.0f, 1.0f));
        Transform* shell = part->transform().Find(JellyPart::OUTLINE_NAME);
        if (!shell) return nullptr;
        return shell->gameObject().GetComponent<MeshFilter>()->mesh;
    };
    JellyPart* own = GameObject::Create("Arm")->AddComponent<JellyPart>();
    own->shape = JellyShape::Arm;
    EXPECT_EQ(shellOf(own), JellyMesh(JellyShape::Arm, true));

    GameObject* given = GameObject::Create("Hat");
    const std::shared_ptr<Mesh> hat = Meshes::Capsule(0.2f, 0.6f);
    given->AddComponent<MeshFilter>()->SetSharedMesh(hat);
    JellyPart* dressed = given->AddComponent<JellyPart>();
    EXPECT_EQ(shellOf(dressed), hat);
}

// The shells are drawn after every other opaque shape (the road, a box farther away), one after
// another: most of each lies behind its piece and is turned down by the depth test unshaded.
TEST(JellyLook, ShellsAreDrawnAfterTheOtherOpaqueShapes) {
    Engine engine;
    GameObject* eye = GameObject::Create("Camera");
    eye->transform().SetPosition({0, 0, -4});
    eye->AddComponent<Camera>();
    for (JellyShape shape : {JellyShape::Body, JellyShape::Head}) {
        JellyPart* part = GameObject::Create(EnumName(shape))->AddComponent<JellyPart>();
        part->shape = shape;
        part->Build(Color(0.3f, 0.6f, 1.0f, 1.0f));
    }
    GameObject* box = GameObject::Create("Box");
    box->transform().SetPosition({0, 0, 6});
    box->AddComponent<MeshFilter>()->SetSharedMesh(Meshes::Box());
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>());

    const RenderFrame frame = Graphics::Of(engine).BuildFrame();
    ASSERT_EQ(frame.views.size(), 1u);
    std::vector<bool> shells;
    for (const DrawItem& item : frame.views[0].opaque) shells.push_back(item.material->backFacesOnly);
    ASSERT_EQ(shells.size(), 5u) << "two pieces, their shells and the box";
    EXPECT_TRUE(std::is_partitioned(shells.begin(), shells.end(), [](bool shell) { return !shell; }));
    EXPECT_TRUE(shells.back());
}

}  // namespace
}  // namespace wob
