#include "blob/body/JellyMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/Mesh.h"
#include "engine/render/Meshes.h"

namespace wob {

const char* EnumName(JellyShape shape) {
    switch (shape) {
        case JellyShape::Head: return "Head";
        case JellyShape::Body: return "Body";
        case JellyShape::Arm: return "Arm";
        case JellyShape::Leg: return "Leg";
        case JellyShape::Bubble: return "Bubble";
        case JellyShape::Eye: return "Eye";
    }
    return "JellyShape(?)";
}

namespace {

// Moves every vertex through `shape`, then gives the surface smooth normals again. Vertices the
// lathe doubled along its seam share one normal, so the seam does not show as a crease.
template <class F>
void Reshape(Mesh& mesh, F&& shape) {
    std::vector<Vector3> v = mesh.Vertices();
    for (Vector3& p : v) p = shape(p);
    mesh.SetVertices(v);
    mesh.RecalculateNormals();

    std::vector<Vector3> n = mesh.Normals();
    std::map<std::tuple<long, long, long>, Vector3> sums;
    auto key = [](const Vector3& p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    for (size_t i = 0; i < v.size(); ++i) sums[key(v[i])] += n[i];
    for (size_t i = 0; i < v.size(); ++i) n[i] = sums[key(v[i])].Normalized();
    mesh.SetNormals(n);
    mesh.RecalculateBounds();
}

// Round parts are cut with their rings thinning toward the poles (`Meshes::EvenSphere`): the
// same outline in fewer triangles. `outline`: the dark shell round the part, which shows only as
// a band at the part's edge, in a flat colour, so it takes fewer segments: two thirds of them
// around (at least 11) and, on the round parts, three quarters of the rings; the band then
// never thins below half its width. The capsules keep their rings: the foot bends the profile.
std::shared_ptr<Mesh> Make(JellyShape shape, bool outline) {
    auto share = [&](int n, float keep, int least) {
        return outline ? std::max(least, static_cast<int>(std::lround(static_cast<float>(n) * keep))) : n;
    };
    auto sphere = [&](float r, int segments, int rings) {
        return Meshes::EvenSphere(r, share(segments, 2.0f / 3.0f, 11), share(rings, 0.75f, 4));
    };
    auto capsule = [&](float r, float h, int segments, int capRings) {
        return Meshes::EvenCapsule(r, h, share(segments, 2.0f / 3.0f, 11), capRings);
    };
    std::shared_ptr<Mesh> mesh;
    switch (shape) {
        case JellyShape::Head:
            mesh = sphere(0.3f, 22, 14);
            Reshape(*mesh, [](Vector3 p) {
                p.y *= 0.92f;
                // Sits on the body: the underside flattens like a drop resting on a table.
                if (p.y < -0.18f) p.y = -0.18f + (p.y + 0.18f) * 0.45f;
                return p;
            });
            break;
        case JellyShape::Body:
            mesh = sphere(0.42f, 24, 16);
            Reshape(*mesh, [](Vector3 p) {
                p.y *= 1.1f;
                // Egg-shaped: the jelly sags, wider at the bottom and narrower at the top.
                const float k = p.y < 0 ? 1.0f + 0.14f * (-p.y / 0.46f) : 1.0f - 0.1f * (p.y / 0.46f);
                p.x *= k;
                p.z *= k;
                return p;
            });
            break;
        case JellyShape::Arm:
            mesh = capsule(0.1f, 0.5f, 14, 4);
            Reshape(*mesh, [](Vector3 p) {
                // Thicker at the hand end (bottom) than at the shoulder.
                const float k = 1.0f + 0.25f * (-p.y / 0.25f);
                p.x *= k;
                p.z *= k;
                return p;
            });
            break;
        case JellyShape::Leg:
            mesh = capsule(0.13f, 0.42f, 14, 4);
            Reshape(*mesh, [](Vector3 p) {
                // A soft foot: the bottom spreads forward and flattens.
                if (p.y < -0.08f) {
                    const float f = (-p.y - 0.08f) / 0.13f;
                    p.z = p.z * (1.0f + 0.5f * f) + 0.04f * f;
                    p.y = -0.08f + (p.y + 0.08f) * 0.7f;
                }
                return p;
            });
            break;
        case JellyShape::Bubble:
            mesh = sphere(0.55f, 24, 16);
            break;
        case JellyShape::Eye:
            mesh = sphere(0.05f, 10, 8);
            Reshape(*mesh, [](Vector3 p) {
                p.y *= 1.35f;
                p.z *= 0.6f;
                return p;
            });
            break;
    }
    if (mesh) mesh->name = std::string(outline ? "Jelly outline " : "Jelly ") + EnumName(shape);
    return mesh;
}

}  // namespace

std::shared_ptr<Mesh> JellyMesh(JellyShape shape, bool outline) {
    static std::array<std::weak_ptr<Mesh>, 2 * JELLY_SHAPE_COUNT> cache;
    const int index = static_cast<int>(shape);
    if (index < 0 || index >= JELLY_SHAPE_COUNT) return nullptr;
    std::weak_ptr<Mesh>& slot = cache[static_cast<size_t>(2 * index + (outline ? 1 : 0))];
    if (auto kept = slot.lock()) return kept;
    auto made = Make(shape, outline);
    slot = made;
    return made;
}

}  // namespace wob
