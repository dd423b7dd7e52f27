/*
 * Checks Matrix4x4 against the same transforms done by hand with vectors and quaternions. TRS,
 * inverse and product come first, then the projections, and last the view matrices, which are
 * inverses of a camera's placement. Points are multiplied as columns on the right, so in a product
 * the rightmost matrix acts first. Camera space looks along +z, and projected depth runs from -1
 * to 1.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/math/Matrix4x4.h"

using namespace wob;

namespace {
// Compares element by element, since products and inverses gather rounding errors that differ with
// the size of the numbers.
void ExpectMatrixNear(const Matrix4x4& a, const Matrix4x4& b, float tol) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}
}  // namespace

TEST(Matrix4x4, TRSScalesThenRotatesThenMoves) {
    const Vector3 pos(1, 2, 3), scale(2, 3, 4);
    const Quaternion rot = Quaternion::Euler(20, 40, 60);
    const Matrix4x4 m = Matrix4x4::TRS(pos, rot, scale);
    for (const Vector3 p : {Vector3(0, 0, 0), Vector3(1, -2, 0.5f), Vector3(-3, 4, 5)}) {
        // Written out in the order TRS must follow: scale, rotate, move.
        const Vector3 expected = pos + rot * Vector3::Scale(scale, p);
        EXPECT_EQ(m.MultiplyPoint3x4(p), expected);
        EXPECT_EQ(m.MultiplyPoint(p), expected);
        // A vector is a direction, so it is scaled and rotated but not moved.
        EXPECT_EQ(m.MultiplyVector(p), rot * Vector3::Scale(scale, p));
    }
    // Column-major: the translation sits in the last column.
    EXPECT_EQ(m.m[12], 1.0f);
    // Row 1, column 3 is the y of the translation; in storage that is 3 * 4 + 1 = 13.
    EXPECT_EQ(m(1, 3), 2.0f);
    EXPECT_EQ(m.GetPosition(), pos);
    // Read from right to left: scale first, translation last.
    const Matrix4x4 composed = Matrix4x4::Translate(pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(scale);
    ExpectMatrixNear(composed, m, 1e-5f);
}

TEST(Matrix4x4, InverseUndoesTheTransform) {
    const Matrix4x4 m = Matrix4x4::TRS({5, -1, 2}, Quaternion::Euler(-30, 100, 15), {0.5f, 2, 3});
    const Matrix4x4 inv = m.Inverse();
    ExpectMatrixNear(m * inv, Matrix4x4::identity, 1e-5f);
    ExpectMatrixNear(inv * m, Matrix4x4::identity, 1e-5f);
    EXPECT_EQ(inv.MultiplyPoint3x4(m.MultiplyPoint3x4({7, 8, 9})), Vector3(7, 8, 9));
    // A projection is no rigid transform but still inverts.
    const Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.3f, 100);
    ExpectMatrixNear(proj * proj.Inverse(), Matrix4x4::identity, 1e-4f);
    // The determinant of a scale is the product of its factors, 2 * 3 * 4 = 24.
    EXPECT_NEAR(Matrix4x4::Scale({2, 3, 4}).Determinant(), 24.0f, 1e-5f);
}

TEST(Matrix4x4, SingularInverseIsZero) {
    // Flattening y loses information, so the determinant is 0 and no inverse exists; zero is
    // returned in its place.
    const Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    EXPECT_EQ(flat.Inverse(), Matrix4x4::zero);
}

TEST(Matrix4x4, TransposeAndProduct) {
    const Matrix4x4 a = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 1});
    const Matrix4x4 b = Matrix4x4::TRS({-4, 0, 1}, Quaternion::Euler(0, 90, 0), {3, 3, 3});
    EXPECT_EQ(a.Transpose().Transpose(), a);
    EXPECT_EQ(a.Transpose()(0, 3), a(3, 0));
    EXPECT_EQ(a.Transpose().GetRow(2), a.GetColumn(2));
    const Vector3 p(0.5f, -1, 2);
    // The product applies b first and then a.
    EXPECT_EQ((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)));
}

TEST(Matrix4x4, PerspectiveLooksDownPositiveZIntoGLDepth) {
    const float fov = 60, aspect = 16.0f / 9.0f, n = 0.5f, f = 200;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, n, f);
    // MultiplyPoint divides by w, so the near plane lands on -1 and the far plane on 1.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, n}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, f}).z, 1.0f, 1e-5f);
    // The field of view is vertical: half of 60 degrees gives tan(30) * 10, about 5.77, as the
    // half height at depth 10. The aspect widens it for x, so this point is the top right corner
    // of the view.
    const float d = 10, halfH = std::tan(fov * 0.5f * Mathf::Deg2Rad) * d;
    const Vector3 corner = p.MultiplyPoint({halfH * aspect, halfH, d});
    EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
    // Behind the camera, w is negative.
    EXPECT_LT((p * Vector4(0, 0, -1, 1)).w, 0.0f);
}

TEST(Matrix4x4, BadProjectionParametersLogAndGiveIdentity) {
    Log::SetQuiet(true);
    Log::Clear();
    // The three calls fail for different reasons: a zero aspect, near equal to far, and left equal
    // to right. They would divide by zero, so one error is logged for each.
    EXPECT_EQ(Matrix4x4::Perspective(60, 0, 0.3f, 100), Matrix4x4::identity);
    EXPECT_EQ(Matrix4x4::Perspective(60, 1, 5, 5), Matrix4x4::identity);
    EXPECT_EQ(Matrix4x4::Ortho(-1, -1, -1, 1, 0, 1), Matrix4x4::identity);
    EXPECT_EQ(Log::Count("Matrix4x4::"), 3u);
    Log::Clear();
    Log::SetQuiet(false);
}

TEST(Matrix4x4, OrthoMapsTheBoxOntoTheUnitCube) {
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 6, -2, 3, 1, 11);
    // The lowest corner, near plane included, goes to -1 on the three axes and the opposite one to
    // 1, so z keeps its direction.
    EXPECT_EQ(o.MultiplyPoint({-4, -2, 1}), Vector3(-1, -1, -1));
    EXPECT_EQ(o.MultiplyPoint({6, 3, 11}), Vector3(1, 1, 1));
}

TEST(Matrix4x4, ViewMovesTheWorldIntoCameraSpace) {
    // A camera behind the origin looking at it sees it straight ahead.
    EXPECT_EQ(Matrix4x4::ViewLookAt({0, 0, -10}, Vector3::zero).MultiplyPoint3x4(Vector3::zero), Vector3(0, 0, 10));
    // Turned right by 90 degrees, a point on +x is in front; a point on +z is to its left.
    const Matrix4x4 v = Matrix4x4::View(Vector3::zero, Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(v.MultiplyPoint3x4({5, 0, 0}), Vector3(0, 0, 5));
    EXPECT_EQ(v.MultiplyPoint3x4({0, 0, 5}), Vector3(-5, 0, 0));
    const Vector3 eye(3, 4, -5);
    const Quaternion rot = Quaternion::Euler(15, -40, 5);
    // View must undo the camera's own placement, so multiplying the two cancels out.
    ExpectMatrixNear(Matrix4x4::View(eye, rot) * Matrix4x4::TRS(eye, rot, Vector3::one), Matrix4x4::identity, 1e-5f);
    // LookAt places an object in the world, while ViewLookAt brings the world into its space; one
    // is the inverse of the other.
    ExpectMatrixNear(Matrix4x4::LookAt(eye, {0, 0, 0}).Inverse(), Matrix4x4::ViewLookAt(eye, {0, 0, 0}), 1e-5f);
}
