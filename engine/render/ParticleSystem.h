#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"

namespace wob {

// A small burst effect: `Play()` throws `burstCount` soft round particles from the object's
// position, in a cone of `coneAngle` degrees around its +z (180 throws in every direction),
// each at `startSpeed`, pulled down by `gravity` (world units per second²), fading and
// shrinking out over `startLifetime` seconds. Simulated on the CPU in LateUpdate with game
// time, so headless runs see the same particles the window draws. Particles live in world
// space: moving the object after the burst leaves them where they are.
class ParticleSystem final : public Component {
    WOB_COMPONENT(ParticleSystem)
public:
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        Color color;
        float size = 0.0f;       // current diameter
        float startSize = 0.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    Color startColor = Color::white;
    float startSize = 0.3f;
    float startSpeed = 4.0f;
    float startLifetime = 0.8f;
    int burstCount = 20;
    float gravity = 9.81f;
    float coneAngle = 60.0f;
    // Bursts when the object becomes active, at the frame's late update (so fields set right
    // after creating or activating it still apply to that burst).
    bool playOnAwake = true;
    // Bursts again every `startLifetime` seconds while playing.
    bool loop = false;

    void Play();
    // Stops new bursts; particles in the air finish their lives (and `isPlaying` stays true
    // until they have).
    void Stop();
    // Removes every particle at once; `isPlaying` is unchanged.
    void Clear();
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);

    // Playing: a burst was started and it, or a looping burst, is not over.
    bool IsPlaying() const { return playing_ || (pendingPlay_ && playOnAwake); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }

    // One simulation step of `dt` seconds (LateUpdate calls it with the frame's game time).
    void Simulate(float dt);

    void Serialize(Archive& ar) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    std::vector<Particle> particles_;
    RandomGenerator random_;
    bool playing_ = false;
    bool emitting_ = false;
    float sinceBurst_ = 0.0f;
    bool seeded_ = false;
    bool pendingPlay_ = false;
};

}  // namespace wob
