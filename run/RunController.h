#pragma once

namespace wob {

// What the run states need from the runner: sideways steering from the player's drag or the
// arrow keys. The character controller implements it.
class Steerable {
public:
    virtual ~Steerable() = default;
    virtual void DoSwpie() = 0;
};

// What the run states need from the run's controller. `Gameplay` implements it; the states
// only see this, so they can be driven by a small stand-in as well.
class RunController {
public:
    virtual ~RunController() = default;
    // Sets up the run: level, runner, camera, home screen.
    virtual void Init() = 0;
    // One frame of running.
    virtual void DoFrame() = 0;
    // True once the runner has started landing on the finish stage. Named apart from the
    // controller's own `Finished` field, which elements and the result screen read.
    virtual bool RunFinished() const = 0;
    // The runner to steer; null when the run has none (yet).
    virtual Steerable* SteerInput() = 0;
};

}  // namespace wob
