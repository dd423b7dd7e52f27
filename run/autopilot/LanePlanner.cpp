#include "run/autopilot/LanePlanner.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace wob {

namespace {
// How much more a sighting right in front counts than one `HALF_WEIGHT_DISTANCE` ahead.
constexpr float HALF_WEIGHT_DISTANCE = 25.0f;
constexpr float MOVE_COST = 0.04f;
constexpr float CENTRE_COST = 0.01f;
// Passing a hazard closer than this costs up to NEAR_MISS_SHARE of hitting it: arms swing and
// the blob lags its target, so a hair's breadth is not enough.
constexpr float CLEARANCE = 0.5f;
constexpr float NEAR_MISS_SHARE = 0.3f;

Span Place(const BodyShape& shape, Footprint fp, float at) {
    switch (fp) {
        case Footprint::AnyPart: return {at + shape.any.lo, at + shape.any.hi};
        case Footprint::Body: return {at + shape.body.lo, at + shape.body.hi};
        case Footprint::PartCentres: return {at + shape.centres.lo, at + shape.centres.hi};
        case Footprint::BodyCentre: return {at + shape.bodyCentre, at + shape.bodyCentre};
        case Footprint::HeadPoint: return {at, at};
    }
    return {at, at};
}
}  // namespace

namespace {
struct Passage {
    float enter = 0.0f, leave = 0.0f;
    Span swept;
};

// When the blob meets and leaves `seen` heading for `lane`, and what it sweeps across meanwhile.
Passage Pass(const Sighting& seen, const BodyShape& shape, const LaneQuery& q, float lane) {
    const float speed = std::max(q.speed, 0.1f);
    auto at = [&](float time) {
        const float reach = q.steerSpeed * time;
        return q.current + std::clamp(lane - q.current, -reach, reach);
    };
    Passage p;
    p.enter = (seen.s0 - (q.runnerS + q.frontReach)) / speed;
    p.leave = (seen.s1 - (q.runnerS - q.backReach)) / speed;
    const Span first = Place(shape, seen.footprint, at(std::max(p.enter, 0.0f)));
    const Span last = Place(shape, seen.footprint, at(std::max(p.leave, 0.0f)));
    p.swept = {std::min(first.lo, last.lo), std::max(first.hi, last.hi)};
    return p;
}
}  // namespace

bool JumpNow(const std::vector<Sighting>& ahead, const BodyShape& shape, const LaneQuery& q, float lane,
             const JumpModel& jump) {
    const float total = jump.Duration();
    if (!(total > 0.0f)) return false;
    // Room kept between the blob's lowest part and the hazard's top.
    constexpr float ROOM = 0.1f;
    // A hazard at the top of the jump is cleared by the most; a moment's slack either way.
    constexpr float APEX_SLACK = 0.03f;
    const Sighting* first = nullptr;
    Passage firstPass;
    for (const Sighting& seen : ahead) {
        if (seen.value >= 0.0f) continue;
        const Passage p = Pass(seen, shape, q, lane);
        if (p.leave < 0.0f || p.enter < 0.0f || p.enter > total) continue;
        if (p.swept.hi < seen.lo || p.swept.lo > seen.hi) continue;  // missed without a jump
        if (!first || p.enter < firstPass.enter) {
            first = &seen;
            firstPass = p;
        }
    }
    if (!first || first->top >= Sighting::NO_HEIGHT) return false;
    const float enter = firstPass.enter - jump.latency;
    const float leave = firstPass.leave - jump.latency;
    if (enter < 0.0f || leave > total) return false;
    // Wait until the hazard's middle comes under the top of the jump.
    if ((enter + leave) * 0.5f > total * 0.5f + APEX_SLACK) return false;
    // The arc is lowest at the ends of the passage.
    const float need = first->top - shape.bottom + ROOM;
    return jump.Height(enter) >= need && jump.Height(leave) >= need;
}

namespace {
// What of a sighting every lane tried shares: when the blob meets and leaves it, how far it can
// have steered by then, and how much the sighting counts. Worked out once per choice.
struct Passing {
    const Sighting* seen = nullptr;
    float enterReach = 0.0f, leaveReach = 0.0f;
    float weight = 0.0f;
    Span footprint;  // what of the blob meets it, beside the head's place
};

void Prepare(const std::vector<Sighting>& ahead, const BodyShape& shape, const LaneQuery& q,
             std::vector<Passing>& out) {
    out.clear();
    const float speed = std::max(q.speed, 0.1f);
    for (const Sighting& seen : ahead) {
        // From the blob's front meeting the sighting to its back leaving it.
        const float enter = seen.s0 - (q.runnerS + q.frontReach);
        const float leave = seen.s1 - (q.runnerS - q.backReach);
        if (leave < 0.0f) continue;
        Passing p;
        p.seen = &seen;
        p.enterReach = q.steerSpeed * (std::max(enter, 0.0f) / speed);
        p.leaveReach = q.steerSpeed * (leave / speed);
        p.weight = 1.0f / (1.0f + std::max(enter, 0.0f) / HALF_WEIGHT_DISTANCE);
        p.footprint = Place(shape, seen.footprint, 0.0f);
        out.push_back(p);
    }
}

float Score(std::span<const Passing> passing, const LaneQuery& q, float lane) {
    float score = 0.0f;
    auto at = [&](float reach) { return q.current + std::clamp(lane - q.current, -reach, reach); };
    for (const Passing& p : passing) {
        const Sighting& seen = *p.seen;
        const float atFirst = at(p.enterReach), atLast = at(p.leaveReach);
        const Span first{atFirst + p.footprint.lo, atFirst + p.footprint.hi};
        const Span last{atLast + p.footprint.lo, atLast + p.footprint.hi};
        const Span swept{std::min(first.lo, last.lo), std::max(first.hi, last.hi)};
        const float apart = std::max(seen.lo - swept.hi, swept.lo - seen.hi);
        if (apart <= 0.0f)
            score += seen.value * p.weight;
        else if (seen.value < 0.0f && apart < CLEARANCE)
            score += seen.value * p.weight * NEAR_MISS_SHARE * (1.0f - apart / CLEARANCE);
    }
    return score - MOVE_COST * std::fabs(lane - q.current) - CENTRE_COST * std::fabs(lane);
}
}  // namespace

float LaneScore(const std::vector<Sighting>& ahead, const BodyShape& shape, const LaneQuery& q, float lane) {
    std::vector<Passing> passing;
    Prepare(ahead, shape, q, passing);
    return Score(passing, q, lane);
}

float ChooseLane(const std::vector<Sighting>& ahead, const BodyShape& shape, const LaneQuery& q, float* bestScore) {
    const float limit = std::max(q.limit, 0.0f);
    const float current = std::clamp(q.current, -limit, limit);
    // Kept from choice to choice, so a frame's choice asks nothing of the allocator.
    thread_local std::vector<Passing> kept;
    Prepare(ahead, shape, q, kept);
    const std::span<const Passing> passing(kept);  // looked up once, not once a lane
    float best = current;
    float bestValue = Score(passing, q, current);
    const float step = q.step > 0.0f ? q.step : 0.1f;
    const int count = static_cast<int>(std::floor(2.0f * limit / step + 0.5f));
    for (int i = 0; i <= count; ++i) {
        const float lane = std::min(-limit + static_cast<float>(i) * step, limit);
        const float value = Score(passing, q, lane);
        // Strictly better only: among equals the lane nearest the blob (tried first) stays.
        if (value > bestValue + 1e-4f ||
            (std::fabs(value - bestValue) <= 1e-4f && std::fabs(lane - current) < std::fabs(best - current))) {
            best = lane;
            bestValue = value;
        }
    }
    if (bestScore) *bestScore = bestValue;
    return best;
}

}  // namespace wob
