#pragma once
#include <functional>

#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace wob {

// A hop (or several) from the position at start to `end`: the ground track is a straight line,
// and on top of it the height rises by `power` and falls back once per jump. The tween's ease
// remaps the whole path, so with the default OutQuad the jumps come faster at the start.
class JumpTween final : public Tween {
public:
    using Getter = std::function<Vector3()>;
    using Setter = std::function<void(Vector3)>;

    JumpTween(Getter getter, Setter setter, Vector3 end, float power, int numJumps, float duration);

    // Height above the straight track at `t` of the path: each half of a jump eased OutQuad,
    // the fall mirroring the rise, so every landing is at height 0.
    static float Arc(float t, float power, int numJumps);

protected:
    void Startup() override;
    void Render(long long cycle, float easedT) override;

private:
    Getter getter_;
    Setter setter_;
    Vector3 endSetting_;
    Vector3 start_;
    Vector3 end_;
    float power_;
    int numJumps_;
};

}  // namespace wob
