#pragma once
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/log/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenService.h"
#include "engine/tween/ValueTween.h"

namespace wob {

// Fast: the shortest way round (a quaternion slerp). FastBeyond360: the Euler angles move from
// where they are to the given ones, whole turns included (0 to 720 spins twice).
enum class RotateMode { Fast, FastBeyond360 };

// Every way to start a tween. Each returns a handle on a tween that is already running (it
// starts with the next tween pass); the start value is read once its delay is over. Transform
// tweens have the transform as their target and die quietly with it.
namespace Tweens {

TweenHandle Move(Transform& transform, Vector3 end, float duration);
TweenHandle LocalMove(Transform& transform, Vector3 end, float duration);
// One axis only: the other two keep whatever they are at each step (so MoveX and MoveY combine).
TweenHandle MoveX(Transform& transform, float end, float duration);
TweenHandle MoveY(Transform& transform, float end, float duration);
TweenHandle MoveZ(Transform& transform, float end, float duration);
TweenHandle LocalMoveX(Transform& transform, float end, float duration);
TweenHandle LocalMoveY(Transform& transform, float end, float duration);
TweenHandle LocalMoveZ(Transform& transform, float end, float duration);

TweenHandle Rotate(Transform& transform, Vector3 eulerEnd, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle LocalRotate(Transform& transform, Vector3 eulerEnd, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle RotateQuaternion(Transform& transform, Quaternion end, float duration);
TweenHandle LocalRotateQuaternion(Transform& transform, Quaternion end, float duration);

// Local scale, as the inspector shows it.
TweenHandle Scale(Transform& transform, Vector3 end, float duration);
TweenHandle Scale(Transform& transform, float end, float duration);

// `numJumps` hops of height `power` on the way to `end` (fewer than 1 counts as 1).
TweenHandle Jump(Transform& transform, Vector3 end, float power, int numJumps, float duration);
TweenHandle LocalJump(Transform& transform, Vector3 end, float power, int numJumps, float duration);

// A plain number from `from` to `to`, handed to `onValue` each step. It has no target unless
// one is set, so it lives until it ends or is killed.
TweenHandle Float(float from, float to, float duration, std::function<void(float)> onValue);

// Any float, Vector2, Vector3, Color or Quaternion behind a getter and a setter: the base for
// other modules' helpers (opacity of a group, colour of a graphic or material). Give it a
// target with SetTarget so it dies with that object.
template <class T>
TweenHandle To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
               T end, float duration);

SequenceHandle Sequence();

// TweenService::KillTweensOf on the running engine.
int KillTweensOf(const Object* target, bool complete = false);

template <class T>
TweenHandle To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
               T end, float duration) {
    static_assert(IsTweenValue<T>, "Tweens::To animates float, Vector2, Vector3, Color or Quaternion");
    if (!getter || !setter) {
        Log::Error("Tweens::To needs both a getter and a setter; no tween started");
        return {};
    }
    auto tween = std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
    TweenService::Current().Add(tween);
    return TweenHandle(tween);
}

}  // namespace Tweens
}  // namespace wob
