#include "blob/body/JellyWobble.h"

#include <algorithm>
#include <cmath>

#include "blob/body/JellyPart.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"

namespace wob {

WOB_REGISTER(JellyWobble);

namespace {
// The squash: a landing from a jump flattens the figure by about a fifth, and it is back within
// about half a second; rising or falling fast stretches it a little.
constexpr float SQUASH_STIFFNESS = 150.0f;
constexpr float SQUASH_DAMPING = 10.0f;
constexpr float SQUASH_GAIN = 0.006f;  // per unit of upward acceleration
constexpr float STRETCH_GAIN = 0.018f;   // per unit of vertical speed
constexpr float MAX_SQUASH = 0.3f;
// The lean: slower, so a swerve shows as a sway that swings back once or twice.
constexpr float LEAN_STIFFNESS = 70.0f;
constexpr float LEAN_DAMPING = 5.0f;
constexpr float LEAN_GAIN = 0.35f;  // degrees per unit of sideways acceleration, at rest
constexpr float MAX_LEAN = 16.0f;
// A knock's push on the figure reaches each piece's swing this much stronger: they follow through.
constexpr float PIECE_SHARE = 1.6f;

// Bounded without a hard stop: small values pass unchanged, large ones ease towards `limit`.
float Soft(float x, float limit) { return limit * std::tanh(x / limit); }
}  // namespace

float JellyWobble::Squash() const { return Soft(squash_.value, MAX_SQUASH); }

Vector3 JellyWobble::Lean() const {
    const float m = lean_.value.Magnitude();
    return m > 1e-6f ? lean_.value * (Soft(m, MAX_LEAN) / m) : Vector3::zero;
}

void JellyWobble::Knock(float squash, const Vector3& lean) {
    squash_.Kick(squash * strength);
    lean_.Kick(Vector3(lean.x, 0.0f, lean.z) * strength);
    for (const Ref<JellyPart>& ref : parts_)
        if (JellyPart* part = ref.Get()) part->Kick(0.0f, lean * PIECE_SHARE);
}

void JellyWobble::Gather() {
    gathered_ = true;
    parts_.clear();
    for (JellyPart* part : GetComponentsInChildren<JellyPart>(true)) {
        // A rigid piece (an eye) rides on the piece it sits on.
        if (part->wobble <= 0.0f) continue;
        part->DrivenBy(this);
        parts_.emplace_back(part);
    }
}

void JellyWobble::Start() {
    squash_.stiffness = SQUASH_STIFFNESS;
    squash_.damping = SQUASH_DAMPING;
    lean_.stiffness = LEAN_STIFFNESS;
    lean_.damping = LEAN_DAMPING;
    if (!gathered_) Gather();
}

void JellyWobble::OnEnable() {
    feel_.Reset();
    squash_.Reset();
    lean_.Reset();
}

void JellyWobble::LateUpdate() {
    const float dt = Time::DeltaTime();
    if (dt <= 0.0f) return;
    if (!gathered_) Gather();
    // What carries the figure moves it; the figure's own bob and hops are the animation's.
    const Transform& root = transform();
    const Transform* carrier = root.Parent();
    const Vector3 at = carrier ? carrier->Position() : root.Position();
    const Quaternion frame = carrier ? carrier->Rotation() : Quaternion::identity;
    float size = carrier ? std::fabs(carrier->LossyScale().y) : 1.0f;
    if (size < 1e-4f) size = 1.0f;

    const Quaternion toFrame = Quaternion::Inverse(frame);
    const JellyFeel::Push push = feel_.Sense(at, dt, size);
    const Vector3 accel = toFrame * push.accel;
    const float rise = (toFrame * push.velocity).y;

    squash_.Step(dt, (-accel.y * SQUASH_GAIN + std::fabs(rise) * STRETCH_GAIN) * SQUASH_STIFFNESS * strength);
    lean_.Step(dt, Vector3(-accel.x, 0.0f, -accel.z) * (LEAN_GAIN * LEAN_STIFFNESS * strength));

    // The lean turns the top towards +x for a positive x (about the forward axis, clockwise
    // seen from behind) and forward for a positive z; built in the carrier's frame, then seen
    // from the root, which the animation may have tilted.
    const Vector3 lean = Lean();
    const Quaternion rootTurn = root.LocalRotation();
    JellyGive give;
    give.root = &root;
    give.lean = Quaternion::Inverse(rootTurn) * Quaternion::Euler(lean.z, 0.0f, -lean.x) * rootTurn;
    give.squash = Squash();
    give.size = size;
    for (const Ref<JellyPart>& ref : parts_) {
        JellyPart* part = ref.Get();
        if (part && part->IsActiveAndEnabled()) part->Step(dt, &give);
    }
}

void JellyWobble::Serialize(Archive& ar) { ar.Field("strength", strength); }

}  // namespace wob
