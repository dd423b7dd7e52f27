/*
 * Pins down the random number generator: the exact 32-bit sequence, the int and float ranges drawn
 * from it, the unit shapes, and saving and restoring its state. Each test sets a fixed seed or
 * state before drawing, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/math/Random.h"

using namespace wob;

TEST(Random, SameSeedReplaysTheSameDraws) {
    RandomGenerator a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint32_t x = a.NextUInt();
        EXPECT_EQ(x, b.NextUInt());
        // Two seeds may agree on a single draw by chance, so one difference in 100 is enough.
        differs |= x != c.NextUInt();
    }
    EXPECT_TRUE(differs);

    // The game-wide generator replays after reseeding, and a saved state resumes the sequence.
    Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    const RandomGenerator::State mid = Random::GetState();
    const float next = Random::Value();
    Random::InitState(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<size_t>(i)]);
    Random::SetState(mid);
    EXPECT_EQ(Random::Value(), next);
}

TEST(Random, StepMatchesTheReferenceXorshift128) {
    // Marsaglia's published start state and its first outputs.
    RandomGenerator rng;
    rng.SetState({123456789u, 362436069u, 521288629u, 88675123u});
    // Fixed outputs catch a changed shift or word order in the step, which the replay test above
    // would let through.
    EXPECT_EQ(rng.NextUInt(), 3701687786u);
    EXPECT_EQ(rng.NextUInt(), 458299110u);
}

TEST(Random, IntRangeExcludesMaxAndHandlesDegenerateBounds) {
    RandomGenerator rng(99);
    struct Case {
        int min, max, lo, hi;  // every draw lies in [lo, hi], and both ends show up
    };
    const Case cases[] = {{0, 4, 0, 3}, {5, 6, 5, 5}, {-3, 2, -3, 1}, {3, 3, 3, 3}, {0, 0, 0, 0},
                          {5, 2, 3, 5}};  // reversed: (max, min]
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = rng.Range(c.min, c.max);
            ASSERT_GE(v, c.lo) << c.min << ".." << c.max;
            ASSERT_LE(v, c.hi) << c.min << ".." << c.max;
            seen.insert(v);
        }
        // Draws are already held inside [lo, hi], so hi - lo + 1 distinct values means none was
        // missed: (-3, 2) must show -3, -2, -1, 0 and 1.
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1) << c.min << ".." << c.max;
    }
    for (int i = 0; i < 100; ++i) {
        // The width here is 2^32 - 1, which overflows an int, so the range has to be worked out in
        // an unsigned or wider type.
        const int v = rng.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(Random, IntRangeIsRoughlyUniform) {
    RandomGenerator rng(5);
    int counts[3] = {};
    const int n = 30000;
    for (int i = 0; i < n; ++i) ++counts[rng.Range(0, 3)];
    // Each count should be 10000, give or take 1000; one standard deviation is only about 82.
    for (int c : counts) EXPECT_NEAR(c, n / 3, n / 30);
}

TEST(Random, FloatDrawsStayInTheirShapes) {
    RandomGenerator rng(2024);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 5000; ++i) {
        const float v = rng.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);

        const float r = rng.Range(-0.5f, 0.5f);
        ASSERT_GE(r, -0.5f);
        ASSERT_LE(r, 0.5f);
        const float rev = rng.Range(3.0f, 1.0f);
        ASSERT_GE(rev, 1.0f);
        ASSERT_LE(rev, 3.0f);

        ASSERT_LE(rng.InsideUnitCircle().SqrMagnitude(), 1.0f);
        ASSERT_LE(rng.InsideUnitSphere().SqrMagnitude(), 1.0f);
        ASSERT_NEAR(rng.OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
        const Quaternion q = rng.Rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // With 5000 draws the chance that none falls below 0.01 is 0.99^5000, about 1e-22.
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_EQ(rng.Range(2.5f, 2.5f), 2.5f);
}

TEST(Random, AllZeroStateIsRefused) {
    RandomGenerator rng;
    rng.SetState({0, 0, 0, 0});
    // Xorshift only shifts and XORs its state, so from four zeros it would return 0 forever.
    EXPECT_NE(rng.NextUInt() | rng.NextUInt() | rng.NextUInt(), 0u);
}
