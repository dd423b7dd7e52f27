/*
 * Checks the weighted picker and the small random, vector and plugin helpers. The statistical
 * tests seed the shared generator first, so a run repeats, then draw many values and compare
 * counts or means with the expected share within a tolerance. Bounds that must hold for each draw
 * are asserted inside the loop, which stops at the first bad value.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/device/Utils.h"
#include "engine/math/Random.h"

namespace wob::test {
namespace {

TEST(RandomPercent, PoolRepeatsEachIndexByItsWeightAndDrawsInProportion) {
    // The weights fill 100 slots in order: index 0 takes 0 to 49, index 1 takes 50 to 79 and index
    // 2 takes 80 to 99. Slot 50 is therefore the first 1.
    const RandomPercent pick({50, 30, 20});
    ASSERT_EQ(pick.data.size(), 100u);
    EXPECT_EQ(pick.data.front(), 0);
    EXPECT_EQ(pick.data[50], 1);
    EXPECT_EQ(pick.data.back(), 2);

    Random::InitState(7);
    std::map<int, int> seen;
    for (int i = 0; i < 10000; ++i) ++seen[pick.RandomValue()];
    // For a share of one half, 10000 draws have a standard deviation of 50, so 300 leaves six of
    // them.
    EXPECT_NEAR(seen[0], 5000, 300);
    EXPECT_NEAR(seen[1], 3000, 300);
    EXPECT_NEAR(seen[2], 2000, 300);
}

TEST(RandomPercent, WeightsOfZeroOrBelowAddNothing) {
    const RandomPercent onlySecond({0, 5});
    for (int i = 0; i < 200; ++i) ASSERT_EQ(onlySecond.RandomValue(), 1);

    const RandomPercent mixed({-3, 0, 2, 0});
    EXPECT_EQ(mixed.data, (std::vector<int>{2, 2}));

    EXPECT_EQ(RandomPercent({0, -1}).RandomValue(), -1) << "an empty pool has nothing to give";
    EXPECT_EQ(RandomPercent({}).RandomValue(), -1);
}

TEST(Utils, RandomSignIsMinusOneOrOneAndBothCome) {
    Random::InitState(3);
    int minus = 0, plus = 0;
    for (int i = 0; i < 1000; ++i) {
        const int sign = Utils::RandomSign();
        ASSERT_TRUE(sign == -1 || sign == 1) << sign;
        (sign < 0 ? minus : plus)++;
    }
    EXPECT_GT(minus, 400);
    EXPECT_GT(plus, 400);
}

TEST(Utils, RandomWithinTriangleStaysInsideAndSpreadsEvenly) {
    Random::InitState(5);
    const std::vector<Vector2> triangle{{0, 0}, {4, 0}, {0, 2}};
    Vector2 sum;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const Vector2 p = Utils::RandomWithinTriangle(triangle);
        ASSERT_GE(p.x, -1e-5f);
        ASSERT_GE(p.y, -1e-5f);
        // The slanted side runs from (4, 0) to (0, 2), where x/4 + y/2 is 1; the point (2, 1) lies
        // on it.
        ASSERT_LE(p.x / 4 + p.y / 2, 1.0f + 1e-5f) << p.x << ", " << p.y;
        sum += p;
    }
    // An even spread has its mean at the centroid (4/3, 2/3).
    EXPECT_NEAR(sum.x / n, 4.0f / 3.0f, 0.03f);
    EXPECT_NEAR(sum.y / n, 2.0f / 3.0f, 0.02f);
    EXPECT_EQ(Utils::RandomWithinTriangle(std::vector<Vector2>{{1, 1}, {2, 2}}), Vector2::zero)
        << "too few points: the origin, not a read past the end";
}

TEST(Utils, GroundPointPlatformAndPlugin) {
    EXPECT_EQ(Utils::Vector3XZ(Vector3(1, 2, 3)), Vector2(1, 3));
    EXPECT_TRUE(Utils::MobilePlatform);
    Utils::InitPlugin();
    // The second call checks that repeating the setup leaves the plugin ready.
    Utils::InitPlugin();
    EXPECT_TRUE(Utils::PluginReady());
}

}  // namespace
}  // namespace wob::test
