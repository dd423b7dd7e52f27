/*
 * Checks how AnimationCurve evaluates between and beyond its keys and how it keeps them in order.
 * Evaluate blends two neighbouring keys with a cubic Hermite using the earlier key's out tangent
 * and the later key's in tangent, and it holds the end values outside the range. The factories
 * only build such keys.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log/Log.h"
#include "engine/math/AnimationCurve.h"

using namespace wob;

TEST(AnimationCurve, HitsItsKeysAndHoldsOutsideThem) {
    // Keyframe takes time, value, in tangent and out tangent. The steep tangents must not matter
    // at the keys themselves, nor outside them.
    const AnimationCurve curve({Keyframe(0, 1, 0, 2), Keyframe(0.5f, 3, 0, 0), Keyframe(1, 0, -4, 0)});
    struct Case {
        float t, value;
    };
    const Case cases[] = {{-5, 1}, {0, 1}, {0.5f, 3}, {1, 0}, {1.0001f, 0}, {50, 0}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.value) << c.t;
}

TEST(AnimationCurve, SegmentsFollowHermiteWithTangents) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 10);
    // The slope is 10 / 2 = 5, so time 0.5 gives 2.5.
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 2.5f);
    EXPECT_FLOAT_EQ(linear.Evaluate(1.5f), 7.5f);

    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // 3s^2 - 2s^3
    // Flat tangents: barely moves at the ends.
    EXPECT_LT(ease.Evaluate(0.01f), 0.001f);

    // A rising out tangent lifts the start of a flat segment above both keys.
    const AnimationCurve bump({Keyframe(0, 0, 0, 4), Keyframe(1, 0, 0, 0)});
    EXPECT_GT(bump.Evaluate(0.3f), 0.0f);
    EXPECT_FLOAT_EQ(bump.Evaluate(0.5f), 0.5f);  // h10(0.5) * 4 = 0.125 * 4

    // An infinite tangent holds the earlier key (a step).
    const AnimationCurve step({Keyframe(0, 1, 0, INFINITY), Keyframe(1, 5, 0, 0)});
    EXPECT_EQ(step.Evaluate(0.9f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(AnimationCurve, FactoriesAndDegenerateCurves) {
    const AnimationCurve constant = AnimationCurve::Constant(0, 1, 1);
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f}) EXPECT_FLOAT_EQ(constant.Evaluate(t), 1.0f);
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    // Start and end share time 2, so only the first key is kept and its value 7 holds everywhere.
    const AnimationCurve single = AnimationCurve::Linear(2, 7, 2, 9);
    EXPECT_EQ(single.Length(), 1);
    EXPECT_EQ(single.Evaluate(100), 7.0f);
    EXPECT_EQ(constant.Evaluate(NAN), 1.0f);
}

TEST(AnimationCurve, KeysStaySortedAndNaNTimesAreRejected) {
    AnimationCurve curve({Keyframe(1, 10), Keyframe(0, 0)});
    EXPECT_EQ(curve[0].time, 0.0f);
    // AddKey returns the index where the key landed: 0.5 goes between 0 and 1, so 1.
    EXPECT_EQ(curve.AddKey(0.5f, 5), 1);
    EXPECT_EQ(curve.AddKey(2, 20), 3);
    EXPECT_FLOAT_EQ(curve.Evaluate(2), 20.0f);
    curve.RemoveKey(3);
    // An index out of range is ignored, which leaves three keys.
    curve.RemoveKey(99);
    EXPECT_EQ(curve.Length(), 3);

    Log::SetQuiet(true);
    Log::Clear();
    EXPECT_EQ(curve.AddKey(NAN, 1), -1);
    curve.SetKeys({Keyframe(0, 1), Keyframe(NAN, 3), Keyframe(1, 2)});
    // Only the NaN key is dropped and its neighbours stay. Together with the refused AddKey that
    // makes two log entries, still counted while the log is quiet.
    EXPECT_EQ(curve.Length(), 2);
    EXPECT_EQ(Log::Count("AnimationCurve"), 2u);
    Log::Clear();
    Log::SetQuiet(false);
}
