#pragma once
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace wob {

// Restart plays every cycle from the start values again; Yoyo plays every other cycle backwards.
enum class LoopType { Restart, Yoyo };

class TweenSequence;
class TweenService;

// One animation on a timeline: a delay, then `loops` cycles of `duration` seconds each. The
// service owns top-level tweens and steps them; a tween appended to a sequence is stepped by
// that sequence instead. Game code holds a TweenHandle, never a Tween.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;

    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    void SetEase(Ease ease) { ease_ = ease; }
    void SetDelay(float seconds) { delay_ = seconds > 0.0f ? seconds : 0.0f; }
    // A negative count loops forever; 0 is taken as 1.
    void SetLoops(int count, LoopType type);
    void SetRealTime(bool realTime) { realTime_ = realTime; }
    void SetRelative(bool relative) { relative_ = relative; }
    void SetTarget(Object* target) { target_ = Ref<Object>(target); }
    // The object whose value is animated, when that is not the target (a transform tween keeps
    // watching its transform even after SetTarget names another object).
    void Watch(Object* animated) { watched_ = Ref<Object>(animated); }
    void SetOnUpdate(Callback fn);
    void SetOnComplete(Callback fn);
    void SetPaused(bool paused) { paused_ = paused; }

    Ease GetEase() const { return ease_; }
    float Delay() const { return delay_; }
    int Loops() const { return loops_; }
    bool IsEndless() const { return loops_ < 0; }
    bool IsRealTime() const { return realTime_; }
    bool IsRelative() const { return relative_; }
    bool IsPaused() const { return paused_; }
    bool IsKilled() const { return killed_; }
    bool IsSleeping() const { return sleeping_; }
    bool IsNested() const { return parent_ != nullptr; }
    Object* Target() const { return target_.Get(); }

    // Seconds of one cycle, and of the whole tween with its delay (infinite when endless).
    virtual float CycleDuration() const { return duration_; }
    double FullDuration() const;
    // Seconds played since the delay ended, over every cycle or within the current one.
    float Elapsed(bool includeLoops) const;
    int CompletedLoops() const;

    // True when the target (or the object whose value is animated) has been destroyed.
    virtual bool TargetGone() const;

    // Moves to `position` seconds on the tween's own timeline (delay included) and applies the
    // value there, calling OnUpdate and, on first reaching the end, OnComplete.
    void Goto(double position);
    void Advance(float seconds) { Goto(position_ + seconds); }
    // Stops the tween. With `complete` it first jumps to the end (an endless tween finishes the
    // cycle it is in) and calls OnComplete; a destroyed target is never touched.
    void Kill(bool complete);

protected:
    explicit Tween(float duration);

    // Reads the start values; runs when the delay has passed, not when the tween is made.
    virtual void Startup() {}
    // Applies the value at `easedT` (the ease already applied) of cycle `cycle`.
    virtual void Render(long long cycle, float easedT) = 0;
    virtual void MarkKilled() { killed_ = true; }

    // Runs a piece of game code (callback, getter, setter) with exceptions logged, not thrown:
    // one faulty callback must not end the frame or leave the tween list half stepped.
    template <class F>
    static void Guard(const char* step, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogFailure(step, e.what());
        } catch (...) {
            LogFailure(step, "unknown exception");
        }
    }
    static void LogFailure(const char* step, const char* what);

    float duration_;

private:
    friend class TweenSequence;
    friend class TweenService;

    void Invoke(const std::shared_ptr<const Callback>& fn, const char* step);

    Ease ease_ = Ease::OutQuad;
    float delay_ = 0.0f;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool realTime_ = false;
    bool relative_ = false;
    bool paused_ = false;

    Ref<Object> target_;
    Ref<Object> watched_;
    std::shared_ptr<const Callback> onUpdate_;
    std::shared_ptr<const Callback> onComplete_;

    TweenSequence* parent_ = nullptr;
    double position_ = 0.0;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool killing_ = false;
    bool sleeping_ = false;
    double sleptAt_ = 0.0;  // the service's clock when it fell asleep
};

}  // namespace wob
