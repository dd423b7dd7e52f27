#pragma once
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace wob {

// Tweens, intervals and callbacks laid out on one timeline. The sequence steps its tweens
// itself; its ease remaps the whole timeline (Linear unless set), and it loops like a tween.
// The layout is worked out from the tweens' own delays, durations and loops when the sequence
// starts (so settings made after Append still count); from then on it is fixed and further
// Append calls are refused.
class TweenSequence final : public Tween {
public:
    TweenSequence();

    // Each returns false (with a log line) when the sequence has started or the tween cannot
    // be taken (killed, already in a sequence, the sequence itself).
    bool Append(const std::shared_ptr<Tween>& tween);
    bool Join(const std::shared_ptr<Tween>& tween);  // starts with the last appended/inserted
    bool Insert(float time, const std::shared_ptr<Tween>& tween);
    bool AppendInterval(float seconds);
    bool AppendCallback(Callback fn);
    bool InsertCallback(float time, Callback fn);

    float CycleDuration() const override;
    bool TargetGone() const override;

protected:
    void Startup() override;
    void Render(long long cycle, float easedT) override;
    void MarkKilled() override;

private:
    enum class OpKind { Append, Join, Insert, Interval, Callback };
    struct Op {
        OpKind kind;
        float time = 0.0f;  // Insert: start; Interval: length; Callback: start, or < 0 to append
        std::shared_ptr<Tween> tween;
        std::shared_ptr<const Callback> callback;
    };
    struct Entry {
        float start = 0.0f;
        float length = 0.0f;
        std::shared_ptr<Tween> tween;  // null for a callback
        std::shared_ptr<const Callback> callback;
    };

    bool CanChange(const char* what) const;
    bool Take(OpKind kind, float time, const std::shared_ptr<Tween>& tween);
    void Layout() const;
    // Plays the timeline from `from` to `to` within one cycle, forwards or backwards.
    // `fromStart` makes callbacks placed exactly at `from` fire (the beginning of a cycle).
    void Play(float from, float to, bool fromStart);

    std::vector<Op> ops_;
    mutable std::vector<Entry> entries_;  // ordered by start time, ties in insertion order
    mutable float length_ = 0.0f;
    float local_ = 0.0f;  // timeline position after the last step
    long long cycle_ = 0;
    bool begun_ = false;
};

}  // namespace wob
