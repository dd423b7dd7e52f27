#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "run/autopilot/LanePlanner.h"
#include "run/autopilot/RoadSense.h"

namespace wob {

class Character;

// Plays the run in place of the player: taps to start, then reads the road ahead and steers
// the blob with the same pointer drag the player uses, heading for gems, keys, loose parts and
// feeding gates and away from hazards and punishing gates (or, told to seek hazards, the other
// way round), and hops over a low hazard it cannot steer round with the jump key. It only feeds
// the input; the character reads it by the player's rules.
class Autopilot final : public Component {
    WOB_COMPONENT(Autopilot)
public:
    bool seekHazards = false;
    // Seconds of road ahead it reads, and never less than `minLookAhead` units.
    float lookAheadTime = 1.6f;
    float minLookAhead = 14.0f;
    // How fast it lets the blob slide sideways, units per second.
    float steerSpeed = 12.0f;
    // Seconds on the start screen before it starts the run.
    float startDelay = 0.5f;
    static constexpr float LOOK_FRAME = 1.0f / 30.0f;  // the most one frame adds to the look
    // Where the finger goes down, as a share of the screen (clear of the pause button).
    Vector2 anchor{0.5f, 0.3f};
    // Logs every part lost or won back and every change of size, with where it happened.
    bool trace = false;
    // Hops over low hazards it cannot steer round, with the jump key.
    bool jumps = true;

    // The lane it last decided on, and where it is steering the blob this frame.
    float ChosenLane() const { return chosen_; }
    float CommandedLane() const { return command_; }
    bool PointerHeld() const { return pressed_; }

    // The blob's sideways shape from its attached parts, relative to the head.
    static BodyShape MeasureBody(const Character& runner);

    void LateUpdate() override;
    void OnDisable() override;
    void Serialize(Archive& ar) override;

private:
    void Drive(Character& runner, float lane);
    void Release();
    void Trace(const Character& runner, float runnerS, float lane);

    RoadSense sense_;
    std::vector<Sighting> sights_;  // this frame's look, its storage kept
    float waited_ = 0.0f;
    bool pressed_ = false;
    Vector2 pointer_;
    bool commandSet_ = false;
    float command_ = 0.0f;
    float chosen_ = 0.0f;
    bool spaceHeld_ = false;
    int tracedParts_ = -1;
    float tracedSize_ = -1.0f;
};

}  // namespace wob
