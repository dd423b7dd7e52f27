/*
 * Fixes the numeric conventions of Vector3 and Vector2: the handedness of the axes, when a short
 * vector normalizes to zero, how close two vectors must be to compare equal, and what the helpers
 * return for zero or out-of-range input. EXPECT_EQ on two Vector3 values goes through the tolerant
 * ==, so those checks forgive small rounding errors.
 */
#include <gtest/gtest.h>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

using namespace wob;

TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
    // x right, y up, z forward: up x forward is right, forward x right is up.
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
    EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    const Vector3 c = Vector3::Cross({1, 2, 3}, {4, 5, 6});
    EXPECT_FLOAT_EQ(c.x, -3.0f);
    EXPECT_FLOAT_EQ(c.y, 6.0f);
    EXPECT_FLOAT_EQ(c.z, -3.0f);
}

TEST(Vector3, NormalizedIsZeroAtOrBelowTheThreshold) {
    EXPECT_EQ(Vector3(0, 3, 4).Normalized(), Vector3(0, 0.6f, 0.8f));
    const Vector3 tiny(1e-5f, 0, 0);
    // The squared length is compared exactly, so a result merely within the tolerance of == does
    // not pass.
    EXPECT_EQ(tiny.Normalized().SqrMagnitude(), 0.0f);
    EXPECT_EQ(Vector3(2e-5f, 0, 0).Normalized(), Vector3::right);
    Vector3 v(0, 0, -7);
    v.Normalize();
    EXPECT_EQ(v, Vector3::back);
}

TEST(Vector3, EqualityUsesSquaredDistanceBelow1e10) {
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3.000009f));  // squared ~8e-11
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3.00002f));   // squared ~4e-10
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3.00002f));
}

TEST(Vector3, HelpersAgreeWithHandComputedCases) {
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::right), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f);
    // A zero vector has no direction; the answer is 0 rather than the NaN that dividing by its
    // length would give.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::right), 0.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);

    // The target need not be a unit vector: the dot product 8 over the squared length 4 gives 2,
    // and 2 * (0, 2, 0) is (0, 4, 0).
    EXPECT_EQ(Vector3::Project({3, 4, 5}, {0, 2, 0}), Vector3(0, 4, 0));
    EXPECT_EQ(Vector3::Project({3, 4, 5}, Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::up), Vector3(3, 0, 5));

    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 1.5f), Vector3(10, 0, 0));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, -1.0f), Vector3::zero);
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 1.5f), Vector3(15, 0, 0));

    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3), Vector3(0, 0, 3));
    // A step longer than the distance left lands on the target instead of passing it.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 30), Vector3(0, 0, 10));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 3, 4}), Vector3(2, 6, 12));
    EXPECT_EQ(Vector3::Min({1, 5, 3}, {2, 3, 4}), Vector3(1, 3, 3));
    EXPECT_EQ(Vector3::Max({1, 5, 3}, {2, 3, 4}), Vector3(2, 5, 4));
    EXPECT_EQ(2.0f * Vector3(1, 2, 3) / 2.0f - Vector3(1, 2, 3), Vector3::zero);
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
}

TEST(Vector3, SmoothDampSettlesOnTargetWithoutOvershoot) {
    Vector3 pos(0, 0, 0), vel;
    const Vector3 target(0, 0, 10);
    for (int i = 0; i < 600; ++i) {
        // SmoothDamp reads and updates vel, so the same variable must be handed back on each call.
        // The 600 steps make 10 seconds, about 33 times the smooth time, which leaves ample time
        // to settle.
        pos = Vector3::SmoothDamp(pos, target, vel, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_LE(pos.z, 10.0f);
    }
    EXPECT_EQ(pos, target);
}

TEST(Vector2, BasicsMatchVector3Conventions) {
    EXPECT_EQ(Vector2(3, 4).Magnitude(), 5.0f);
    EXPECT_EQ(Vector2(1e-6f, 0).Normalized(), Vector2::zero);
    EXPECT_EQ(Vector2(2, 3) * Vector2(4, 5), Vector2(8, 15));
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
    EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
    EXPECT_EQ(Vector3(Vector2(1, 2), 5), Vector3(1, 2, 5));
}
