/*
 * Checks the scalar helpers on ordinary values and at their edges: ties in rounding, NaN, values
 * too large for an int, empty ranges and wrapped angles. Most of the functions stand alone;
 * SmoothDamp is the one that carries state between calls, in the velocity passed to it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"

using namespace wob;

TEST(Mathf, RoundSendsHalvesToEven) {
    struct Case {
        float in;
        float out;
    };
    // A tie goes to the even neighbour, so 62.5 falls to 62 while 63.5 rises to 64. Other values
    // go to the nearest whole number.
    const Case cases[] = {{62.5f, 62}, {63.5f, 64}, {-0.5f, 0}, {0.5f, 0}, {1.5f, 2}, {2.5f, 2},
                          {-1.5f, -2}, {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {7.0f, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Round(c.in), c.out) << c.in;
        EXPECT_EQ(Mathf::RoundToInt(c.in), static_cast<int>(c.out)) << c.in;
    }
}

TEST(Mathf, IntConversionsSaturateAndTreatNaNAsZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Mathf::RoundToInt(nan), 0);
    // 1e20 does not fit an int, and a plain cast would be undefined, so the result stops at the
    // limit.
    EXPECT_EQ(Mathf::FloorToInt(1e20f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::CeilToInt(-Mathf::Infinity), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(40.0f / 0.5f), 80);
}

TEST(Mathf, SignCountsZeroAsPositive) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
}

TEST(Mathf, ClampLerpAndInverseLerp) {
    EXPECT_EQ(Mathf::Clamp01(1.7f), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(-0.2f), 0.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Lerp(2, 4, 2.0f), 4.0f);
    EXPECT_EQ(Mathf::Lerp(2, 4, 0.5f), 3.0f);
    // The unclamped form runs on past the end: 2 + (4 - 2) * 2 = 6.
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 2.0f), 6.0f);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // An empty range would divide by zero; the answer is 0 instead.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
    // A step of 30 is larger than the distance of 10, so it stops on the target.
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 30), -10.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
    EXPECT_EQ(Mathf::Max({3, 7, 2}), 7);
}

TEST(Mathf, WrappingAndAngles) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // PingPong climbs to length and comes back: 7.5 over 5 is 2.5 past the top, so 5 - 2.5 = 2.5.
    // Repeat lifts negative input into the range, -1 + 5 = 4. A length of zero gives 0 for both.
    const Case cases[] = {{7.5f, 5, 2.5f, 2.5f}, {-1.0f, 5, 4.0f, 1.0f}, {3.0f, 2, 1.0f, 1.0f}, {0.0f, 0, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.repeat) << c.t << " over " << c.length;
        EXPECT_FLOAT_EQ(Mathf::PingPong(c.t, c.length), c.pingPong) << c.t << " over " << c.length;
    }
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20.0f);
    // 540 wraps to 180, and exactly half a turn is reported as positive.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 540), 180.0f);
    // The short way from 350 to 10 is +20, so halfway is 350 + 10 = 360; the result is not wrapped
    // back to 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
}

TEST(Mathf, SmoothDampStopsOnTheTarget) {
    float value = 0, velocity = 0;
    // Ten seconds of 1/60 steps. Value and velocity feed the next call, and the value may not pass
    // the target at any step.
    for (int i = 0; i < 600; ++i) {
        value = Mathf::SmoothDamp(value, 1.0f, velocity, 0.2f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_LE(value, 1.0f);
    }
    EXPECT_FLOAT_EQ(value, 1.0f);
    // A speed limit caps the step.
    value = 0;
    velocity = 0;
    // At most 1 unit per second for one second, though the target is 100 away.
    value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.1f, 1.0f, 1.0f);
    EXPECT_LE(value, 1.0f + 1e-4f);
}

TEST(Mathf, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}
