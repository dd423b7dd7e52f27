// Procedural meshes, mesh bookkeeping and recipe strings, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "engine/core/Asset.h"
#include "engine/log/Log.h"
#include "engine/render/Meshes.h"

namespace wob {
namespace {

struct ShapeCase {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    int vertices;     // -1: not fixed by the shape's definition
    int indices;
    Vector3 size;     // of the bounds
    bool closed = true;
    bool sized = true;  // false: only within a box of `size` round the origin (a coarse round shape)
};

// A closed surface: with vertices at one place taken as one (seams, poles), every edge is
// crossed once each way, by the triangles on either side of it.
void ExpectWatertight(const Mesh& m) {
    std::map<std::tuple<float, float, float>, int> places;
    std::vector<int> place;
    for (const Vector3& v : m.Vertices()) {
        const auto key = std::make_tuple(std::round(v.x * 1e4f), std::round(v.y * 1e4f), std::round(v.z * 1e4f));
        place.push_back(places.emplace(key, static_cast<int>(places.size())).first->second);
    }
    std::map<std::pair<int, int>, int> edges;
    const auto& tri = m.GetTriangles(0);
    for (size_t t = 0; t < tri.size(); t += 3)
        for (size_t k = 0; k < 3; ++k) ++edges[{place[tri[t + k]], place[tri[t + (k + 1) % 3]]}];
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " runs the same way twice";
        ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "edge " << edge.first << "-" << edge.second << " is open";
    }
}

// Every triangle uses vertices of the mesh, has an area, and faces the way its vertex normals
// point; every normal has unit length.
void ExpectWellFormed(const ShapeCase& c) {
    const Mesh& m = *c.mesh;
    SCOPED_TRACE(c.name);
    ASSERT_EQ(m.Normals().size(), m.Vertices().size());
    ASSERT_EQ(m.Uv().size(), m.Vertices().size());
    for (const Vector3& n : m.Normals()) ASSERT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
    const auto& tri = m.GetTriangles(0);
    ASSERT_EQ(tri.size() % 3, 0u);
    for (size_t t = 0; t < tri.size(); t += 3) {
        for (int k = 0; k < 3; ++k) ASSERT_TRUE(tri[t + k] >= 0 && tri[t + k] < m.VertexCount());
        const Vector3 a = m.Vertices()[tri[t]], b = m.Vertices()[tri[t + 1]], cc = m.Vertices()[tri[t + 2]];
        const Vector3 face = Vector3::Cross(b - a, cc - a);
        ASSERT_GT(face.Magnitude(), 1e-7f) << "triangle " << t / 3 << " has no area";
        const Vector3 n = m.Normals()[tri[t]] + m.Normals()[tri[t + 1]] + m.Normals()[tri[t + 2]];
        ASSERT_GT(Vector3::Dot(face, n), 0.0f) << "triangle " << t / 3 << " faces inwards";
    }
    if (c.vertices >= 0) {
        EXPECT_EQ(m.VertexCount(), c.vertices);
    }
    if (c.indices >= 0) {
        EXPECT_EQ(static_cast<int>(tri.size()), c.indices);
    }
    if (c.sized) {
        const Vector3 size = m.GetBounds().Size();
        EXPECT_TRUE(size == c.size) << size.x << " " << size.y << " " << size.z;
        EXPECT_TRUE(m.GetBounds().center == Vector3::zero);
    } else {
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(m.GetBounds().Min()[i], -0.5f * c.size[i] - 1e-5f);
            EXPECT_LE(m.GetBounds().Max()[i], 0.5f * c.size[i] + 1e-5f);
        }
    }
    EXPECT_EQ(m.closed, c.closed);
    if (c.closed) ExpectWatertight(m);
}

TEST(ProceduralMeshes, ShapesAreClosedWellFormedAndSized) {
    const ShapeCase cases[] = {
        {"box", Meshes::Box({1, 2, 3}), 24, 36, {1, 2, 3}},
        // Poles: one triangle per segment in the first and last ring, two elsewhere.
        {"sphere", Meshes::Sphere(0.5f, 8, 4), 9 * 5, (8 * 2 + 8 * 2 * 2) * 3, {1, 1, 1}},
        {"capsule", Meshes::Capsule(0.5f, 3.0f, 8, 2), 9 * 6, -1, {1, 3, 1}},
        {"cylinder", Meshes::Cylinder(0.5f, 2.0f, 8), 9 * 2 + 2 * 10, (8 * 2 + 8 + 8) * 3, {1, 2, 1}},
        {"torus", Meshes::Torus(1.0f, 0.25f, 8, 8), 9 * 9, 8 * 8 * 6, {2.5f, 0.5f, 2.5f}},
        {"plane", Meshes::Plane(4, 2, 3), 16, 54, {4, 0, 2}, false},
    };
    for (const auto& c : cases) ExpectWellFormed(c);
}

// How far the farthest point of any triangle (its middle and its edges' middles) lies from the
// round surface `depth` measures.
float Deepest(const Mesh& m, const std::function<float(const Vector3&)>& depth) {
    float deepest = 0.0f;
    const auto& tri = m.GetTriangles(0);
    for (size_t t = 0; t < tri.size(); t += 3) {
        const Vector3 a = m.Vertices()[tri[t]], b = m.Vertices()[tri[t + 1]], d = m.Vertices()[tri[t + 2]];
        for (const Vector3& p : {(a + b + d) / 3.0f, (a + b) * 0.5f, (b + d) * 0.5f, (d + a) * 0.5f})
            deepest = std::max(deepest, depth(p));
    }
    return deepest;
}

// Rings cut by their size keep the evenly cut shape's closeness to the round surface in far
// fewer triangles, poles and all, down to the coarsest counts.
TEST(ProceduralMeshes, EvenRingsKeepTheShapeInFewerTriangles) {
    auto ball = [](float r) { return [r](const Vector3& p) { return std::fabs(r - p.Magnitude()); }; };
    auto pill = [](float r, float half) {
        return [r, half](const Vector3& p) {
            const float y = std::clamp(p.y, -half, half);
            return std::fabs(r - Vector3(p.x, p.y - y, p.z).Magnitude());
        };
    };
    struct EvenCase {
        const char* name;
        std::shared_ptr<Mesh> even, lathe;
        std::function<float(const Vector3&)> depth;
        Vector3 size;
        float share;  // at most this share of the lathe's triangles
    };
    const EvenCase cases[] = {
        {"sphere", Meshes::EvenSphere(0.42f, 24, 16), Meshes::Sphere(0.42f, 24, 16), ball(0.42f), Vector3::one * 0.84f, 0.75f},
        {"odd sphere", Meshes::EvenSphere(1.0f, 15, 9), Meshes::Sphere(1.0f, 15, 9), ball(1.0f), Vector3::one * 2.0f, 0.8f},
        {"coarse sphere", Meshes::EvenSphere(1.0f, 6, 4), Meshes::Sphere(1.0f, 6, 4), ball(1.0f), Vector3::one * 2.0f, 1.0f},
        {"capsule", Meshes::EvenCapsule(0.1f, 0.5f, 14, 4), Meshes::Capsule(0.1f, 0.5f, 14, 4), pill(0.1f, 0.15f), {0.2f, 0.5f, 0.2f}, 0.8f},
        {"coarse capsule", Meshes::EvenCapsule(0.5f, 3.0f, 6, 1), Meshes::Capsule(0.5f, 3.0f, 6, 1), pill(0.5f, 1.0f), {1, 3, 1}, 1.0f},
    };
    for (const EvenCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectWellFormed({c.name, c.even, -1, -1, c.size, true, false});
        const size_t triangles = c.even->GetTriangles(0).size(), lathe = c.lathe->GetTriangles(0).size();
        EXPECT_LE(static_cast<float>(triangles), c.share * static_cast<float>(lathe));
        EXPECT_LE(Deepest(*c.even, c.depth), Deepest(*c.lathe, c.depth) * 1.01f);
        // The widest ring is the lathe's own, so the outline across it is the same.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.even->GetBounds().Size()[i], c.lathe->GetBounds().Size()[i], 1e-5f);
    }
}

TEST(ProceduralMeshes, SmoothNormalsAgreeWithTheShapesOwn) {
    // RecalculateNormals on a copy reproduces the outward normals (up to seams on the sphere).
    auto sphere = Meshes::Sphere(1.0f, 16, 12);
    Mesh copy = *sphere;
    copy.RecalculateNormals();
    for (int i = 0; i < copy.VertexCount(); ++i) {
        const Vector3 p = copy.Vertices()[i];
        if (std::fabs(p.y) > 0.99f) continue;  // pole vertices belong to one triangle each
        EXPECT_GT(Vector3::Dot(copy.Normals()[i], p.Normalized()), 0.95f) << "vertex " << i;
        EXPECT_NEAR(copy.Normals()[i].Magnitude(), 1.0f, 1e-4f);
    }
}

TEST(Mesh, BookkeepingFollowsChanges) {
    Mesh m;
    const unsigned v0 = m.Version();
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {5, 5, 5}});
    EXPECT_GT(m.Version(), v0);
    m.SetTriangles({0, 1, 2}, 0);
    m.SetTriangles({1, 3, 2}, 2);  // past the count: grows it
    EXPECT_EQ(m.SubMeshCount(), 3);
    EXPECT_TRUE(m.GetTriangles(1).empty());
    EXPECT_EQ(m.Triangles().size(), 6u);
    m.RecalculateBounds();
    EXPECT_TRUE(m.GetBounds().Min() == Vector3(0, 0, 0));
    EXPECT_TRUE(m.GetBounds().Max() == Vector3(5, 5, 5));
    m.RecalculateNormals();
    ASSERT_EQ(m.Normals().size(), 4u);
    for (const Vector3& n : m.Normals()) EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-5f);
    // Vertex 0 is only in the first triangle, in the z = 0 plane, wound clockwise seen from -z.
    EXPECT_TRUE(m.Normals()[0] == Vector3(0, 0, -1)) << m.Normals()[0].z;

    Log::Clear();
    m.SetTriangles({0, 1, 2, 3}, 0);
    EXPECT_EQ(m.GetTriangles(0).size(), 3u) << "a partial triangle is dropped";
    EXPECT_TRUE(Log::Contains("not a multiple of 3", LogLevel::Warning));

    // New triangles may open a closed shape.
    m.closed = true;
    m.SetTriangles({0, 1, 2}, 1);
    EXPECT_FALSE(m.closed);

    // A copy is a separate mesh for the GPU caches.
    Mesh copy = m;
    EXPECT_NE(copy.Id(), m.Id());
}

// Round recipes carry simpler forms for far away, each with at most three quarters of the
// triangles of the one before, each as well formed as the shape itself, and each no farther from
// the true round surface than its error says (measured at the middles of its triangles and
// edges, where a flat face strays most) nor much nearer, so the error is no needless brake.
TEST(MeshSpecs, RoundRecipesCarrySimplerFormsWithinTheirError) {
    struct RoundCase {
        const char* recipe;
        std::function<float(const Vector3&)> depth;  // how far a point lies from the true surface
        Vector3 size;
    };
    auto radial = [](const Vector3& p) { return std::sqrt(p.x * p.x + p.z * p.z); };
    const RoundCase cases[] = {
        {"proc:sphere:2", [](const Vector3& p) { return std::fabs(2.0f - p.Magnitude()); }, {4, 4, 4}},
        {"proc:capsule:0.5,3,20,6",
         [](const Vector3& p) {
             const float y = std::clamp(p.y, -1.0f, 1.0f);
             return std::fabs(0.5f - Vector3(p.x, p.y - y, p.z).Magnitude());
         },
         {1, 3, 1}},
        {"proc:cylinder:1,2", [&](const Vector3& p) { return std::min(std::fabs(1.0f - radial(p)), std::fabs(1.0f - std::fabs(p.y))); }, {2, 2, 2}},
        {"proc:torus:1,0.25", [&](const Vector3& p) { return std::fabs(0.25f - std::hypot(radial(p) - 1.0f, p.y)); }, {2.5f, 0.5f, 2.5f}},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.recipe);
        const auto full = Meshes::FromRecipe(c.recipe);
        ASSERT_TRUE(full);
        ASSERT_GE(full->Lods().size(), 2u);
        size_t triangles = full->GetTriangles(0).size();
        float error = 0.0f;
        for (const Mesh::Lod& lod : full->Lods()) {
            const Mesh& m = *lod.mesh;
            ExpectWellFormed({c.recipe, std::const_pointer_cast<Mesh>(lod.mesh), -1, -1, c.size, true, false});
            EXPECT_EQ(m.SubMeshCount(), full->SubMeshCount());
            EXPECT_LE(m.GetTriangles(0).size(), triangles * 3 / 4);
            EXPECT_GT(lod.error, error);
            triangles = m.GetTriangles(0).size();
            error = lod.error;
            float deepest = 0.0f;
            const auto& tri = m.GetTriangles(0);
            for (size_t t = 0; t < tri.size(); t += 3) {
                const Vector3 a = m.Vertices()[tri[t]], b = m.Vertices()[tri[t + 1]], d = m.Vertices()[tri[t + 2]];
                for (const Vector3& p : {(a + b + d) / 3.0f, (a + b) * 0.5f, (b + d) * 0.5f, (d + a) * 0.5f})
                    deepest = std::max(deepest, c.depth(p));
            }
            EXPECT_LE(deepest, lod.error * 1.001f);
            EXPECT_GE(deepest, lod.error * 0.35f);
        }
    }
    // Flat shapes have nothing simpler; a form that would not be simpler is left out.
    EXPECT_TRUE(Meshes::FromRecipe("proc:box")->Lods().empty());
    EXPECT_TRUE(Meshes::FromRecipe("proc:plane")->Lods().empty());
    EXPECT_TRUE(Meshes::FromRecipe("proc:sphere:0.38,6,4")->Lods().empty());

    // Any change to a mesh drops its simpler forms; a copy keeps them until it changes.
    Mesh copy = *Meshes::FromRecipe("proc:sphere:2");
    EXPECT_FALSE(copy.Lods().empty());
    copy.SetVertices(copy.Vertices());
    EXPECT_TRUE(copy.Lods().empty());
}

// A round recipe's shape and simpler forms hold no lists until something reads them: each
// answers its counts, flags and bounds meanwhile, and made again its lists are the ones the
// shape's own function builds, under the same version (nothing to upload again). A copy reads
// the same; a change makes the lists the mesh's own, which it then keeps.
TEST(MeshSpecs, RecipeShapesMakeTheirListsOnlyWhenRead) {
    struct Case {
        const char* recipe;
        std::shared_ptr<Mesh> built;  // the same shape from its function
    };
    const Case cases[] = {{"proc:sphere:2", Meshes::Sphere(2.0f)},
                          {"proc:capsule:0.5,3,20,6", Meshes::Capsule(0.5f, 3.0f, 20, 6)},
                          {"proc:cylinder:1,2", Meshes::Cylinder(1.0f, 2.0f)},
                          {"proc:torus:1,0.25", Meshes::Torus(1.0f, 0.25f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        const auto full = Meshes::FromRecipe(c.recipe);
        ASSERT_TRUE(full);
        std::vector<const Mesh*> forms = {full.get()};
        for (const Mesh::Lod& lod : full->Lods()) forms.push_back(lod.mesh.get());
        for (const Mesh* m : forms) {
            EXPECT_FALSE(m->HasLists());
            const int vertices = m->VertexCount(), triangles = m->TriangleCount(0);
            const bool normals = m->HasValidNormals(), uv = m->HasValidUv(), colors = m->HasValidColors();
            const Bounds bounds = m->GetBounds();
            const unsigned version = m->Version();
            EXPECT_FALSE(m->HasLists()) << "the counts, flags and bounds make nothing";
            EXPECT_TRUE(normals && uv && !colors);

            const std::vector<Vector3> made = m->Vertices();
            EXPECT_TRUE(m->HasLists());
            EXPECT_EQ(static_cast<int>(made.size()), vertices);
            EXPECT_EQ(static_cast<int>(m->GetTriangles(0).size()), 3 * triangles);
            EXPECT_EQ(m->HasValidNormals(), normals);
            EXPECT_EQ(m->HasValidUv(), uv);
            EXPECT_EQ(m->HasValidColors(), colors);
            EXPECT_TRUE(m->GetBounds().center == bounds.center && m->GetBounds().extents == bounds.extents);
            EXPECT_EQ(m->Version(), version);
            if (m == full.get()) {
                EXPECT_EQ(made, c.built->Vertices());
                EXPECT_EQ(m->Normals(), c.built->Normals());
                EXPECT_EQ(m->Uv(), c.built->Uv());
                EXPECT_EQ(m->GetTriangles(0), c.built->GetTriangles(0));
            }
            const std::vector<int> indices = m->GetTriangles(0);
            m->ReleaseLists();
            EXPECT_FALSE(m->HasLists());
            EXPECT_EQ(m->GetTriangles(0), indices) << "made again the same";
            EXPECT_EQ(m->Vertices(), made);
            m->ReleaseLists();
        }
        ASSERT_GE(forms.size(), 2u);

        Mesh copy = *full;
        EXPECT_EQ(copy.Vertices(), c.built->Vertices());
        EXPECT_EQ(copy.Lods().size(), full->Lods().size());
        copy.SetNormals(std::vector<Vector3>(static_cast<size_t>(copy.VertexCount()), Vector3::up));
        EXPECT_EQ(copy.Vertices(), c.built->Vertices()) << "the other lists made before the change";
        copy.ReleaseLists();
        EXPECT_TRUE(copy.HasLists()) << "changed lists are the mesh's own";
        EXPECT_EQ(copy.Normals()[0], Vector3::up);
        EXPECT_FALSE(full->HasLists()) << "the copy's change is its own";
    }
}

TEST(MeshSpecs, BuildSharedMeshesAndRejectBadOnes) {
    auto a = Meshes::FromRecipe("proc:box:1,0.5,2");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->GetBounds().Size() == Vector3(1, 0.5f, 2));
    EXPECT_EQ(a->resourcePath, "proc:box:1,0.5,2");
    EXPECT_EQ(Meshes::FromRecipe("proc:box:1,0.5,2"), a) << "the same recipe shares one mesh";
    auto sphere = Meshes::FromRecipe("proc:sphere:2");
    ASSERT_TRUE(sphere);
    EXPECT_TRUE(sphere->GetBounds().Size() == Vector3(4, 4, 4));
    EXPECT_TRUE(Meshes::FromRecipe("proc:plane")->GetBounds().Size() == Vector3(10, 0, 10));

    // Content reaches recipes through the asset hooks, as a mesh field in a file would.
    auto viaHooks = AssetHooks::Get().Load("proc:torus:1,0.25", typeid(Mesh));
    EXPECT_TRUE(std::dynamic_pointer_cast<Mesh>(viaHooks));

    struct Bad {
        const char* recipe;
        const char* logged;
    };
    for (const Bad& b : {Bad{"proc:pyramid", "unknown procedural mesh shape 'pyramid'"},
                         Bad{"proc:box:1,x,2", "not a number: 'x'"}, Bad{"proc:sphere:", "not a number"}, Bad{"proc:box:1,", "not a number"},
                         Bad{"Meshes/Box", "not a procedural mesh recipe"}}) {
        Log::Clear();
        EXPECT_FALSE(Meshes::FromRecipe(b.recipe, "level.json")) << b.recipe;
        EXPECT_TRUE(Log::Contains(b.logged, LogLevel::Error)) << b.recipe;
        EXPECT_TRUE(Log::Contains("level.json", LogLevel::Error)) << b.recipe;
    }
    Log::Clear();
    EXPECT_FALSE(AssetHooks::Get().Load("proc:box", typeid(Asset)));
    EXPECT_TRUE(Log::Contains("procedural mesh", LogLevel::Error));
}

}  // namespace
}  // namespace wob
