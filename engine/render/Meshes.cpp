#include "engine/render/Meshes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"

namespace wob::Meshes {

namespace {

// Collects vertices and triangles; each triangle is turned, if needed, so that its face normal
// points the same way as its vertex normals (clockwise seen from outside, the world being
// left-handed), and triangles of no area are left out.
struct Builder {
    std::vector<Vector3> v;
    std::vector<Vector3> n;
    std::vector<Vector2> uv;
    std::vector<int> tri;

    int Add(const Vector3& p, const Vector3& normal, const Vector2& t) {
        v.push_back(p);
        n.push_back(normal.Normalized());
        uv.push_back(t);
        return static_cast<int>(v.size()) - 1;
    }
    void Tri(int a, int b, int c) {
        const Vector3 ab = v[static_cast<size_t>(b)] - v[static_cast<size_t>(a)];
        const Vector3 ac = v[static_cast<size_t>(c)] - v[static_cast<size_t>(a)];
        const Vector3 bc = v[static_cast<size_t>(c)] - v[static_cast<size_t>(b)];
        const Vector3 face = Vector3::Cross(ab, ac);
        // Two corners at one place (a pole, up to rounding) make a sliver that covers nothing.
        const float shortest = std::min({ab.SqrMagnitude(), ac.SqrMagnitude(), bc.SqrMagnitude()});
        const float longest = std::max({ab.SqrMagnitude(), ac.SqrMagnitude(), bc.SqrMagnitude()});
        if (face.SqrMagnitude() < 1e-14f || shortest < 1e-10f * longest) return;
        const Vector3 want = n[static_cast<size_t>(a)] + n[static_cast<size_t>(b)] + n[static_cast<size_t>(c)];
        if (Vector3::Dot(face, want) < 0.0f) std::swap(b, c);
        tri.insert(tri.end(), {a, b, c});
    }
    void Quad(int a, int b, int c, int d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    std::shared_ptr<Mesh> Finish(const std::string& name, bool closed = true) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        mesh->SetVertices(std::move(v));
        mesh->SetNormals(std::move(n));
        mesh->SetUv(std::move(uv));
        mesh->SetTriangles(std::move(tri));
        mesh->RecalculateBounds();
        mesh->closed = closed;
        return mesh;
    }
};

struct ProfilePoint {
    float radius;
    float y;
    Vector2 normal;  // (outward, up) in the profile plane
    float v;         // texture coordinate along the profile
};

// A ring of `count` segments at profile point `p`; a ring of none is a pole, one point on the axis.
void AddRing(Builder& b, const ProfilePoint& p, int count) {
    if (count == 0) {
        b.Add({0, p.y, 0}, {0, p.normal.y, 0}, {0.5f, p.v});
        return;
    }
    for (int j = 0; j <= count; ++j) {
        const float a = Mathf::PI * 2.0f * static_cast<float>(j) / static_cast<float>(count);
        const float s = std::sin(a), c = std::cos(a);
        b.Add({p.radius * s, p.y, p.radius * c}, {p.normal.x * s, p.normal.y, p.normal.x * c},
              {static_cast<float>(j) / static_cast<float>(count), p.v});
    }
}

// Turns a profile (bottom to top) around the y axis.
void Lathe(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    const int base = static_cast<int>(b.v.size());
    const int ring = segments + 1;
    for (const auto& p : profile) AddRing(b, p, segments);
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int j = 0; j < segments; ++j) {
            const int a = base + static_cast<int>(i) * ring + j;
            const int c = base + static_cast<int>(i + 1) * ring + j;
            b.Quad(a, c, c + 1, a + 1);
        }
    }
}

float Positive(float v, float fallback) { return std::isfinite(v) && v > 0.0f ? v : fallback; }

// Triangles between the ring of `na` segments from vertex `a` and the next one, of `nc` from
// `c`: walking round both, each step takes the shorter of the two edges it could add.
void Stitch(Builder& b, int a, int na, int c, int nc) {
    if (na == 0) {
        for (int j = 0; j < nc; ++j) b.Tri(a, c + j, c + j + 1);
        return;
    }
    if (nc == 0) {
        for (int i = 0; i < na; ++i) b.Tri(a + i, c, a + i + 1);
        return;
    }
    auto gap = [&](int p, int q) { return (b.v[static_cast<size_t>(p)] - b.v[static_cast<size_t>(q)]).SqrMagnitude(); };
    int i = 0, j = 0;
    while (i < na || j < nc) {
        if (j >= nc || (i < na && gap(a + i + 1, c + j) < gap(a + i, c + j + 1))) {
            b.Tri(a + i, c + j, a + i + 1);
            ++i;
        } else {
            b.Tri(a + i, c + j, c + j + 1);
            ++j;
        }
    }
}

// Like `Lathe`, but each ring has only as many segments as its radius needs for facets about
// as wide as the widest ring's `segments`: toward a pole the segments thin out, down to one
// point at the pole itself.
void LatheEven(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    float widest = 0.0f;
    for (const auto& p : profile) widest = std::max(widest, p.radius);
    std::vector<int> first, count;
    for (const auto& p : profile) {
        const float share = widest > 0.0f ? p.radius / widest : 0.0f;
        const int n = share < 1e-4f ? 0 : std::max(3, static_cast<int>(std::ceil(static_cast<float>(segments) * share - 1e-3f)));
        first.push_back(static_cast<int>(b.v.size()));
        count.push_back(n);
        AddRing(b, p, n);
    }
    for (size_t i = 0; i + 1 < profile.size(); ++i) Stitch(b, first[i], count[i], first[i + 1], count[i + 1]);
}

// A sphere's profile, pole to pole in `rings` steps.
std::vector<ProfilePoint> SphereProfile(float radius, int rings) {
    radius = Positive(radius, 0.5f);
    rings = std::max(2, rings);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rings);
        const float a = -Mathf::PI * 0.5f + Mathf::PI * t;
        profile.push_back({radius * std::cos(a), radius * std::sin(a), {std::cos(a), std::sin(a)}, t});
    }
    return profile;
}

// A capsule's profile: the bottom cap pole to equator, then the top cap equator to pole, each in
// `capRings` steps.
std::vector<ProfilePoint> CapsuleProfile(float radius, float height, int capRings) {
    radius = Positive(radius, 0.5f);
    height = std::max(Positive(height, 2.0f), radius * 2.0f);
    capRings = std::max(1, capRings);
    const float half = height * 0.5f - radius;  // half the straight middle
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= capRings; ++i) {
        const float a = -Mathf::PI * 0.5f + Mathf::PI * 0.5f * static_cast<float>(i) / static_cast<float>(capRings);
        profile.push_back({radius * std::cos(a), -half + radius * std::sin(a), {std::cos(a), std::sin(a)}, 0});
    }
    for (int i = 0; i <= capRings; ++i) {
        const float a = Mathf::PI * 0.5f * static_cast<float>(i) / static_cast<float>(capRings);
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a), {std::cos(a), std::sin(a)}, 0});
    }
    for (auto& p : profile) p.v = (p.y + height * 0.5f) / height;
    return profile;
}

void AddDisc(Builder& b, float radius, float y, float up, int segments) {
    const int centre = b.Add({0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
    const int first = static_cast<int>(b.v.size());
    for (int j = 0; j <= segments; ++j) {
        const float a = Mathf::PI * 2.0f * static_cast<float>(j) / static_cast<float>(segments);
        b.Add({radius * std::sin(a), y, radius * std::cos(a)}, {0, up, 0},
              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int j = 0; j < segments; ++j) b.Tri(centre, first + j, first + j + 1);
}

// How far a chord of a circle of `radius` spanning a `step` angle lies inside the circle.
float Sagitta(float radius, float step) { return radius * (1.0f - std::cos(step * 0.5f)); }

// The shape `make` builds, able to make its lists again while it lives (`Mesh::SetRemake`).
template <class Make>
std::shared_ptr<Mesh> Remakable(Make make) {
    std::shared_ptr<Mesh> mesh = make();
    mesh->SetRemake(std::move(make));
    return mesh;
}

// Simpler forms of a round shape for far away: `make(k)` builds it with its counts divided by
// √2 k times (the shape keeping its own floors), and `error(k)` says how far that form's surface
// strays from the true round one at most, which bounds how far it strays from the full form.
// A form is kept when it has at most three quarters of the triangles of the one before.
template <class Make, class Error>
void AddLods(Mesh& full, Make make, Error error) {
    std::vector<Mesh::Lod> lods;
    size_t last = full.GetTriangles(0).size();
    for (int k = 1; k <= 6; ++k) {
        std::shared_ptr<Mesh> form = Remakable([make, k] { return make(k); });
        const size_t triangles = form->GetTriangles(0).size();
        if (triangles * 4 > last * 3) continue;
        last = triangles;
        form->name = full.name + " (simpler)";
        lods.push_back({error(k), std::move(form)});
    }
    full.SetLods(std::move(lods));
}

int Fewer(int count, int k, int floor) {
    return std::max(floor, static_cast<int>(std::lround(static_cast<float>(count) * std::pow(0.5f, 0.5f * static_cast<float>(k)))));
}

}  // namespace

std::shared_ptr<Mesh> Box(const Vector3& size) {
    Builder b;
    const Vector3 h = size * 0.5f;
    const Vector3 axes[3] = {Vector3::right, Vector3::up, Vector3::forward};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 normal = axes[axis] * sign;
            const Vector3 u = axes[(axis + 1) % 3];
            const Vector3 w = axes[(axis + 2) % 3];
            const Vector3 centre = Vector3::Scale(normal, h);
            const Vector3 du = Vector3::Scale(u, h), dw = Vector3::Scale(w, h);
            const int a = b.Add(centre - du - dw, normal, {0, 0});
            const int c = b.Add(centre + du - dw, normal, {1, 0});
            const int d = b.Add(centre + du + dw, normal, {1, 1});
            const int e = b.Add(centre - du + dw, normal, {0, 1});
            b.Quad(a, c, d, e);
        }
    }
    return b.Finish("Box");
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    Builder b;
    Lathe(b, SphereProfile(radius, rings), std::max(3, segments));
    return b.Finish("Sphere");
}

std::shared_ptr<Mesh> EvenSphere(float radius, int segments, int rings) {
    Builder b;
    LatheEven(b, SphereProfile(radius, rings), std::max(3, segments));
    return b.Finish("Sphere");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int capRings) {
    Builder b;
    Lathe(b, CapsuleProfile(radius, height, capRings), std::max(3, segments));
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> EvenCapsule(float radius, float height, int segments, int capRings) {
    Builder b;
    LatheEven(b, CapsuleProfile(radius, height, capRings), std::max(3, segments));
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    radius = Positive(radius, 0.5f);
    height = Positive(height, 2.0f);
    segments = std::max(3, segments);
    const float h = height * 0.5f;
    Builder b;
    Lathe(b, {{radius, -h, {1, 0}, 0}, {radius, h, {1, 0}, 1}}, segments);
    AddDisc(b, radius, h, 1.0f, segments);
    AddDisc(b, radius, -h, -1.0f, segments);
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> Torus(float majorRadius, float minorRadius, int segments, int sides) {
    majorRadius = Positive(majorRadius, 0.5f);
    minorRadius = Positive(minorRadius, 0.2f);
    segments = std::max(3, segments);
    sides = std::max(3, sides);
    Builder b;
    for (int i = 0; i <= segments; ++i) {
        const float a = Mathf::PI * 2.0f * static_cast<float>(i) / static_cast<float>(segments);
        const Vector3 out(std::sin(a), 0, std::cos(a));
        for (int j = 0; j <= sides; ++j) {
            const float t = Mathf::PI * 2.0f * static_cast<float>(j) / static_cast<float>(sides);
            const Vector3 normal = out * std::cos(t) + Vector3::up * std::sin(t);
            b.Add(out * majorRadius + normal * minorRadius, normal,
                  {static_cast<float>(i) / static_cast<float>(segments), static_cast<float>(j) / static_cast<float>(sides)});
        }
    }
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j) {
            const int a = i * (sides + 1) + j, c = (i + 1) * (sides + 1) + j;
            b.Quad(a, c, c + 1, a + 1);
        }
    return b.Finish("Torus");
}

std::shared_ptr<Mesh> Plane(float width, float depth, int subdivisions) {
    width = Positive(width, 10.0f);
    depth = Positive(depth, 10.0f);
    const int n = std::max(1, subdivisions);
    Builder b;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(n), v = static_cast<float>(i) / static_cast<float>(n);
            b.Add({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::up, {u, v});
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int a = i * (n + 1) + j, c = (i + 1) * (n + 1) + j;
            b.Quad(a, c, c + 1, a + 1);
        }
    return b.Finish("Plane", false);
}

bool IsRecipe(const std::string& path) { return path.rfind("proc:", 0) == 0; }

std::shared_ptr<Mesh> FromRecipe(const std::string& recipe, const std::string& context) {
    static std::map<std::string, std::weak_ptr<Mesh>> cache;
    if (auto it = cache.find(recipe); it != cache.end())
        if (auto alive = it->second.lock()) return alive;

    if (!IsRecipe(recipe)) {
        Log::Error(context + ": '" + recipe + "' is not a procedural mesh recipe (\"proc:shape\")");
        return nullptr;
    }
    const std::string body = recipe.substr(5);
    const size_t colon = body.find(':');
    std::string shape = body.substr(0, colon);
    std::transform(shape.begin(), shape.end(), shape.begin(), [](unsigned char c) { return std::tolower(c); });
    std::vector<float> args;
    if (colon != std::string::npos) {
        // Split by hand so that an empty list or an empty item ("1,", "1,,2") is an error.
        std::vector<std::string> items(1);
        for (char ch : body.substr(colon + 1)) {
            if (ch == ',')
                items.emplace_back();
            else
                items.back() += ch;
        }
        for (const std::string& item : items) {
            char* end = nullptr;
            const float value = std::strtof(item.c_str(), &end);
            if (item.empty() || end == item.c_str() || *end != '\0' || !std::isfinite(value)) {
                Log::Error(context + ": mesh recipe '" + recipe + "' has a value that is not a number: '" + item + "'");
                return nullptr;
            }
            args.push_back(value);
        }
    }
    auto arg = [&](size_t i, float fallback) { return i < args.size() ? args[i] : fallback; };
    auto count = [&](size_t i, int fallback) { return i < args.size() ? static_cast<int>(std::lround(args[i])) : fallback; };

    std::shared_ptr<Mesh> mesh;
    if (shape == "box" || shape == "cube") {
        const float x = arg(0, 1.0f);
        mesh = Box({x, arg(1, x), arg(2, x)});
    } else if (shape == "sphere") {
        const float r = Positive(arg(0, 0.5f), 0.5f);
        const int segments = count(1, 24), rings = count(2, 16);
        mesh = Remakable([=] { return Sphere(r, segments, rings); });
        auto seg = [=](int k) { return Fewer(segments, k, 6); };
        auto ring = [=](int k) { return Fewer(rings, k, 4); };
        AddLods(*mesh, [=](int k) { return Sphere(r, seg(k), ring(k)); },
                [&](int k) { return Sagitta(r, Mathf::PI * 2.0f / seg(k)) + Sagitta(r, Mathf::PI / ring(k)); });
    } else if (shape == "capsule") {
        const float r = Positive(arg(0, 0.5f), 0.5f), height = arg(1, 2.0f);
        const int segments = count(2, 24), capRings = count(3, 6);
        mesh = Remakable([=] { return Capsule(r, height, segments, capRings); });
        auto seg = [=](int k) { return Fewer(segments, k, 6); };
        auto ring = [=](int k) { return Fewer(capRings, k, 2); };
        AddLods(*mesh, [=](int k) { return Capsule(r, height, seg(k), ring(k)); },
                [&](int k) { return Sagitta(r, Mathf::PI * 2.0f / seg(k)) + Sagitta(r, Mathf::PI * 0.5f / ring(k)); });
    } else if (shape == "cylinder") {
        const float r = Positive(arg(0, 0.5f), 0.5f), height = arg(1, 2.0f);
        const int segments = count(2, 24);
        mesh = Remakable([=] { return Cylinder(r, height, segments); });
        auto seg = [=](int k) { return Fewer(segments, k, 6); };
        AddLods(*mesh, [=](int k) { return Cylinder(r, height, seg(k)); },
                [&](int k) { return Sagitta(r, Mathf::PI * 2.0f / seg(k)); });
    } else if (shape == "torus") {
        const float major = Positive(arg(0, 0.5f), 0.5f), minor = Positive(arg(1, 0.2f), 0.2f);
        const int segments = count(2, 32), sides = count(3, 12);
        mesh = Remakable([=] { return Torus(major, minor, segments, sides); });
        auto seg = [=](int k) { return Fewer(segments, k, 6); };
        auto side = [=](int k) { return Fewer(sides, k, 4); };
        AddLods(*mesh, [=](int k) { return Torus(major, minor, seg(k), side(k)); },
                [&](int k) {
                    return Sagitta(major + minor, Mathf::PI * 2.0f / seg(k)) + Sagitta(minor, Mathf::PI * 2.0f / side(k));
                });
    } else if (shape == "plane") {
        const float w = arg(0, 10.0f);
        mesh = Plane(w, arg(1, w), count(2, 10));
    } else {
        Log::Error(context + ": unknown procedural mesh shape '" + shape + "' in '" + recipe +
                   "' (box, sphere, capsule, cylinder, torus, plane)");
        return nullptr;
    }
    mesh->resourcePath = recipe;
    // A level loads many shapes whose full or simpler forms its first frames never draw (and
    // headless nothing draws): their lists are made again when something reads them.
    mesh->ReleaseLists();
    for (const Mesh::Lod& lod : mesh->Lods()) lod.mesh->ReleaseLists();
    cache[recipe] = mesh;
    return mesh;
}

}  // namespace wob::Meshes

namespace wob {
namespace {
// Content names procedural meshes by recipe wherever a mesh resource path may stand.
[[maybe_unused]] const bool procMeshesRegistered = [] {
    AssetHooks::Get().prefixed.emplace_back(
        "proc:", [](const std::string& path, const std::type_info& type) -> std::shared_ptr<Asset> {
            if (type != typeid(Mesh)) {
                Log::Error("'" + path + "' is a procedural mesh, which cannot stand where another kind of resource is expected");
                return nullptr;
            }
            return Meshes::FromRecipe(path, "content");
        });
    return true;
}();
}  // namespace
}  // namespace wob
