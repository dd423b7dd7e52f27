/*
 * Keeps a box as centre and half size, and derives its corners on demand. Growing the box goes
 * through `SetMinMax`, which turns the combined corners back into centre and extents. The tests
 * expect extents that are not negative; otherwise the minimum lies above the maximum and no point
 * is contained.
 */
#pragma once
#include <cmath>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace wob {

// An axis-aligned box given by its centre and half size (extents).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    Bounds() = default;
    Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

    Vector3 Size() const { return extents * 2.0f; }
    void SetSize(const Vector3& size) { extents = size * 0.5f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    void SetMinMax(const Vector3& min, const Vector3& max) {
        // Extents come first, since the centre is computed from them.
        extents = (max - min) * 0.5f;
        center = min + extents;
    }
    void Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(Min(), p), Vector3::Max(Max(), p)); }
    void Encapsulate(const Bounds& b) {
        SetMinMax(Vector3::Min(Min(), b.Min()), Vector3::Max(Max(), b.Max()));
    }
    bool Contains(const Vector3& p) const {
        const Vector3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Boxes overlap only if their ranges meet on all three axes; touching faces count.
    bool Intersects(const Bounds& b) const {
        const Vector3 a0 = Min(), a1 = Max(), b0 = b.Min(), b1 = b.Max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }

    // The box around this one after an affine transform (each corner moved, then boxed again).
    Bounds Transformed(const Matrix4x4& m) const {
        const Vector3 c = m.MultiplyPoint3x4(center);
        Vector3 e;
        for (int row = 0; row < 3; ++row) {
            // Absolute values add up the furthest reach along each axis, without visiting eight
            // corners. For a quarter turn about z, row 0 is (0, -1, 0), so extents (1, 2, 3) give
            // x = 2.
            e[row] = std::fabs(m(row, 0)) * extents.x + std::fabs(m(row, 1)) * extents.y +
                     std::fabs(m(row, 2)) * extents.z;
        }
        Bounds out;
        out.center = c;
        out.extents = e;
        return out;
    }
};

}  // namespace wob
