/*
 * Animates the jelly figure in code, as offsets from the pose it was placed in. Evaluate turns a
 * state and a time into a Pose without touching the object, so Step can work out the old and the
 * new state side by side and mix them during a cross-fade. SetTrigger just switches states and
 * clocks; the next Step moves the transforms. CaptureRest has to record the rest pose before the
 * first Apply, or the offsets would be added to a figure already posed.
 */
#include "blob/body/BlobAnimator.h"

#include <algorithm>
#include <cmath>

#include "blob/body/BlobMuscle.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace wob {

WOB_REGISTER(BlobAnimator);

namespace {
// Indexed by the number of the State, so the order here must be the enum's.
constexpr const char* TRIGGERS[BlobAnimator::STATE_COUNT] = {"idle", "run", "oneleg", "crawl", "dead", "win"};

constexpr int HEAD = static_cast<int>(BlobType::Head);
constexpr int BODY = static_cast<int>(BlobType::Body);
constexpr int ARM_L = static_cast<int>(BlobType::ArmLeft);
constexpr int ARM_R = static_cast<int>(BlobType::ArmRight);
constexpr int LEG_L = static_cast<int>(BlobType::LegLeft);
constexpr int LEG_R = static_cast<int>(BlobType::LegRight);

float Wave(float hz, float t, float phase = 0.0f) { return std::sin(2.0f * Mathf::PI * (hz * t + phase)); }
// The absolute value folds the negative half up, giving two hops a cycle: 1.6 Hz makes 3.2 hops a
// second.
float Bounce(float hz, float t) { return std::fabs(Wave(hz, t)); }
// Eases in and out: 0.25 gives about 0.16, 0.5 gives 0.5, and input beyond 0..1 holds at the ends.
float Smooth(float x) {
    x = Mathf::Clamp01(x);
    return x * x * (3.0f - 2.0f * x);
}

BlobAnimator::Pose Mix(const BlobAnimator::Pose& a, const BlobAnimator::Pose& b, float w) {
    BlobAnimator::Pose p;
    p.rootOffset = Vector3::LerpUnclamped(a.rootOffset, b.rootOffset, w);
    p.rootEuler = Vector3::LerpUnclamped(a.rootEuler, b.rootEuler, w);
    p.rootScale = Vector3::LerpUnclamped(a.rootScale, b.rootScale, w);
    for (int i = 0; i < BLOB_TYPE_COUNT; ++i) {
        p.partOffset[i] = Vector3::LerpUnclamped(a.partOffset[i], b.partOffset[i], w);
        // Angles are mixed number by number, not along the shortest turn, so an arm at -150 passes
        // through -75 halfway to 0.
        p.partEuler[i] = Vector3::LerpUnclamped(a.partEuler[i], b.partEuler[i], w);
    }
    return p;
}
}  // namespace

const char* BlobAnimator::TriggerName(State state) {
    const int i = static_cast<int>(state);
    return i >= 0 && i < STATE_COUNT ? TRIGGERS[i] : "?";
}

bool BlobAnimator::StateForTrigger(const std::string& trigger, State& out) {
    for (int i = 0; i < STATE_COUNT; ++i)
        if (trigger == TRIGGERS[i]) {
            out = static_cast<State>(i);
            return true;
        }
    return false;
}

// Arms hang from the shoulders, so a turn about z lifts them sideways (negative for the left
// arm, positive for the right) and a turn about x swings them forward (negative) or back.
BlobAnimator::Pose BlobAnimator::Evaluate(State state, float t) {
    Pose p;
    switch (state) {
        case State::Idle: {
            // Standing and breathing: a slow sway and a soft swell of the body.
            p.rootEuler.z = 3.0f * Wave(0.5f, t);
            // Width and depth lose half of what height gains, which keeps the volume almost even:
            // 1.03 x 0.985 x 0.985 is about 0.999.
            p.rootScale = Vector3(1.0f - 0.015f * Wave(1.0f, t), 1.0f + 0.03f * Wave(1.0f, t), 1.0f - 0.015f * Wave(1.0f, t));
            p.partEuler[ARM_L].z = -8.0f - 4.0f * Wave(0.5f, t);
            p.partEuler[ARM_R].z = 8.0f + 4.0f * Wave(0.5f, t);
            p.partEuler[HEAD].z = 2.0f * Wave(0.5f, t, 0.25f);
            break;
        }
        case State::Run: {
            // Two steps a cycle: legs and arms swing in opposition, the body bobs on each step.
            const float hz = 2.0f;
            const float swing = Wave(hz, t);
            // Built on the same wave as `swing`, so the body is highest when the legs are spread
            // widest and lowest as they pass.
            p.rootOffset.y = 0.07f * Bounce(hz, t);
            p.rootEuler.x = 8.0f;
            p.partEuler[LEG_L].x = 40.0f * swing;
            p.partEuler[LEG_R].x = -40.0f * swing;
            p.partEuler[ARM_L].x = -35.0f * swing;
            p.partEuler[ARM_R].x = 35.0f * swing;
            p.partEuler[ARM_L].z = -12.0f;
            p.partEuler[ARM_R].z = 12.0f;
            p.partEuler[HEAD].x = 4.0f * Wave(2.0f * hz, t);
            p.partOffset[BODY].y = 0.02f * Wave(2.0f * hz, t);
            break;
        }
        case State::OneLeg: {
            // Hopping on the leg that is left: it tucks under the middle, the arms fly out for
            // balance and the body squashes at each landing.
            const float hz = 1.6f;
            p.rootOffset.y = 0.24f * Bounce(hz, t);
            p.rootEuler.z = 6.0f * Wave(hz * 0.5f, t);
            // At t = 0 the hop height is 0 and the cosine 1, so the body is squashed to 0.92; at
            // the top of the hop the cosine is -1 and it stretches to 1.08.
            p.rootScale.y = 1.0f - 0.08f * std::cos(4.0f * Mathf::PI * hz * t);
            // Both legs are posed, because Evaluate isn't told which one is left.
            p.partOffset[LEG_L].x = 0.09f;
            p.partOffset[LEG_R].x = -0.09f;
            p.partEuler[LEG_L].x = -15.0f * Wave(2.0f * hz, t);
            p.partEuler[LEG_R].x = -15.0f * Wave(2.0f * hz, t);
            p.partEuler[ARM_L].z = -55.0f + 15.0f * Wave(2.0f * hz, t);
            p.partEuler[ARM_R].z = 55.0f - 15.0f * Wave(2.0f * hz, t);
            break;
        }
        case State::Crawl: {
            // Low to the road, leaning forward, the arms paddling and the body waddling.
            const float hz = 1.4f;
            p.rootOffset.y = -0.3f;
            p.rootEuler.x = 35.0f;
            p.rootEuler.z = 7.0f * Wave(hz, t);
            p.rootScale = Vector3(1.06f, 0.92f + 0.05f * Wave(2.0f * hz, t), 1.06f);
            // One wave is added on the left and taken off on the right, so the arms alternate: at
            // its peak they stand at -55 and -145.
            p.partEuler[ARM_L].x = -100.0f + 45.0f * Wave(hz, t);
            p.partEuler[ARM_R].x = -100.0f - 45.0f * Wave(hz, t);
            p.partEuler[HEAD].x = -25.0f;
            break;
        }
        case State::Dead: {
            // The jelly gives way: it flattens and spreads into a puddle, limbs splayed.
            const float k = Smooth(t / 0.45f);
            p.rootOffset.y = -0.3f * k;
            p.rootScale = Vector3(1.0f + 0.55f * k, 1.0f - 0.7f * k, 1.0f + 0.55f * k);
            p.partOffset[HEAD].y = -0.25f * k;
            p.partEuler[HEAD].x = 30.0f * k;
            p.partEuler[ARM_L].z = -85.0f * k;
            p.partEuler[ARM_R].z = 85.0f * k;
            p.partEuler[LEG_L].z = -60.0f * k;
            p.partEuler[LEG_R].z = 60.0f * k;
            break;
        }
        case State::Win: {
            // Jumping for joy with both arms up, waving, and a twist in the air.
            const float hz = 1.2f;
            p.rootOffset.y = 0.5f * Bounce(hz, t);
            p.rootEuler.y = 20.0f * Wave(hz * 0.5f, t);
            p.rootScale.y = 1.0f + 0.06f * Wave(2.0f * hz, t);
            p.partEuler[ARM_L].z = -150.0f + 25.0f * Wave(3.0f, t);
            // The half-cycle phase flips the sign, so both arms sway the same way: with the wave
            // at 1 they are at -125 and 175.
            p.partEuler[ARM_R].z = 150.0f - 25.0f * Wave(3.0f, t, 0.5f);
            p.partEuler[LEG_L].x = 20.0f * Bounce(hz, t);
            p.partEuler[LEG_R].x = 20.0f * Bounce(hz, t);
            p.partEuler[HEAD].z = 8.0f * Wave(hz, t);
            break;
        }
    }
    return p;
}

void BlobAnimator::SetTrigger(const std::string& trigger) {
    State next;
    if (!StateForTrigger(trigger, next)) {
        Log::Warning("BlobAnimator on '" + Name() + "': no trigger named '" + trigger + "'");
        return;
    }
    // Once dead, a part coming off or on must not raise the figure again: Blob sends run, oneleg
    // or crawl after such a change. Idle and win alone lead out.
    if (state_ == State::Dead && next != State::Idle && next != State::Win && next != State::Dead) return;
    // Asking for the running state leaves its clock alone; the same trigger can come again when an
    // arm is lost and would restart the cycle.
    if (next == state_) return;
    previous_ = state_;
    previousTime_ = stateTime_;
    state_ = next;
    stateTime_ = 0.0f;
    // Without a cross-fade the blend starts out finished, so Step skips the mix.
    blend_ = crossFade > 0.0f ? 0.0f : 1.0f;
}

void BlobAnimator::CaptureRest() {
    captured_ = true;
    rootPosition_ = transform().LocalPosition();
    rootRotation_ = transform().LocalRotation();
    rootScale_ = transform().LocalScale();
    for (BlobMuscle* m : GetComponentsInChildren<BlobMuscle>(true)) {
        const int i = static_cast<int>(m->type);
        if (i < 0 || i >= BLOB_TYPE_COUNT || rest_[i].part) continue;
        rest_[i] = Rest{Ref<Transform>(&m->transform()), m->transform().LocalPosition(), m->transform().LocalRotation()};
    }
}

void BlobAnimator::Apply(const Pose& pose) {
    Transform& root = transform();
    // Set from the rest pose, not added to the current one, so nothing drifts from frame to frame.
    root.SetLocalPosition(rootPosition_ + pose.rootOffset);
    root.SetLocalRotation(rootRotation_ * Quaternion::Euler(pose.rootEuler));
    root.SetLocalScale(Vector3::Scale(rootScale_, pose.rootScale));
    for (int i = 0; i < BLOB_TYPE_COUNT; ++i) {
        Transform* part = rest_[i].part.Get();
        if (!part) continue;
        part->SetLocalPosition(rest_[i].position + pose.partOffset[i]);
        part->SetLocalRotation(rest_[i].rotation * Quaternion::Euler(pose.partEuler[i]));
    }
}

void BlobAnimator::Step(float dt) {
    if (!captured_) CaptureRest();
    // `speed` also shortens the fade: a `crossFade` of 0.2 takes 0.1 seconds at speed 2.
    dt *= speed;
    stateTime_ += dt;
    // The old state's clock runs on, so it keeps moving while it fades out.
    previousTime_ += dt;
    Pose pose = Evaluate(state_, stateTime_);
    if (blend_ < 1.0f) {
        blend_ = crossFade > 0.0f ? std::min(1.0f, blend_ + dt / crossFade) : 1.0f;
        pose = Mix(Evaluate(previous_, previousTime_), pose, Smooth(blend_));
    }
    Apply(pose);
}

void BlobAnimator::Awake() { CaptureRest(); }

void BlobAnimator::Update() {
    const float dt = Time::DeltaTime();
    if (dt > 0.0f) Step(dt);
}

void BlobAnimator::Serialize(Archive& ar) {
    ar.Field("crossFade", crossFade);
    ar.Field("speed", speed);
}

}  // namespace wob
