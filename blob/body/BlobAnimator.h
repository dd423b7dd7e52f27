#pragma once
#include <array>
#include <string>

#include "blob/body/BlobType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace wob {

class BlobMuscle;

// The blob's animation controller. It takes the named triggers the game sends ("idle", "run",
// "oneleg", "crawl", "dead", "win") and moves the figure procedurally: its own object (the
// skin model's root: bob, lean, hop, squash) and the six body parts below it (their local
// position and rotation around the pose they were authored in; their scale belongs to the
// part's own grow and shrink). A new state blends in over `crossFade` seconds of game time.
class BlobAnimator final : public Component {
    WOB_COMPONENT(BlobAnimator)
public:
    enum class State { Idle = 0, Run = 1, OneLeg = 2, Crawl = 3, Dead = 4, Win = 5 };
    static constexpr int STATE_COUNT = 6;

    // The trigger name of a state ("idle", "run", ...).
    static const char* TriggerName(State state);
    // False for a name that is no trigger of this controller.
    static bool StateForTrigger(const std::string& trigger, State& out);

    // Seconds a new state takes to blend in.
    float crossFade = 0.2f;
    // Playback rate of every motion.
    float speed = 1.0f;

    // Switches to the trigger's state. Unknown names are logged and ignored. Once collapsed
    // ("dead") the figure only leaves that pose for "idle" or "win": parts coming off or back
    // during the fall do not stand it up again.
    void SetTrigger(const std::string& trigger);
    State CurrentState() const { return state_; }
    const char* CurrentTrigger() const { return TriggerName(state_); }
    // Seconds since the current state began.
    float StateTime() const { return stateTime_; }

    // One pose of the figure, as offsets from the authored one.
    struct Pose {
        Vector3 rootOffset;
        Vector3 rootEuler;
        Vector3 rootScale{1, 1, 1};
        std::array<Vector3, BLOB_TYPE_COUNT> partOffset{};
        std::array<Vector3, BLOB_TYPE_COUNT> partEuler{};
    };
    // The pose of `state` after `time` seconds in it.
    static Pose Evaluate(State state, float time);

    // Advances the motion by `dt` seconds and applies it (Update calls this with game time).
    void Step(float dt);

    void Awake() override;
    void Update() override;
    void Serialize(Archive& ar) override;

private:
    struct Rest {
        Ref<Transform> part;
        Vector3 position;
        Quaternion rotation;
    };
    void CaptureRest();
    void Apply(const Pose& pose);

    State state_ = State::Idle;
    State previous_ = State::Idle;
    float stateTime_ = 0.0f;
    float previousTime_ = 0.0f;
    float blend_ = 1.0f;
    bool captured_ = false;
    Vector3 rootPosition_;
    Quaternion rootRotation_;
    Vector3 rootScale_{1, 1, 1};
    std::array<Rest, BLOB_TYPE_COUNT> rest_{};
};

}  // namespace wob
