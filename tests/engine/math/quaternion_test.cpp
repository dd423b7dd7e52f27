/*
 * Checks rotations in a left-handed world with +z forward and +y up. Quaternions are built from
 * axes, Euler angles or directions and then judged by where they send known vectors, or by
 * comparison with another way of building the same turn. Quaternion equality has a threshold and
 * takes q and -q as equal, so tests near the poles compare rotated vectors instead. Euler angles
 * are in degrees and apply z, then x, then y.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"

using namespace wob;

namespace {
// Angles compared on the circle, so 359.9999 and 0 agree.
void ExpectSameAngles(const Vector3& actual, const Vector3& expected, const char* label) {
    EXPECT_NEAR(Mathf::DeltaAngle(actual.x, expected.x), 0.0f, 2e-3f) << label << " x=" << actual.x;
    EXPECT_NEAR(Mathf::DeltaAngle(actual.y, expected.y), 0.0f, 2e-3f) << label << " y=" << actual.y;
    EXPECT_NEAR(Mathf::DeltaAngle(actual.z, expected.z), 0.0f, 2e-3f) << label << " z=" << actual.z;
}
// Makes a vector readable in the failure messages.
std::string Str(const Vector3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}
}  // namespace

TEST(Quaternion, PositiveTurnsFollowTheLeftHandedWorld) {
    // A quarter turn about up takes +z to +x. In a right-handed reading of the same axes it would
    // go the other way.
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward, Vector3::right);
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::right) * Vector3::forward, Vector3::down);
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::forward) * Vector3::up, Vector3::left);
    EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right);
    // An axis of zero length has no direction to turn about, so the result is no turn.
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);
}

TEST(Quaternion, EulerTurnsAboutZThenXThenY) {
    // Three different angles that are not multiples of 90, so that a swapped axis or order cannot
    // give the same result by chance.
    const Vector3 angles(30, 45, 60);
    const Vector3 v(0.3f, -0.5f, 0.8f);
    // The innermost turn acts first: z, then x, then y.
    const Vector3 stepwise = Quaternion::AngleAxis(angles.y, Vector3::up) *
                             (Quaternion::AngleAxis(angles.x, Vector3::right) *
                              (Quaternion::AngleAxis(angles.z, Vector3::forward) * v));
    const Vector3 combined = Quaternion::Euler(angles) * v;
    EXPECT_NEAR(combined.x, stepwise.x, 1e-5f);
    EXPECT_NEAR(combined.y, stepwise.y, 1e-5f);
    EXPECT_NEAR(combined.z, stepwise.z, 1e-5f);
    // Any other order lands elsewhere, so the check above does pin the order down.
    const Vector3 xyz = Quaternion::AngleAxis(angles.z, Vector3::forward) *
                        (Quaternion::AngleAxis(angles.y, Vector3::up) * (Quaternion::AngleAxis(angles.x, Vector3::right) * v));
    EXPECT_GT(Vector3::Distance(combined, xyz), 0.1f);
}

TEST(Quaternion, EulerAnglesInvertsEuler) {
    // Several angle triples describe one rotation. The expected readings keep x within 90 degrees
    // of level, below zero written as 360 + x, so -30 reads as 330; y and z wrap the same way, 720
    // becoming 0.
    const Vector3 cases[][2] = {
        // given, expected reading in [0, 360)
        {{0, 0, 0}, {0, 0, 0}},        {{10, 20, 30}, {10, 20, 30}},     {{-30, 200, -45}, {330, 200, 315}},
        {{89, 10, 10}, {89, 10, 10}},  {{-89.5f, 5, 300}, {270.5f, 5, 300}}, {{45, 359, 1}, {45, 359, 1}},
        {{0, 180, 0}, {0, 180, 0}},    {{80, 270, 190}, {80, 270, 190}}, {{0, 720, -360}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Vector3 read = Quaternion::Euler(c[0]).EulerAngles();
        ExpectSameAngles(read, c[1], Str(c[0]).c_str());
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(read[i], 0.0f);
            // The range is half open: a full turn has to read as 0, not 360.
            EXPECT_LT(read[i], 360.0f);
        }
    }
}

TEST(Quaternion, EulerAnglesRoundTripsAnyRotationIncludingThePoles) {
    // A fixed seed keeps the rotations the same from run to run, so the number in a failure
    // message can be reproduced.
    RandomGenerator rng(1234);
    for (int i = 0; i < 500; ++i) {
        const Quaternion q = rng.Rotation();
        EXPECT_EQ(Quaternion::Euler(q.EulerAngles()), q) << "rotation " << i;
    }
    // Close to the poles, quaternion equality is too coarse to notice a drift of a tenth of a
    // degree; compare where a vector ends up instead.
    for (int i = 0; i < 2000; ++i) {
        // Odd rounds approach the +90 pole and even ones the -90 pole.
        const float x = (i % 2 ? 1.0f : -1.0f) * (90.0f - rng.Value());
        const Quaternion q = Quaternion::Euler(x, rng.Range(0.0f, 360.0f), rng.Range(0.0f, 360.0f));
        // Unit length and off the axes. For such a vector the distance between two results is
        // about the angle in radians, so 2e-4 stands for roughly a hundredth of a degree.
        const Vector3 v(0.6f, 0.0f, 0.8f);
        EXPECT_LT(Vector3::Distance(Quaternion::Euler(q.EulerAngles()) * v, q * v), 2e-4f) << "x " << x;
    }
    for (const Vector3 pole : {Vector3(90, 30, 20), Vector3(-90, 10, 70), Vector3(90, 0, 0)}) {
        const Quaternion q = Quaternion::Euler(pole);
        const Vector3 read = q.EulerAngles();
        EXPECT_EQ(Quaternion::Euler(read), q) << Str(pole) << " read as " << Str(read);
        // At a pole, y and z turn about the same line, so only their combination is known. The
        // reading puts it into y and leaves z at 0: (90, 30, 20) is the same rotation as (90, 10,
        // 0), and (-90, 10, 70) the same as (-90, 80, 0).
        EXPECT_EQ(read.z, 0.0f);
    }
}

TEST(Quaternion, LookRotationBuildsTheExpectedFrame) {
    struct Case {
        Vector3 forward, up;
        Quaternion expected;
    };
    // The length of forward plays no part, so {3, 0, 0} is a plain quarter turn. A downward look
    // is a positive x angle, as {0, -1, 1} gives 45. When up leans, forward is met exactly and up
    // only as nearly as possible.
    const Case cases[] = {
        {{0, 0, 1}, Vector3::up, Quaternion::identity},
        {{3, 0, 0}, Vector3::up, Quaternion::Euler(0, 90, 0)},
        {{0, 0, -1}, Vector3::up, Quaternion::Euler(0, 180, 0)},
        {{1, 0, 1}, Vector3::up, Quaternion::Euler(0, 45, 0)},
        {{0, -1, 1}, Vector3::up, Quaternion::Euler(45, 0, 0)},
        {{0, 0, 1}, Vector3::right, Quaternion::Euler(0, 0, -90)},
        {{1, 0, 1}, {0.3f, 1, 0.3f}, Quaternion::Euler(0, 45, 0)},  // an up not square to forward
        // Parallel to up: the rotation taking +z onto forward.
        {{0, 1, 0}, Vector3::up, Quaternion::Euler(-90, 0, 0)},
        {{0, -5, 0}, Vector3::up, Quaternion::Euler(90, 0, 0)},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_EQ(q, c.expected) << "forward " << Str(c.forward) << " up " << Str(c.up);
        // Whatever up is, +z must end exactly on the normalized forward.
        EXPECT_EQ(q * Vector3::forward, c.forward.Normalized()) << Str(c.forward);
    }
    // Without a second argument up is +y, here parallel to forward, so no roll can be derived from
    // it and the shortest turn is used.
    EXPECT_EQ(Quaternion::LookRotation({0, 1, 0}), Quaternion::FromToRotation(Vector3::forward, Vector3::up));
}

TEST(Quaternion, LookRotationOfZeroLogsAndGivesIdentity) {
    Log::SetQuiet(true);
    Log::Clear();
    // A zero direction cannot be looked along; the call logs an error and still returns a usable
    // rotation.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    EXPECT_TRUE(Log::Contains("Look rotation viewing vector is zero", LogLevel::Error));
    Log::Clear();
    Log::SetQuiet(false);
}

// The pairs include exact opposites, where the cross product vanishes and an axis has to be
// chosen, and equal directions, where nothing turns. Lengths differ too, so both sides are
// normalized before comparing.
TEST(Quaternion, FromToRotationMapsFromOntoTo) {
    const Vector3 pairs[][2] = {
        {{0, 0, 1}, {1, 0, 0}}, {{1, 2, 3}, {-3, 0.5f, 2}}, {{0, 0, 1}, {0, 0, -1}}, {{0, 1, 0}, {0, -1, 0}}, {{2, 0, 0}, {2, 0, 0}},
    };
    for (const auto& p : pairs) {
        const Quaternion q = Quaternion::FromToRotation(p[0], p[1]);
        EXPECT_EQ(q * p[0].Normalized(), p[1].Normalized()) << Str(p[0]) << " -> " << Str(p[1]);
    }
    // Turning forward onto back keeps the object upright.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::forward, Vector3::back) * Vector3::up, Vector3::up);
    // A zero vector has no direction to turn from, so the result is identity.
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

TEST(Quaternion, EqualityTreatsNegatedAsSameAndHasAThreshold) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    // Negating all four parts gives the same rotation, so the two must compare equal.
    EXPECT_EQ(q, Quaternion(-q.x, -q.y, -q.z, -q.w));
    // The dot of two unit quaternions is the cosine of half the angle between them: 0.1 degrees
    // gives cos(0.05) and still counts as equal, 1 degree gives cos(0.5) and does not.
    EXPECT_EQ(Quaternion::identity, Quaternion::Euler(0, 0.1f, 0));  // dot 0.9999996
    EXPECT_NE(Quaternion::identity, Quaternion::Euler(0, 1.0f, 0));  // dot 0.99996
}

TEST(Quaternion, SlerpClampsAndTakesTheShortWay) {
    const Quaternion a = Quaternion::identity;
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_EQ(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(Quaternion::Slerp(a, b, 1.5f), b);
    EXPECT_EQ(Quaternion::Slerp(a, b, -1.0f), a);
    // Past the end the turn goes on at the same rate: 1.5 * 90 = 135.
    EXPECT_EQ(Quaternion::SlerpUnclamped(a, b, 1.5f), Quaternion::Euler(0, 135, 0));
    // The same rotation as b, but with a negative dot against a. Blending without flipping the
    // sign would go the long way round and miss 45.
    const Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    EXPECT_EQ(Quaternion::Slerp(a, negB, 0.5f), Quaternion::Euler(0, 45, 0));
    EXPECT_EQ(Quaternion::Lerp(a, b, 2.0f), b);
    // Lerp is uneven along the way, but the middle is exact by symmetry.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Lerp(a, b, 0.5f)), 45.0f, 1e-3f);
}

TEST(Quaternion, InverseAngleAndRotateTowards) {
    const Quaternion q = Quaternion::Euler(12, -70, 33);
    EXPECT_EQ(q * Quaternion::Inverse(q), Quaternion::identity);
    // Undoing a rotation on a vector: the inverse acts last and brings back the input.
    EXPECT_EQ(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // The last argument is the largest turn allowed in degrees: 30 of the 90 are covered, while
    // 200 stops at the target.
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::identity, Quaternion::Euler(0, 90, 0), 30), Quaternion::Euler(0, 30, 0));
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::identity, Quaternion::Euler(0, 90, 0), 200), Quaternion::Euler(0, 90, 0));
    // All zeros cannot be divided by its length, so identity is returned.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::identity);
    float deg;
    Vector3 axis;
    // The axis is given with length 2 and must come back as a unit vector, with the angle
    // unaffected by that length.
    Quaternion::AngleAxis(70, {0, 0, -2}).ToAngleAxis(deg, axis);
    EXPECT_NEAR(deg, 70.0f, 1e-3f);
    EXPECT_EQ(axis, Vector3::back);
}
