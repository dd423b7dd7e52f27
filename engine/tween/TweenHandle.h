#pragma once
#include <functional>
#include <memory>

#include "engine/tween/Tween.h"

namespace wob {

class TweenSequence;

// What game code keeps of a tween. Weak: it reads as inactive once the tween has finished or
// been killed (also inside the tween's own OnComplete), and every call on an inactive handle
// does nothing. Setters return the handle so they chain:
//   resizeTween = Tweens::Scale(transform(), 1.2f, 0.35f).SetEase(Ease::OutBack).OnComplete(fn);
// A tween inside a sequence is steered by its sequence: Kill, Pause and Play on it are refused.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(const std::shared_ptr<Tween>& tween) : tween_(tween) {}

    bool IsActive() const { return Live() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;
    // Seconds played after the delay, over all cycles or within the current one.
    float Elapsed(bool includeLoops = true) const;
    // One cycle, or the whole tween with every cycle (infinite when endless), delay excluded.
    float Duration(bool includeLoops = true) const;
    int CompletedLoops() const;

    void Kill(bool complete = false);
    void Pause();
    void Play();
    // A sleeping tween is not stepped and leaves its values alone. Woken, it catches up at once
    // with the time that passed meanwhile, to exactly where steps every frame would have left
    // it (its OnUpdate runs once then, not once a frame). For motion nothing can see or touch
    // for a while, such as an obstacle far down the track.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    TweenHandle SetEase(Ease ease);
    TweenHandle SetDelay(float seconds);
    // -1 loops forever (such a tween never completes on its own).
    TweenHandle SetLoops(int count, LoopType type = LoopType::Restart);
    // true: real time, going on while the time scale is 0.
    TweenHandle SetUpdate(bool realTime);
    // The end value counts from the start value.
    TweenHandle SetRelative(bool relative = true);
    TweenHandle SetTarget(Object* target);
    TweenHandle OnUpdate(std::function<void()> fn);
    TweenHandle OnComplete(std::function<void()> fn);

    // The tween while it is active; for the engine (sequences, helpers), not for game code.
    std::shared_ptr<Tween> Lock() const;

protected:
    Tween* Live() const;
    std::weak_ptr<Tween> tween_;
};

// A handle on a sequence: the same controls plus the timeline builders. Building is only
// possible until the sequence's first step.
class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(const std::shared_ptr<TweenSequence>& sequence);

    SequenceHandle Append(const TweenHandle& tween);
    SequenceHandle AppendInterval(float seconds);
    // Starts together with the tween appended or inserted last.
    SequenceHandle Join(const TweenHandle& tween);
    SequenceHandle Insert(float time, const TweenHandle& tween);
    SequenceHandle AppendCallback(std::function<void()> fn);
    SequenceHandle InsertCallback(float time, std::function<void()> fn);

    SequenceHandle SetEase(Ease ease);
    SequenceHandle SetDelay(float seconds);
    SequenceHandle SetLoops(int count, LoopType type = LoopType::Restart);
    SequenceHandle SetUpdate(bool realTime);
    SequenceHandle SetTarget(Object* target);
    SequenceHandle OnUpdate(std::function<void()> fn);
    SequenceHandle OnComplete(std::function<void()> fn);

private:
    TweenSequence* Sequence() const;
};

}  // namespace wob
