#pragma once

namespace wob {

class Transform;

// What the level needs from the run it belongs to: the runner it carries along the track, the
// run's forward speed, and the win when the runner passes the end of the last part. The run
// controller answers by default; tests and tools can stand in.
class LevelHost {
public:
    virtual ~LevelHost() = default;
    virtual float Speed() const = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual void Win() = 0;
    // The runner's own transform (not its steered head); null when the run has none.
    virtual Transform* Runner() = 0;
};

}  // namespace wob
