#pragma once
#include <algorithm>
#include <cmath>

#include "engine/math/Vector3.h"

namespace wob {

// The jelly's give: a damped spring pulled back to rest, for a float (a squash) or a Vector3 (a
// lean). `Step` moves it through `dt` seconds of game time under a steady `pull` (a force per
// unit mass), in sixtieths of a second at most so a long frame cannot make it blow up; `Kick`
// changes its speed at once, as a knock does. Game time in, nothing else: the same frames give
// the same wobble, in a window or headless.
template <class T>
struct JellySpring {
    float stiffness = 150.0f;
    float damping = 9.0f;
    T value{};
    T speed{};

    void Step(float dt, const T& pull) {
        if (dt <= 0.0f) return;
        const int steps = std::max(1, static_cast<int>(std::ceil(dt * 60.0f - 1e-3f)));
        const float h = dt / static_cast<float>(steps);
        for (int i = 0; i < steps; ++i) {
            speed = speed + (pull - value * stiffness - speed * damping) * h;
            value = value + speed * h;
        }
    }
    void Kick(const T& by) { speed = speed + by; }
    void Reset() {
        value = T{};
        speed = T{};
    }
};

// How a point that carries jelly is pushed, frame to frame: its velocity and acceleration in
// the world, in units of the figure's size. Nothing on the first two frames after a reset, nor
// when the point was placed somewhere in one go (faster than MAX_SPEED); no push is felt harder
// than MAX_ACCEL, since a swerve or a landing starts within a frame.
class JellyFeel {
public:
    static constexpr float MAX_SPEED = 150.0f;
    static constexpr float MAX_ACCEL = 400.0f;

    struct Push {
        Vector3 velocity;
        Vector3 accel;
    };
    Push Sense(const Vector3& at, float dt, float size) {
        Push push;
        if (samples_ > 0 && dt > 0.0f) push.velocity = (at - last_) / (dt * size);
        if (push.velocity.Magnitude() > MAX_SPEED) {
            samples_ = 0;
            push.velocity = Vector3::zero;
        }
        if (samples_ > 1) {
            push.accel = (push.velocity - lastVelocity_) / dt;
            if (const float m = push.accel.Magnitude(); m > MAX_ACCEL) push.accel = push.accel * (MAX_ACCEL / m);
        }
        samples_ = std::min(samples_ + 1, 2);
        last_ = at;
        lastVelocity_ = push.velocity;
        return push;
    }
    void Reset() { samples_ = 0; }

private:
    int samples_ = 0;
    Vector3 last_;
    Vector3 lastVelocity_;
};

}  // namespace wob
