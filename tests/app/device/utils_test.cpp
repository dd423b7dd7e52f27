#include <gtest/gtest.h>

#include <map>

#include "app/device/Utils.h"
#include "engine/math/Random.h"

namespace wob::test {
namespace {

TEST(RandomPercent, PoolRepeatsEachIndexByItsWeightAndDrawsInProportion) {
    const RandomPercent pick({50, 30, 20});
    ASSERT_EQ(pick.data.size(), 100u);
    EXPECT_EQ(pick.data.front(), 0);
    EXPECT_EQ(pick.data[50], 1);
    EXPECT_EQ(pick.data.back(), 2);

    Random::InitState(7);
    std::map<int, int> seen;
    for (int i = 0; i < 10000; ++i) ++seen[pick.RandomValue()];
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

}  // namespace
}  // namespace wob::test
