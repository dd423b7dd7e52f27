/*
 * Builds a timeline in two stages and plays it. The builder calls only record operations in ops_,
 * which also keeps the child tweens alive; Layout turns them into entries with start times, sorted
 * for playback. Startup does the final layout, after which Render converts eased progress into a
 * timeline position and Play moves each affected child there with Goto and fires the callbacks
 * passed on the way. Callbacks can kill the sequence at any point, so playback checks for that
 * between steps.
 */
#include "engine/tween/TweenSequence.h"

#include <algorithm>
#include <string>

#include "engine/log/Log.h"

namespace wob {

// The base duration stays 0 because CycleDuration reports the measured length instead. Linear
// replaces the base default OutQuad, which would bend the timing of the whole timeline.
TweenSequence::TweenSequence() : Tween(0.0f) { SetEase(Ease::Linear); }

bool TweenSequence::CanChange(const char* what) const {
    if (IsKilled()) {
        Log::Warning(std::string("Tween sequence: ") + what + " on a sequence that was killed");
        return false;
    }
    if (started_) {
        Log::Warning(std::string("Tween sequence: ") + what + " after the sequence has started; ignored");
        return false;
    }
    return true;
}

// Makes every check before changing anything, so a refused tween keeps its state and can still run
// on its own.
bool TweenSequence::Take(OpKind kind, float time, const std::shared_ptr<Tween>& tween) {
    const char* what = kind == OpKind::Join ? "Join" : (kind == OpKind::Insert ? "Insert" : "Append");
    if (!CanChange(what)) return false;
    if (!tween || tween->IsKilled()) {
        Log::Warning(std::string("Tween sequence: ") + what + " of a tween that is no longer active; ignored");
        return false;
    }
    // Walks up through the enclosing sequences. If A holds B, appending A to B must fail, or the
    // two would own and step each other; A may have no parent itself, so the parent_ test below
    // would not catch it.
    bool loop = tween.get() == this;
    for (const Tween* t = parent_; t && !loop; t = t->parent_) loop = t == tween.get();
    if (loop || tween->parent_) {
        Log::Warning(std::string("Tween sequence: ") + what + " of a tween that already belongs to a sequence; ignored");
        return false;
    }
    // From here on the tween counts as nested: the service stops stepping it and drops it from its
    // list, leaving ops_ as its owner.
    tween->parent_ = this;
    ops_.push_back({kind, time, tween, nullptr});
    // Without a target of its own the sequence belongs to its first tween's target, so it can
    // be killed with that object's tweens and dies with it.
    if (!target_.LifeToken() && tween->target_.LifeToken()) target_ = tween->target_;
    return true;
}

bool TweenSequence::Append(const std::shared_ptr<Tween>& tween) { return Take(OpKind::Append, 0.0f, tween); }
bool TweenSequence::Join(const std::shared_ptr<Tween>& tween) { return Take(OpKind::Join, 0.0f, tween); }
bool TweenSequence::Insert(float time, const std::shared_ptr<Tween>& tween) {
    return Take(OpKind::Insert, std::max(time, 0.0f), tween);
}

bool TweenSequence::AppendInterval(float seconds) {
    if (!CanChange("AppendInterval")) return false;
    ops_.push_back({OpKind::Interval, std::max(seconds, 0.0f), nullptr, nullptr});
    return true;
}

bool TweenSequence::AppendCallback(Callback fn) {
    if (!CanChange("AppendCallback")) return false;
    ops_.push_back({OpKind::Callback, -1.0f, nullptr, std::make_shared<const Callback>(std::move(fn))});
    return true;
}

bool TweenSequence::InsertCallback(float time, Callback fn) {
    if (!CanChange("InsertCallback")) return false;
    // The clamp also keeps an inserted callback clear of the negative time that marks an appended
    // one.
    ops_.push_back({OpKind::Callback, std::max(time, 0.0f), nullptr, std::make_shared<const Callback>(std::move(fn))});
    return true;
}

// Walks the operations with a running end and the start of the last placed tween. Append A (1 s),
// interval 0.5, Append B (2 s), Join C (3 s): A starts at 0, B at 1.5 and C at 1.5 too, and the
// length is max(3.5, 4.5) = 4.5. Intervals and callbacks leave lastStart alone, so a Join after
// them still pairs with the previous tween.
void TweenSequence::Layout() const {
    entries_.clear();
    float end = 0.0f;
    float lastStart = 0.0f;
    for (const Op& op : ops_) {
        if (op.kind == OpKind::Interval) {
            end += op.time;
            continue;
        }
        if (op.kind == OpKind::Callback) {
            const float at = op.time < 0.0f ? end : op.time;
            entries_.push_back({at, 0.0f, nullptr, op.callback});
            // A callback inserted beyond the last tween lengthens the cycle, so playback reaches
            // it.
            end = std::max(end, at);
            continue;
        }
        if (op.tween->IsEndless()) {
            // An endless tween would make the sequence's first cycle endless too.
            Log::Warning("Tween sequence: a tween inside a sequence cannot loop forever; it plays once");
            op.tween->loops_ = 1;
        }
        const float length = static_cast<float>(op.tween->FullDuration());
        float start = end;
        if (op.kind == OpKind::Join) start = lastStart;
        if (op.kind == OpKind::Insert) start = op.time;
        lastStart = start;
        end = std::max(end, start + length);
        entries_.push_back({start, length, op.tween, nullptr});
    }
    // Play stops at the first entry that starts too late, so it depends on this order.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.start < b.start; });
    length_ = end;
}

float TweenSequence::CycleDuration() const {
    // Until the sequence starts its tweens may still be changed, so measure afresh.
    if (!started_) Layout();
    return length_;
}

// One lost child target counts for the whole sequence, which the service then ends without
// callbacks.
bool TweenSequence::TargetGone() const {
    if (Tween::TargetGone()) return true;
    for (const Op& op : ops_)
        if (op.tween && op.tween->TargetGone()) return true;
    return false;
}

void TweenSequence::Startup() {
    Layout();
    begun_ = false;
}

// Children are marked too, so handles to them turn inactive along with the sequence.
void TweenSequence::MarkKilled() {
    Tween::MarkKilled();
    for (const Op& op : ops_)
        if (op.tween) op.tween->MarkKilled();
}

void TweenSequence::Render(long long cycle, float easedT) {
    const float length = length_;
    const float now = std::clamp(easedT, 0.0f, 1.0f) * length;
    if (!begun_) {
        begun_ = true;
        Play(0.0f, now, true);
    } else if (cycle == cycle_) {
        Play(local_, now, false);
    } else if (loopType_ == LoopType::Restart) {
        // Finish the cycle, put everything back to its start values, and play the new one.
        Play(local_, length, false);
        // A callback in the stretch just played may have killed the sequence; going on would still
        // move its children.
        if (IsKilled()) return;
        Play(length, 0.0f, false);
        if (IsKilled()) return;
        Play(0.0f, now, true);
    } else {
        const bool wasForward = cycle_ % 2 == 0;
        const float edge = wasForward ? length : 0.0f;
        Play(local_, edge, false);
        if (IsKilled()) return;
        Play(edge, now, false);
    }
    local_ = now;
    cycle_ = cycle;
}

void TweenSequence::Play(float from, float to, bool fromStart) {
    // Indexes, not iterators: callbacks run in here, and although the layout is fixed by now,
    // nothing in a callback should be able to pull the list from under us.
    if (to >= from) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            if (e.start > to) break;
            if (e.tween) {
                if (e.start + e.length < from) continue;
                std::shared_ptr<Tween> child = e.tween;
                // The child gets a position on its own timeline: started at 1.5 and played to 2.0,
                // it goes to 0.5.
                child->Goto(static_cast<double>(to) - e.start);
            } else if (e.start > from || (fromStart && e.start >= from)) {
                // The start of a step is excluded and its end included, so a callback at 1.0 fires
                // in the step 0.9 to 1.0 and not again in 1.0 to 1.1. Only fromStart includes the
                // start.
                Invoke(e.callback, "sequence callback");
            }
            if (IsKilled()) return;
        }
    } else {
        // Rewinds from last to first, so where two children animate the same value the earlier one
        // writes last. Callbacks are skipped in this direction.
        for (size_t i = entries_.size(); i-- > 0;) {
            const Entry& e = entries_[i];
            if (!e.tween || e.start > from || e.start + e.length < to) continue;
            std::shared_ptr<Tween> child = e.tween;
            // A child that starts after the new position goes back to its own 0, not to a negative
            // time.
            child->Goto(std::max(static_cast<double>(to) - e.start, 0.0));
            if (IsKilled()) return;
        }
    }
}

}  // namespace wob
