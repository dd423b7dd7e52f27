// The road's slab mesh, the simpler form it is drawn with, and its standard look.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "run/track/GroupPath.h"
#include "run/track/RoadLook.h"
#include "run/track/SampledRoads.h"

namespace wob::RoadCreator {

namespace {

// The slab's frame at one sample: its centre, the way across (to the right) and down.
struct SlabFrame {
    Vector3 centre, across, down;
};

// A slab through the samples `keep` of `frames` (indices in order, first and last included):
// top and sides joining each kept sample to the next, the front face at the beginning; the far
// end and the underside stay open. The texture runs along the road by sample index, so a slab
// through fewer samples of a straight stretch is textured as one through all of them.
std::shared_ptr<Mesh> Slab(const std::string& name, const std::vector<SlabFrame>& frames, const std::vector<int>& keep,
                           float halfWidth, float thickness) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    const int n = static_cast<int>(keep.size());
    const int vertexCount = 8 * n + 4;
    std::vector<Vector3> vertices(static_cast<size_t>(vertexCount));
    std::vector<Vector2> uv(static_cast<size_t>(vertexCount));
    std::vector<Vector3> vertexNormals(static_cast<size_t>(vertexCount));
    std::vector<int> road(static_cast<size_t>(6 * (n - 1) + 6), 0);
    std::vector<int> sides(static_cast<size_t>(12 * (n - 1) + 6), 0);
    std::vector<int> unused(6, 0);

    for (int i = 0; i < n; ++i) {
        const size_t pi = static_cast<size_t>(i);
        const SlabFrame& f = frames[static_cast<size_t>(keep[pi])];
        const size_t base = static_cast<size_t>(8 * i);
        vertices[base + 0] = f.centre + f.across * halfWidth;
        vertices[base + 1] = f.centre - f.across * halfWidth;
        vertices[base + 2] = vertices[base + 0] + f.down * thickness;
        vertices[base + 3] = vertices[base + 1] + f.down * thickness;
        for (size_t k = 0; k < 4; ++k) vertices[base + 4 + k] = vertices[base + k];

        const float along = static_cast<float>(keep[pi]) / static_cast<float>(frames.size());
        uv[base + 0] = Vector2(0.0f, along);
        uv[base + 1] = Vector2(1.0f, along);

        vertexNormals[base + 0] = -f.down;
        vertexNormals[base + 1] = -f.down;
        vertexNormals[base + 2] = f.down;
        vertexNormals[base + 3] = f.down;
        vertexNormals[base + 4] = f.across;
        vertexNormals[base + 5] = -f.across;
        vertexNormals[base + 6] = f.across;
        vertexNormals[base + 7] = -f.across;

        if (i < n - 1) {
            static constexpr std::array<int, 6> top = {0, 8, 1, 1, 8, 9};
            static constexpr std::array<int, 12> wall = {4, 6, 14, 12, 4, 14, 5, 15, 7, 13, 15, 5};
            for (size_t j = 0; j < top.size(); ++j) road[6 * pi + j] = 8 * i + top[j];
            for (size_t j = 0; j < wall.size(); ++j) sides[12 * pi + j] = 8 * i + wall[j];
        }
    }

    const size_t cap = static_cast<size_t>(8 * n);
    const Vector3 capNormal = n > 1 ? (vertices[8] - vertices[0]).Normalized() : Vector3::zero;
    for (size_t k = 0; k < 4; ++k) {
        vertices[cap + k] = vertices[k];
        vertexNormals[cap + k] = capNormal;
    }
    const int c = 8 * n;
    const std::array<int, 6> capIndices = {c, c + 1, c + 2, c + 1, c + 3, c + 2};
    for (size_t j = 0; j < capIndices.size(); ++j) road[road.size() - 6 + j] = capIndices[j];

    mesh->SetVertices(std::move(vertices));
    mesh->SetUv(std::move(uv));
    mesh->SetNormals(std::move(vertexNormals));
    mesh->SetSubMeshCount(3);
    mesh->SetTriangles(std::move(road), 0);
    mesh->SetTriangles(std::move(sides), 1);
    mesh->SetTriangles(std::move(unused), 2);
    mesh->RecalculateBounds();
    // Every face is wound clockwise seen from outside, and the run's cameras look at the road
    // from above, where a face turned away (the far wall) lies behind the top: the window leaves
    // those out instead of setting up triangles that never show.
    mesh->closed = true;
    return mesh;
}

// Farther than this (in units) from the line through its neighbours a sample is kept for
// drawing: only what float rounding leaves of a straight line, a small fraction of a pixel
// even right in front of the camera.
constexpr float STRAIGHT_TOLERANCE = 1e-3f;
// How much the way across or down may turn along a stretch drawn as one (about 0.01°).
constexpr float TURN_TOLERANCE = 2e-4f;

bool SameWay(const Vector3& a, const Vector3& b) { return (a - b).SqrMagnitude() <= TURN_TOLERANCE * TURN_TOLERANCE; }

// Whether the samples strictly between `a` and `b` lie on the straight, evenly spaced line from
// `a` to `b` with the same slab frame, so that a slab from `a` to `b` is the same slab.
bool Straight(const std::vector<SlabFrame>& f, int a, int b) {
    const SlabFrame& from = f[static_cast<size_t>(a)];
    const SlabFrame& to = f[static_cast<size_t>(b)];
    if (!SameWay(from.across, to.across) || !SameWay(from.down, to.down)) return false;
    for (int i = a + 1; i < b; ++i) {
        const SlabFrame& s = f[static_cast<size_t>(i)];
        const float t = static_cast<float>(i - a) / static_cast<float>(b - a);
        if ((s.centre - Vector3::Lerp(from.centre, to.centre, t)).SqrMagnitude() > STRAIGHT_TOLERANCE * STRAIGHT_TOLERANCE ||
            !SameWay(s.across, from.across) || !SameWay(s.down, from.down))
            return false;
    }
    return true;
}

// The samples a drawn slab needs: the ends, and the ends of each straight stretch (found by
// doubling the stretch, then halving back to the longest that is straight).
std::vector<int> DrawnSamples(const std::vector<SlabFrame>& frames) {
    const int n = static_cast<int>(frames.size());
    std::vector<int> keep{0};
    int a = 0;
    while (a < n - 1) {
        int good = a + 1, step = 1;
        while (good + step < n && Straight(frames, a, good + step)) {
            good += step;
            step *= 2;
        }
        for (step /= 2; step > 0; step /= 2)
            if (good + step < n && Straight(frames, a, good + step)) good += step;
        keep.push_back(good);
        a = good;
    }
    return keep;
}

// A road's mesh and the up at each of its samples, built from its samples, width and thickness.
struct BuiltRoad {
    std::shared_ptr<Mesh> mesh;
    std::vector<Vector3> normals;
};

// The road meshes built in this engine, by what they were built from: a level built again (a
// retry, another build of the same template) takes its roads from here instead of meshing them
// again. The most recent `KEPT` are held, whether or not a road still uses them.
class BuiltRoads final : public EngineService {
public:
    static constexpr size_t KEPT = 32;
    explicit BuiltRoads(Engine&) {}

    // Few are kept, so the inputs are compared outright: a different road differs in its
    // sample count or soon in its samples.
    const BuiltRoad* Find(const std::string& name, const std::vector<Vector3>& points, float width, float thickness) {
        for (Entry& e : entries_)
            if (SameBits(e.width, width) && SameBits(e.thickness, thickness) && e.name == name && SameBits(e.points, points)) {
                e.age = ++clock_;
                return &e.built;
            }
        return nullptr;
    }
    void Keep(const std::string& name, const std::vector<Vector3>& points, float width, float thickness, BuiltRoad built) {
        if (entries_.size() >= KEPT)
            entries_.erase(std::min_element(entries_.begin(), entries_.end(),
                                            [](const Entry& a, const Entry& b) { return a.age < b.age; }));
        entries_.push_back({name, points, width, thickness, std::move(built), ++clock_});
    }

private:
    struct Entry {
        std::string name;
        std::vector<Vector3> points;
        float width, thickness;
        BuiltRoad built;
        uint64_t age;
    };
    std::vector<Entry> entries_;
    uint64_t clock_ = 0;
};

BuiltRoad BuildRoad(const std::string& name, const std::vector<Vector3>& p, float w, float thickness) {
    const int n = static_cast<int>(p.size());
    BuiltRoad built;
    std::vector<SlabFrame> frames(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const size_t pi = static_cast<size_t>(i);
        Vector3 forward;
        if (i < n - 1) forward += p[pi + 1] - p[pi];
        if (i > 0) forward += p[pi] - p[pi - 1];
        forward = forward.Normalized();
        const Vector3 across = Vector3::Cross(forward, Vector3::up).Normalized();
        frames[pi] = {p[pi], across, Vector3::Cross(forward, across).Normalized()};
        built.normals.push_back(-frames[pi].down);
    }
    std::vector<int> all(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) all[static_cast<size_t>(i)] = i;
    built.mesh = Slab(name, frames, all, w, thickness);
    // Drawn through the samples that bend it only: a straight stretch is one quad a side.
    const std::vector<int> drawn = DrawnSamples(frames);
    if (drawn.size() < all.size()) built.mesh->SetLods({{0.0f, Slab(name + " (drawn)", frames, drawn, w, thickness)}});
    return built;
}

}  // namespace

// Shared by every road built from the same samples (the mesh is not changed once built).
std::shared_ptr<Mesh> GroupPath::CreateRoadMesh() {
    const std::string name = gameObject().Name() + " road";
    const std::vector<Vector3>& p = evenlySpacedPoints;
    normals.clear();
    if (p.empty()) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        return mesh;
    }
    const float w = Mathf::Abs(Width());
    Engine* engine = Engine::TryCurrent();
    BuiltRoads* kept = engine ? &engine->Service<BuiltRoads>() : nullptr;
    if (const BuiltRoad* built = kept ? kept->Find(name, p, w, thickness) : nullptr) {
        normals = built->normals;
        return built->mesh;
    }
    BuiltRoad built = BuildRoad(name, p, w, thickness);
    normals = built.normals;
    if (kept) kept->Keep(name, p, w, thickness, built);
    return built.mesh;
}

void GroupPath::PrepareRoadMesh(const std::vector<Vector3>& samples) const {
    Engine* engine = Engine::TryCurrent();
    if (!engine || samples.empty()) return;
    const std::string name = gameObject().Name() + " road";
    const float w = Mathf::Abs(Width());
    BuiltRoads& kept = engine->Service<BuiltRoads>();
    if (!kept.Find(name, samples, w, thickness)) kept.Keep(name, samples, w, thickness, BuildRoad(name, samples, w, thickness));
}

void GroupPath::EnsureRenderer() {
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (!renderer) renderer = gameObject().AddComponent<MeshRenderer>();
    if (renderer->SharedMaterials().empty()) renderer->SetSharedMaterials(RoadLook::Materials());
}

}  // namespace wob::RoadCreator
