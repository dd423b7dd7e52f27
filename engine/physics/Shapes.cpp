/*
 * Turns colliders' local boxes and spheres into world-space volumes and answers geometric
 * questions about them. PhysicsWorld's contact step takes the bounds of each shape for its sweep
 * and calls ShapesOverlap only for pairs whose bounds meet; its ray and sphere queries test shapes
 * directly. ShapesOverlap picks the routine for the two kinds, while RaycastShape handles both
 * kinds itself. The functions keep no state between calls, but the box routines rely on the unit,
 * mutually perpendicular axes that Box builds.
 */
#include "engine/physics/Shapes.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace wob {
namespace {

// Keeps near-parallel edge pairs from producing a false separating axis out of rounding noise.
constexpr float PARALLEL_SLACK = 1e-6f;

}  // namespace

WorldShape WorldShape::Box(const Transform& t, const Vector3& center, const Vector3& size) {
    WorldShape s;
    s.kind = Kind::Box;
    const Matrix4x4& m = t.LocalToWorldMatrix();
    s.center = m.MultiplyPoint3x4(center);
    // Directions from the world rotation stay orthonormal even with a zero scale; the lengths of
    // the matrix columns carry the scale of the whole chain of parents.
    const Quaternion q = t.Rotation();
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    s.axis[0] = {1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)};
    s.axis[1] = {2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)};
    s.axis[2] = {2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)};
    for (int i = 0; i < 3; ++i) {
        const Vector3 column(m(0, i), m(1, i), m(2, i));
        // The absolute value keeps half sizes non-negative when a size is negative: size -2 under
        // a column of length 3 gives 3.
        s.extents[i] = std::fabs(size[i]) * 0.5f * column.Magnitude();
    }
    return s;
}

WorldShape WorldShape::Sphere(const Transform& t, const Vector3& center, float radius) {
    WorldShape s;
    s.kind = Kind::Sphere;
    s.center = t.LocalToWorldMatrix().MultiplyPoint3x4(center);
    const Vector3 lossy = t.LossyScale();
    // Absolute values let a mirrored scale work: radius 0.5 under scale (1, -3, 2) becomes 1.5.
    const float scale = std::fmax(std::fabs(lossy.x), std::fmax(std::fabs(lossy.y), std::fabs(lossy.z)));
    s.radius = std::fabs(radius) * scale;
    return s;
}

Bounds WorldShape::Aabb() const {
    Bounds b;
    b.center = center;
    if (kind == Kind::Sphere) {
        b.extents = Vector3(radius, radius, radius);
        return b;
    }
    // Each world axis sums the reach of all three box axes. A box with half sizes of 1 turned 45
    // degrees about y reaches 0.707 + 0.707 = 1.414 along x.
    for (int j = 0; j < 3; ++j)
        b.extents[j] = std::fabs(axis[0][j]) * extents.x + std::fabs(axis[1][j]) * extents.y +
                       std::fabs(axis[2][j]) * extents.z;
    return b;
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    // Separating axes: the three face normals of each box and the nine edge-pair cross products.
    float rot[3][3], absRot[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            rot[i][j] = Vector3::Dot(a.axis[i], b.axis[j]);
            absRot[i][j] = std::fabs(rot[i][j]) + PARALLEL_SLACK;
        }
    const Vector3 d = b.center - a.center;
    // The centre offset in a's frame; the later axis tests reuse it instead of going back to world
    // space.
    const float t[3] = {Vector3::Dot(d, a.axis[0]), Vector3::Dot(d, a.axis[1]), Vector3::Dot(d, a.axis[2])};
    const Vector3& ea = a.extents;
    const Vector3& eb = b.extents;

    // Strict comparisons keep touching boxes overlapping: aligned boxes with half sizes of 1 and
    // centres 2 apart are not separated.
    for (int i = 0; i < 3; ++i) {
        const float rb = eb.x * absRot[i][0] + eb.y * absRot[i][1] + eb.z * absRot[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea.x * absRot[0][j] + ea.y * absRot[1][j] + ea.z * absRot[2][j];
        const float proj = t[0] * rot[0][j] + t[1] * rot[1][j] + t[2] * rot[2][j];
        if (std::fabs(proj) > ra + eb[j]) return false;
    }
    // The cross products are not normalized, which is harmless because both sides of the
    // comparison scale alike. For parallel edges both shrink towards zero, and there the slack in
    // absRot matters.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // Axis a.axis[i] x b.axis[j], written in a's frame.
            const float ra = ea[i1] * absRot[i2][j] + ea[i2] * absRot[i1][j];
            const float rb = eb[j1] * absRot[i][j2] + eb[j2] * absRot[i][j1];
            const float proj = t[i2] * rot[i1][j] - t[i1] * rot[i2][j];
            if (std::fabs(proj) > ra + rb) return false;
        }
    }
    return true;
}

bool SphereBoxOverlap(const WorldShape& sphere, const WorldShape& box) {
    const Vector3 d = sphere.center - box.center;
    Vector3 closest = box.center;
    // Clamping the offset along each axis gives the box point nearest the sphere's centre. A
    // centre inside the box is its own nearest point, so the distance is zero.
    for (int i = 0; i < 3; ++i) {
        const float along = Vector3::Dot(d, box.axis[i]);
        closest += box.axis[i] * Mathf::Clamp(along, -box.extents[i], box.extents[i]);
    }
    return (sphere.center - closest).SqrMagnitude() <= sphere.radius * sphere.radius;
}

bool SpheresOverlap(const WorldShape& a, const WorldShape& b) {
    const float r = a.radius + b.radius;
    return (a.center - b.center).SqrMagnitude() <= r * r;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    if (a.kind == K::Box && b.kind == K::Box) return BoxesOverlap(a, b);
    if (a.kind == K::Sphere && b.kind == K::Sphere) return SpheresOverlap(a, b);
    // One of each kind remains here; SphereBoxOverlap needs the sphere as its first argument.
    return a.kind == K::Sphere ? SphereBoxOverlap(a, b) : SphereBoxOverlap(b, a);
}

bool RaycastShape(const WorldShape& shape, const Vector3& origin, const Vector3& direction, float maxDistance,
                  float& distance, Vector3& normal) {
    if (shape.kind == WorldShape::Kind::Sphere) {
        const Vector3 m = origin - shape.center;
        const float b = Vector3::Dot(m, direction);
        const float c = m.SqrMagnitude() - shape.radius * shape.radius;
        // Written so that a shape with a broken (NaN) centre is never hit.
        if (!(c >= 0.0f)) return false;  // starts inside
        if (b > 0.0f) return false;      // outside and pointing away
        // Solves t*t + 2*b*t + c = 0, which relies on a unit direction. From 5 units away,
        // straight at a sphere of radius 1: b = -5, c = 24, disc = 1, so t = 4.
        const float disc = b * b - c;
        if (!(disc >= 0.0f)) return false;
        const float t = std::fmax(-b - std::sqrt(disc), 0.0f);
        if (t > maxDistance) return false;
        distance = t;
        const Vector3 point = origin + direction * t;
        // A zero radius would divide by zero, so a point-sized sphere reports the reversed ray
        // direction.
        normal = shape.radius > 0.0f ? (point - shape.center) / shape.radius : -direction;
        return true;
    }

    // Slabs in the box's own frame.
    const Vector3 rel = origin - shape.center;
    // The ray is inside the box between the latest entry and the earliest exit over the three
    // slabs.
    float tEnter = -Mathf::Infinity, tExit = Mathf::Infinity;
    Vector3 enterNormal = -direction;
    for (int i = 0; i < 3; ++i) {
        const float o = Vector3::Dot(rel, shape.axis[i]);
        const float dir = Vector3::Dot(direction, shape.axis[i]);
        const float e = shape.extents[i];
        // Nearly parallel to this pair of faces: dividing would blow up, and the offset barely
        // changes along the ray, so it decides alone.
        if (std::fabs(dir) < 1e-12f) {
            if (std::fabs(o) > e) return false;
            continue;
        }
        // With half size 1, offset -5 and dir 1 this gives 4 and 6; with a negative dir they come
        // out reversed, hence the swap.
        float t1 = (-e - o) / dir, t2 = (e - o) / dir;
        // Entering through the face the ray points against.
        Vector3 faceNormal = dir > 0.0f ? -shape.axis[i] : shape.axis[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            enterNormal = faceNormal;
        }
        tExit = std::fmin(tExit, t2);
        // One slab is left before another is entered, so the ray passes beside the box.
        if (tEnter > tExit) return false;
    }
    if (tEnter < 0.0f) return false;  // starts inside, or the box is behind the origin
    if (tEnter > maxDistance) return false;
    distance = tEnter;
    normal = enterNormal;
    return true;
}

}  // namespace wob
