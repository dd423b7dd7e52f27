#pragma once
#include <vector>

namespace wob {

// What part of the blob has to pass over a spot for the spot to count.
enum class Footprint {
    AnyPart,     // any attached part touching it (hazards, pickups, gates)
    Body,        // the body part's own extent
    PartCentres, // the centre of any attached part (rows of cubes: the lane under the part)
    BodyCentre,  // the centre of the body (colour rows: only the body counts, by its lane)
    HeadPoint,   // the head's sideways place (balloons: caught at their centre)
};

// Something seen ahead on the road, in road terms: `s` is the distance along the track as the
// level counts it, `lo`..`hi` the sideways span from the centre line (x right). `value` is what
// touching it is worth: positive wanted, negative avoided.
struct Sighting {
    float s0 = 0.0f, s1 = 0.0f;
    float lo = 0.0f, hi = 0.0f;
    float value = 0.0f;
    Footprint footprint = Footprint::AnyPart;
    // Height span above the road; a sighting off the road (in a flight) has no known height
    // and is never jumped.
    float bottom = 0.0f, top = NO_HEIGHT;
    static constexpr float NO_HEIGHT = 1.0e6f;
};

struct Span {
    float lo = 0.0f, hi = 0.0f;
};

// The blob's sideways shape, relative to the head's own offset.
struct BodyShape {
    Span any{-0.5f, 0.5f};
    Span body{-0.4f, 0.4f};
    Span centres{-0.3f, 0.3f};
    float bodyCentre = 0.0f;
    // Height of the blob's lowest attached part above the runner, standing.
    float bottom = 0.05f;
};

// The runner's jump: it rises at `startVelocity` and falls back under `gravity`.
struct JumpModel {
    float startVelocity = 5.0f;
    float gravity = 9.8f;
    // Frames between deciding and the runner reading the key.
    float latency = 1.0f / 60.0f;
    float Height(float t) const { return startVelocity * t - 0.5f * gravity * t * t; }
    float Duration() const { return gravity > 0.0f ? 2.0f * startVelocity / gravity : 0.0f; }
};

struct LaneQuery {
    // The runner's distance along the track and how far the blob reaches before and behind it.
    float runnerS = 0.0f;
    float frontReach = 0.6f;
    float backReach = 0.6f;
    // The head's sideways offset now and the limit of the drag.
    float current = 0.0f;
    float limit = 2.8f;
    // Forward speed, and how fast the autopilot lets the blob slide sideways.
    float speed = 10.0f;
    float steerSpeed = 12.0f;
    // Candidate lanes are this far apart.
    float step = 0.1f;
};

// Picks the sideways offset to head for: each candidate lane is scored by what the blob would
// touch on its way there (sliding at `steerSpeed`, so a lane it cannot reach in time does not
// dodge a near hazard, and whatever it sweeps across while passing a sighting counts), nearer
// sightings weighing more; passing a hazard closely costs a little of what hitting it would; a
// little movement and a little distance from the centre cost something, so with nothing ahead
// the blob stays where it is.
float ChooseLane(const std::vector<Sighting>& ahead, const BodyShape& shape, const LaneQuery& q,
                 float* bestScore = nullptr);

// The score of heading for `lane` (the planner's measure, exposed for tests and tuning).
float LaneScore(const std::vector<Sighting>& ahead, const BodyShape& shape, const LaneQuery& q, float lane);

// Whether to jump now: a hazard the blob will hit in `lane` can be cleared by a jump started
// now, and now is the moment it passes under the top of the jump (not earlier, which would
// clear it by less, nor later). Hazards without a known height are never jumped.
bool JumpNow(const std::vector<Sighting>& ahead, const BodyShape& shape, const LaneQuery& q, float lane,
             const JumpModel& jump);

}  // namespace wob
