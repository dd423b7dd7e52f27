/*
 * Builds, combines, applies and inverts 4x4 transforms stored as sixteen floats, column after
 * column. TRS is the common builder for poses: Rotate, LookAt and View all end in it, and
 * ViewLookAt reaches it through View. Perspective and Ortho produce the projection that is
 * multiplied on the left of a view matrix. Determinant and Inverse share one cofactor routine. No
 * state is kept between calls, and degenerate input yields the zero matrix from Inverse but
 * identity from the two projections.
 */
#include "engine/math/Matrix4x4.h"

#include <cassert>

#include "engine/log/Log.h"

namespace wob {

Vector4 Matrix4x4::GetColumn(int col) const {
    assert(col >= 0 && col < 4);
    return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
}

// A row is spread through the array with a stride of four: row 1 is m[1], m[5], m[9], m[13]. The
// range check is an assert, so it vanishes when NDEBUG is defined and the caller must keep the
// index within 0 to 3.
Vector4 Matrix4x4::GetRow(int row) const {
    assert(row >= 0 && row < 4);
    return {m[row], m[4 + row], m[8 + row], m[12 + row]};
}

void Matrix4x4::SetColumn(int col, const Vector4& v) {
    assert(col >= 0 && col < 4);
    for (int r = 0; r < 4; ++r) m[col * 4 + r] = v[r];
}

void Matrix4x4::SetRow(int row, const Vector4& v) {
    assert(row >= 0 && row < 4);
    for (int c = 0; c < 4; ++c) m[c * 4 + row] = v[c];
}

// The right operand acts first on a vector: (A * B) * v equals A * (B * v). Swapping the operands
// generally gives a different transform.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& r) const {
    // Results go to a separate matrix because each element needs a full row and column of the
    // untouched operands, which also makes m = m * m work.
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += (*this)(row, k) * r(k, c);
            out(row, c) = sum;
        }
    return out;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

// Follows float comparison, so 0 equals -0, while a matrix holding a NaN is unequal even to
// itself.
bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int i = 0; i < 16; ++i)
        if (m[i] != o.m[i]) return false;
    return true;
}

// With a Perspective matrix w is the depth, so a point behind the camera has a negative w and the
// divide flips its x and y. Callers that care must reject such points beforehand.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    const Vector4 r = *this * Vector4(p, 1.0f);
    if (r.w == 0.0f) return r.Xyz();
    return r.Xyz() / r.w;
}

// The bottom row is ignored, so this agrees with MultiplyPoint only while that row is (0, 0, 0,
// 1), as in TRS results.
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// The result keeps the matrix's scale and is not normalized. Under non-uniform scale a surface
// normal sent through here does not stay perpendicular to its surface.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
            m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

namespace {
// Cofactor expansion (the classic 2x2 sub-determinant form), shared by Determinant and Inverse.
struct Cofactors {
    // The transposed cofactors in the matrix's own layout, not yet divided by the determinant.
    float inv[16];
    float det;
};

Cofactors ComputeCofactors(const float* a) {
    Cofactors c{};
    float* inv = c.inv;
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first row of inv times the first column of a. For Scale(2, 3, 4), inv[0] is 3 * 4 * 1 =
    // 12 and det is 2 * 12 = 24, so Inverse gives 12 / 24 = 0.5 for the x scale.
    c.det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    return c;
}
}  // namespace

float Matrix4x4::Determinant() const { return ComputeCofactors(m).det; }

Matrix4x4 Matrix4x4::Inverse() const {
    const Cofactors c = ComputeCofactors(m);
    // Only an exact zero counts as singular, so a small determinant is still inverted: a uniform
    // scale of 0.01 has about 1e-6. The finite test catches overflow and NaN elements.
    if (c.det == 0.0f || !std::isfinite(c.det)) return zero;
    const float invDet = 1.0f / c.det;
    Matrix4x4 out;
    for (int i = 0; i < 16; ++i) out.m[i] = c.inv[i] * invDet;
    return out;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out(r, c) = (*this)(c, r);
    return out;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
    Matrix4x4 out = identity;
    out.m[12] = v.x;
    out.m[13] = v.y;
    out.m[14] = v.z;
    return out;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) { return TRS(Vector3::zero, q, Vector3::one); }

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 out = identity;
    out.m[0] = s.x;
    out.m[5] = s.y;
    out.m[10] = s.z;
    return out;
}

// Writes the product out directly instead of multiplying three matrices. With a 90 degree turn
// about +y and scale (2, 1, 1), the x axis turns to -z and column 0 becomes (0, 0, -2, 0). The
// rotation must be a unit quaternion, since it is not normalized here.
Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    // Columns are the rotated, scaled basis axes, then the position.
    const Vector3 xAxis = rotation * Vector3::right * scale.x;
    const Vector3 yAxis = rotation * Vector3::up * scale.y;
    const Vector3 zAxis = rotation * Vector3::forward * scale.z;
    Matrix4x4 out;
    out.SetColumn(0, Vector4(xAxis, 0.0f));
    out.SetColumn(1, Vector4(yAxis, 0.0f));
    out.SetColumn(2, Vector4(zAxis, 0.0f));
    out.SetColumn(3, Vector4(position, 1.0f));
    return out;
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    const float tanHalf = std::tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    // The comparisons are negated so that a NaN angle or aspect fails too. Equal planes would
    // divide by zero below.
    if (!(fovDegrees > 0.0f && fovDegrees < 180.0f) || !(aspect > 0.0f) || zNear == zFar ||
        !std::isfinite(tanHalf)) {
        Log::Error("Matrix4x4::Perspective: invalid field of view, aspect or clip planes");
        return identity;
    }
    const float f = 1.0f / tanHalf;
    Matrix4x4 out;
    // The angle is the vertical one, and aspect is width over height: 90 degrees gives f = 1, and
    // an aspect of 2 halves the x factor to 0.5.
    out(0, 0) = f / aspect;
    out(1, 1) = f;
    // With near 1 and far 3 these two terms are 2 and -3: z = 1 gives -1 / 1 = -1 and z = 3 gives
    // 3 / 3 = 1 after the divide by w.
    out(2, 2) = (zFar + zNear) / (zFar - zNear);
    out(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
    // w' = z: the camera looks down +z, so distance in front is positive.
    out(3, 2) = 1.0f;
    return out;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    if (left == right || bottom == top || zNear == zFar) {
        Log::Error("Matrix4x4::Ortho: empty view volume");
        return identity;
    }
    // Starting from identity keeps w at 1, so no perspective divide takes effect.
    Matrix4x4 out = identity;
    // Scale and offset together map each range to [-1, 1]: left 0 and right 800 give 0.0025 and
    // -1, so x = 800 lands on 1. Swapped bounds are accepted and mirror that axis.
    out(0, 0) = 2.0f / (right - left);
    out(1, 1) = 2.0f / (top - bottom);
    out(2, 2) = 2.0f / (zFar - zNear);
    out(0, 3) = -(right + left) / (right - left);
    out(1, 3) = -(top + bottom) / (top - bottom);
    out(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return out;
}

// When eye and target coincide, LookRotation logs an error and the pose keeps its position with no
// turn.
Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    return TRS(eye, Quaternion::LookRotation(target - eye, up), Vector3::one);
}

Matrix4x4 Matrix4x4::View(const Vector3& position, const Quaternion& rotation) {
    // The inverse of a rigid pose is its transposed rotation with the position turned back.
    const Quaternion inv = Quaternion::Inverse(rotation.Normalized());
    // The position must be turned by the inverse as well, since inv * (p - position) = inv * p -
    // inv * position. An unturned camera at (0, 0, -10) gets t = (0, 0, 10), putting the world
    // origin 10 units in front.
    const Vector3 t = -(inv * position);
    return TRS(t, inv, Vector3::one);
}

// Uses the same rotation as LookAt, so for the same arguments the two results undo each other up
// to rounding.
Matrix4x4 Matrix4x4::ViewLookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    return View(eye, Quaternion::LookRotation(target - eye, up));
}

}  // namespace wob
