/*
 * Starts tweens on Transforms and plain values. The transform helpers pick a getter and a setter
 * for one property and pass them to OnTransform, or to JumpOn for hops, which builds the tween,
 * ties it to the transform, adds it to the current TweenService and returns a handle. Nothing
 * moves inside these calls: the tween runs the getter at its startup and the setter at each step.
 * Float takes the same path through To, but with no target.
 */
#include "engine/tween/Tweens.h"

#include "engine/tween/JumpTween.h"
#include "engine/tween/TweenSequence.h"

namespace wob::Tweens {
namespace {

// Transform tweens reach their transform through a weak reference, never a raw pointer: a
// callback earlier in the same step can unload a scene, and the next setter must then do
// nothing rather than write into freed memory.
template <class T, class Get, class Set>
TweenHandle OnTransform(Transform& transform, Get get, Set set, T end, float duration) {
    Ref<Transform> ref(transform);
    auto tween = std::make_shared<ValueTween<T>>(
        [ref, get]() -> T {
            Transform* t = ref.Get();
            // T{} only fills the start value once the transform is gone; the setter looks the
            // reference up again and then writes nothing.
            return t ? get(*t) : T{};
        },
        [ref, set](T value) {
            if (Transform* t = ref.Get()) set(*t, value);
        },
        end, duration);
    // Target and watched object are set before Add, so the service never receives this tween
    // without them.
    tween->SetTarget(&transform);
    tween->Watch(&transform);
    TweenService::Current().Add(tween);
    return TweenHandle(tween);
}

// Animates one component and leaves the others to whoever else writes them. The setter reads the
// whole position afresh at each step: with MoveX to 10 and MoveY to 4 from the origin, halfway
// MoveX writes (5, 0, 0), then MoveY reads that and writes (5, 2, 0). A position kept from the
// start would undo the other tween's work.
template <int Axis>
TweenHandle MoveAxis(Transform& transform, float end, float duration, bool local) {
    if (local)
        return OnTransform<float>(
            transform, [](Transform& t) { return t.LocalPosition()[Axis]; },
            [](Transform& t, float v) {
                Vector3 p = t.LocalPosition();
                p[Axis] = v;
                t.SetLocalPosition(p);
            },
            end, duration);
    return OnTransform<float>(
        transform, [](Transform& t) { return t.Position()[Axis]; },
        [](Transform& t, float v) {
            Vector3 p = t.Position();
            p[Axis] = v;
            t.SetPosition(p);
        },
        end, duration);
}

// Chooses between blending angles and blending rotations. For a turn from 350 to 10 degrees,
// FastBeyond360 passes 180 halfway, while Fast goes the 20 degrees through 0. The angle blend runs
// from the start value stored in the tween, not from angles read back, so wrapping at 360 does not
// disturb it.
TweenHandle RotateEuler(Transform& transform, Vector3 euler, float duration, RotateMode mode, bool local) {
    if (mode == RotateMode::FastBeyond360) {
        // The angles read at the start are used as they are (0..360) and not brought within a
        // half turn of the end, so the turn takes the long way and whole turns when asked.
        if (local)
            return OnTransform<Vector3>(
                transform, [](Transform& t) { return t.LocalEulerAngles(); },
                [](Transform& t, Vector3 v) { t.SetLocalEulerAngles(v); }, euler, duration);
        return OnTransform<Vector3>(
            transform, [](Transform& t) { return t.EulerAngles(); },
            [](Transform& t, Vector3 v) { t.SetEulerAngles(v); }, euler, duration);
    }
    // A quaternion holds no whole turns, so in this mode an end of 720 is the same rotation as 0.
    return local ? LocalRotateQuaternion(transform, Quaternion::Euler(euler), duration)
                 : RotateQuaternion(transform, Quaternion::Euler(euler), duration);
}

// Does for JumpTween what OnTransform does for ValueTween; it is separate because the constructor
// also takes the hop height and count. One flag, captured by both lambdas, keeps reading and
// writing in the same space.
TweenHandle JumpOn(Transform& transform, Vector3 end, float power, int numJumps, float duration, bool local) {
    Ref<Transform> ref(transform);
    auto tween = std::make_shared<JumpTween>(
        [ref, local]() {
            Transform* t = ref.Get();
            if (!t) return Vector3();
            return local ? t->LocalPosition() : t->Position();
        },
        [ref, local](Vector3 p) {
            Transform* t = ref.Get();
            if (!t) return;
            if (local)
                t->SetLocalPosition(p);
            else
                t->SetPosition(p);
        },
        end, power, numJumps, duration);
    tween->SetTarget(&transform);
    tween->Watch(&transform);
    TweenService::Current().Add(tween);
    return TweenHandle(tween);
}

}  // namespace

// Writes the world position at each step, so a parent that moves meanwhile does not shift the
// path; LocalMove travels along with its parent.
TweenHandle Move(Transform& transform, Vector3 end, float duration) {
    return OnTransform<Vector3>(
        transform, [](Transform& t) { return t.Position(); }, [](Transform& t, Vector3 v) { t.SetPosition(v); },
        end, duration);
}

TweenHandle LocalMove(Transform& transform, Vector3 end, float duration) {
    return OnTransform<Vector3>(
        transform, [](Transform& t) { return t.LocalPosition(); },
        [](Transform& t, Vector3 v) { t.SetLocalPosition(v); }, end, duration);
}

TweenHandle MoveX(Transform& t, float end, float duration) { return MoveAxis<0>(t, end, duration, false); }
TweenHandle MoveY(Transform& t, float end, float duration) { return MoveAxis<1>(t, end, duration, false); }
TweenHandle MoveZ(Transform& t, float end, float duration) { return MoveAxis<2>(t, end, duration, false); }
TweenHandle LocalMoveX(Transform& t, float end, float duration) { return MoveAxis<0>(t, end, duration, true); }
TweenHandle LocalMoveY(Transform& t, float end, float duration) { return MoveAxis<1>(t, end, duration, true); }
TweenHandle LocalMoveZ(Transform& t, float end, float duration) { return MoveAxis<2>(t, end, duration, true); }

TweenHandle Rotate(Transform& transform, Vector3 eulerEnd, float duration, RotateMode mode) {
    return RotateEuler(transform, eulerEnd, duration, mode, false);
}

TweenHandle LocalRotate(Transform& transform, Vector3 eulerEnd, float duration, RotateMode mode) {
    return RotateEuler(transform, eulerEnd, duration, mode, true);
}

// Blends by slerp. If the tween is made relative, its end becomes start * end, a turn applied in
// the start's own frame.
TweenHandle RotateQuaternion(Transform& transform, Quaternion end, float duration) {
    return OnTransform<Quaternion>(
        transform, [](Transform& t) { return t.Rotation(); }, [](Transform& t, Quaternion q) { t.SetRotation(q); },
        end, duration);
}

TweenHandle LocalRotateQuaternion(Transform& transform, Quaternion end, float duration) {
    return OnTransform<Quaternion>(
        transform, [](Transform& t) { return t.LocalRotation(); },
        [](Transform& t, Quaternion q) { t.SetLocalRotation(q); }, end, duration);
}

// A relative end is added, not multiplied: from a scale of 2, a relative 0.5 ends at 2.5.
TweenHandle Scale(Transform& transform, Vector3 end, float duration) {
    return OnTransform<Vector3>(
        transform, [](Transform& t) { return t.LocalScale(); }, [](Transform& t, Vector3 v) { t.SetLocalScale(v); },
        end, duration);
}

// Only the end is uniform. The start is still read per axis, so (1, 2, 1) scaled to 3 passes (2,
// 2.5, 2) halfway.
TweenHandle Scale(Transform& transform, float end, float duration) {
    return Scale(transform, Vector3(end, end, end), duration);
}

TweenHandle Jump(Transform& transform, Vector3 end, float power, int numJumps, float duration) {
    return JumpOn(transform, end, power, numJumps, duration, false);
}

TweenHandle LocalJump(Transform& transform, Vector3 end, float power, int numJumps, float duration) {
    return JumpOn(transform, end, power, numJumps, duration, true);
}

TweenHandle Float(float from, float to, float duration, std::function<void(float)> onValue) {
    // To would refuse an empty setter too; testing here lets the log name the function that was
    // called. The caller gets an empty handle.
    if (!onValue) {
        Log::Error("Tweens::Float needs a callback for its value; no tween started");
        return {};
    }
    // `from` is captured by value because the getter runs at the tween's startup, after this call
    // has returned.
    return To<float>([from] { return from; }, std::move(onValue), to, duration);
}

// The sequence joins the service while still empty; its contents come later, through the handle.
SequenceHandle Sequence() {
    auto sequence = std::make_shared<TweenSequence>();
    TweenService::Current().Add(sequence);
    return SequenceHandle(sequence);
}

// The transform helpers above set the Transform itself as target, so that is the pointer that
// finds their tweens.
int KillTweensOf(const Object* target, bool complete) {
    return TweenService::Current().KillTweensOf(target, complete);
}

}  // namespace wob::Tweens
