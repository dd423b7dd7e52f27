#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "run/autopilot/LanePlanner.h"
#include "run/autopilot/RoadSense.h"

namespace wob::test {
namespace {

constexpr float OPEN = 1.0e6f;

Sighting At(float s, float lo, float hi, float value, Footprint fp = Footprint::AnyPart) {
    return Sighting{s, s + 1.0f, lo, hi, value, fp};
}

LaneQuery Query(float current = 0.0f) {
    LaneQuery q;
    q.runnerS = 0.0f;
    q.current = current;
    return q;
}

bool Overlaps(float lane, const BodyShape& shape, float lo, float hi) {
    return lane + shape.any.hi >= lo && lane + shape.any.lo <= hi;
}

TEST(LanePlanner, StaysPutWithNothingAhead) {
    EXPECT_FLOAT_EQ(ChooseLane({}, BodyShape{}, Query(1.3f)), 1.3f);
}

TEST(LanePlanner, DodgesAHazardAndTakesAGemWhenThereIsTime) {
    const BodyShape shape;
    const float hazard = ChooseLane({At(12, -0.8f, 0.8f, -10)}, shape, Query());
    EXPECT_FALSE(Overlaps(hazard, shape, -0.8f, 0.8f)) << "lane " << hazard;
    // Clear of it with room to spare (half a unit), and no farther.
    EXPECT_GE(std::fabs(hazard), 1.3f + 0.3f) << "lane " << hazard;
    EXPECT_LE(std::fabs(hazard), 1.3f + 0.55f) << "lane " << hazard;

    const float gem = ChooseLane({At(12, -2.2f, -1.8f, 2)}, shape, Query());
    EXPECT_TRUE(Overlaps(gem, shape, -2.2f, -1.8f)) << "lane " << gem;

    // The gem sits right behind a hazard in the same lane: the hazard wins.
    const float both = ChooseLane({At(10, -2.4f, -1.6f, -10), At(12, -2.2f, -1.8f, 2)}, shape, Query(-2.0f));
    EXPECT_FALSE(Overlaps(both, shape, -2.4f, -1.6f)) << "lane " << both;
}

TEST(LanePlanner, AHazardTooCloseToReachPastIsNotWorthATwitch) {
    LaneQuery q = Query();
    q.steerSpeed = 1.0f;  // a slow hand: nowhere to go in the time left
    const float lane = ChooseLane({At(0.7f, -0.8f, 0.8f, -10)}, BodyShape{}, q);
    EXPECT_FLOAT_EQ(lane, 0.0f);
}

TEST(LanePlanner, SeekingHazardsRunsIntoThem) {
    RoadSense::Options seek;
    seek.seekHazards = true;
    const float value = RoadSense::Worth(ElementKind::Hazard, seek);
    const float lane = ChooseLane({At(12, 1.6f, 2.4f, value)}, BodyShape{}, Query());
    EXPECT_TRUE(Overlaps(lane, BodyShape{}, 1.6f, 2.4f)) << "lane " << lane;
}

TEST(LanePlanner, AColourRowIsCrossedByItsCheapestLaneForTheBody) {
    RoadSense::Options play;
    // Left slot level 2, middle level 0, right slot empty (crossing it switches the row off).
    // Slots meet edge to edge, as the road sense hands them over.
    const float edge = 1e-3f;
    const std::vector<Sighting> row = {
        At(12, -OPEN, -1 - edge, RoadSense::Worth(ElementKind::ColourRow, play, false, 2), Footprint::BodyCentre),
        At(12, -1, 1 - edge, RoadSense::Worth(ElementKind::ColourRow, play, false, 0), Footprint::BodyCentre),
        At(12, 1, OPEN, RoadSense::Worth(ElementKind::ColourRow, play, false, -1), Footprint::BodyCentre),
    };
    EXPECT_GT(ChooseLane(row, BodyShape{}, Query(-2.0f)), 1.0f);
    RoadSense::Options seek;
    seek.seekHazards = true;
    const std::vector<Sighting> costly = {
        At(12, -OPEN, -1 - edge, RoadSense::Worth(ElementKind::ColourRow, seek, false, 2), Footprint::BodyCentre),
        At(12, -1, OPEN, RoadSense::Worth(ElementKind::ColourRow, seek, false, 0), Footprint::BodyCentre),
    };
    EXPECT_LT(ChooseLane(costly, BodyShape{}, Query(2.0f)), -1.0f);
}

// Running at 10 towards a sighting 15 to 16.2 along: the distance at which the planner first
// says jump, or a negative number when it never does.
float JumpDistance(Sighting seen, float lane = 0.0f) {
    const JumpModel jump;
    for (float s = 0.0f; s < 16.0f; s += 10.0f / 60.0f) {
        LaneQuery q = Query();
        q.runnerS = s;
        if (JumpNow({seen}, BodyShape{}, q, lane, jump)) return s;
    }
    return -1.0f;
}

TEST(LanePlanner, JumpsALowHazardItCannotSteerRoundAtTheRightMoment) {
    Sighting low = At(15, -3, 3, -10);
    low.s1 = 16.2f;
    low.top = 0.8f;  // a spinning bar's height
    const float at = JumpDistance(low);
    ASSERT_GT(at, 0.0f);
    // The bar's middle passes under the top of the jump, and the whole arc over it is high enough.
    const JumpModel jump;
    const float enter = (15.0f - (at + 0.6f)) / 10.0f, leave = (16.2f - (at - 0.6f)) / 10.0f;
    EXPECT_NEAR((enter + leave) / 2.0f, jump.Duration() / 2.0f, 0.06f);
    EXPECT_GT(jump.Height(enter - jump.latency), 0.8f - BodyShape{}.bottom);
    EXPECT_GT(jump.Height(leave - jump.latency), 0.8f - BodyShape{}.bottom);

    Sighting tall = low;
    tall.top = 1.8f;  // a wall of blocks
    EXPECT_LT(JumpDistance(tall), 0.0f);
    Sighting flying = low;
    flying.top = Sighting::NO_HEIGHT;  // no height known off the road
    EXPECT_LT(JumpDistance(flying), 0.0f);
    Sighting gem = low;
    gem.value = 2.0f;
    EXPECT_LT(JumpDistance(gem), 0.0f);
    Sighting aside = low;
    aside.lo = 1.5f;
    EXPECT_LT(JumpDistance(aside, -1.0f), 0.0f) << "a hazard the lane misses needs no jump";
}

TEST(LanePlanner, WorthFollowsWhatTheElementDoesToTheRun) {
    RoadSense::Options play, seek;
    seek.seekHazards = true;
    struct Case {
        ElementKind kind;
        bool feeding;
        bool wantedInPlay;
        bool wantedSeeking;
    };
    for (Case c : {Case{ElementKind::Hazard, false, false, true}, Case{ElementKind::CubeRow, false, false, true},
                   Case{ElementKind::Gate, true, true, false}, Case{ElementKind::Gate, false, false, true},
                   Case{ElementKind::Gem, false, true, false}, Case{ElementKind::Key, false, true, false},
                   Case{ElementKind::LoosePart, false, true, false}, Case{ElementKind::Balloon, false, true, false}}) {
        EXPECT_EQ(RoadSense::Worth(c.kind, play, c.feeding) > 0, c.wantedInPlay) << static_cast<int>(c.kind);
        EXPECT_EQ(RoadSense::Worth(c.kind, seek, c.feeding) > 0, c.wantedSeeking) << static_cast<int>(c.kind);
    }
    RoadSense::Options missing;
    missing.partMissing = true;
    EXPECT_GT(RoadSense::Worth(ElementKind::LoosePart, missing), RoadSense::Worth(ElementKind::LoosePart, play))
        << "a loose part is worth more when it puts a part back";
}

}  // namespace
}  // namespace wob::test
