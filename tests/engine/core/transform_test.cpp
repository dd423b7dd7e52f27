/*
 * Pins down the conventions of transforms and rotations with hand-worked values. Points go through
 * a parent that is scaled, rotated and moved, and come back through the inverse; rotations are
 * judged by where they send the axes; a last test fixes how halves are rounded. Vectors are
 * compared per axis with a tolerance, since the trigonometry leaves rounding errors.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"

namespace wob::test {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(TransformSpace, PointsUnderARotatedScaledParent) {
    Engine engine;
    GameObject* parent = GameObject::Create("p");
    parent->transform().SetPosition({1, 0, 0});
    parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // +z turns to +x
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("c", &parent->transform());
    child->transform().SetLocalPosition({0, 0, 1});

    // Scale, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and
    // moves to (3, 0, 0).
    ExpectNear(child->transform().Position(), {3, 0, 0});
    ExpectNear(parent->transform().TransformPoint({0, 1, 1}), {3, 2, 0});
    ExpectNear(parent->transform().InverseTransformPoint({3, 2, 0}), {0, 1, 1});
    ExpectNear(parent->transform().TransformDirection({0, 0, 1}), {1, 0, 0});  // no scale
    ExpectNear(child->transform().Forward(), {1, 0, 0});

    // Reparenting keeps the world pose.
    child->transform().SetParent(nullptr);
    ExpectNear(child->transform().Position(), {3, 0, 0});
    ExpectNear(child->transform().LossyScale(), {2, 2, 2});
}

TEST(TransformSpace, LookRotationAndEulerConventions) {
    struct Case {
        Vector3 forward, expectedRight;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}},
        {{1, 0, 0}, {0, 0, -1}},
        {{0, 0, -1}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward);
        ExpectNear(q * Vector3::forward, c.forward);
        ExpectNear(q * Vector3::right, c.expectedRight);
    }
    // Euler rotates about z, then x, then y.
    Quaternion e = Quaternion::Euler(90, 90, 0);
    // The order shows: x first sends +z to -y, which the y turn leaves alone; y first would end at
    // +x.
    ExpectNear(e * Vector3::forward, Quaternion::Euler(0, 90, 0) * (Quaternion::Euler(90, 0, 0) * Vector3::forward));
    ExpectNear(e * Vector3::forward, {0, -1, 0});
}

TEST(TransformSpace, RoundToIntSendsHalvesToEven) {
    // Rounding halves up would give 63 here.
    EXPECT_EQ(Mathf::RoundToInt(62.5f), 62);
    EXPECT_EQ(Mathf::RoundToInt(63.5f), 64);
}

}  // namespace
}  // namespace wob::test
