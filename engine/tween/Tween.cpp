#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/log/Log.h"

namespace wob {
namespace {
bool Gone(const Ref<Object>& ref) {
    if (ref.IsMissing()) return true;
    const Object* o = ref.Get();
    return o && o->IsDestroyed();
}
}  // namespace

Tween::Tween(float duration) : duration_(duration > 0.0f ? duration : 0.0f) {}

void Tween::LogFailure(const char* step, const char* what) {
    Log::Error(std::string("Exception in tween ") + step + ": " + what);
}

void Tween::SetLoops(int count, LoopType type) {
    loops_ = count < 0 ? -1 : std::max(count, 1);
    loopType_ = type;
}

void Tween::SetOnUpdate(Callback fn) {
    onUpdate_ = fn ? std::make_shared<const Callback>(std::move(fn)) : nullptr;
}

void Tween::SetOnComplete(Callback fn) {
    onComplete_ = fn ? std::make_shared<const Callback>(std::move(fn)) : nullptr;
}

double Tween::FullDuration() const {
    if (IsEndless()) return std::numeric_limits<double>::infinity();
    return static_cast<double>(delay_) + static_cast<double>(CycleDuration()) * loops_;
}

float Tween::Elapsed(bool includeLoops) const {
    const double played = std::max(position_ - static_cast<double>(delay_), 0.0);
    if (includeLoops) return static_cast<float>(played);
    const double cycle = CycleDuration();
    if (cycle <= 0.0) return 0.0f;
    const double full = FullDuration();
    if (position_ >= full) return static_cast<float>(cycle);
    return static_cast<float>(played - std::floor(played / cycle) * cycle);
}

int Tween::CompletedLoops() const {
    const double played = std::max(position_ - static_cast<double>(delay_), 0.0);
    const double cycle = CycleDuration();
    if (!IsEndless() && position_ >= FullDuration()) return started_ ? loops_ : 0;
    if (cycle <= 0.0) return 0;
    return static_cast<int>(std::floor(played / cycle));
}

bool Tween::TargetGone() const { return Gone(target_) || Gone(watched_); }

void Tween::Invoke(const std::shared_ptr<const Callback>& fn, const char* step) {
    if (!fn) return;
    // Hold our own copy: the callback may replace itself through the handle while it runs.
    std::shared_ptr<const Callback> keep = fn;
    Guard(step, [&] { (*keep)(); });
}

void Tween::Goto(double position) {
    // The service checks targets before each step; inside a sequence a callback of an earlier
    // entry may have unloaded our target's scene in this very step.
    if (killed_ || TargetGone()) return;
    // Callbacks may kill us and drop the last owner; stay alive until this call is over.
    std::shared_ptr<Tween> keep = shared_from_this();
    const double full = FullDuration();
    position = std::clamp(position, 0.0, full);
    const double previous = position_;
    if (started_ && position == previous) return;  // a sequence passing over a finished tween
    position_ = position;

    if (position < delay_) {
        // Only a sequence moves a tween back; rewinding into the delay shows the start values.
        if (started_ && position < previous) {
            Guard("update", [&] { Render(0, EvaluateEase(ease_, 0.0f)); });
            if (killed_) return;
            completed_ = false;
            Invoke(onUpdate_, "OnUpdate");
        }
        return;
    }
    if (!started_) {
        started_ = true;
        Guard("start", [&] { Startup(); });
        if (killed_) return;
    }

    const double cycle = CycleDuration();
    const bool atEnd = !IsEndless() && position >= full;
    long long cycleIndex = 0;
    double fraction = 1.0;
    if (atEnd) {
        cycleIndex = loops_ - 1;
    } else if (cycle > 0.0) {
        const double played = position - delay_;
        cycleIndex = static_cast<long long>(std::floor(played / cycle));
        fraction = std::clamp((played - static_cast<double>(cycleIndex) * cycle) / cycle, 0.0, 1.0);
    }
    const bool forward = loopType_ != LoopType::Yoyo || cycleIndex % 2 == 0;
    const float t = static_cast<float>(forward ? fraction : 1.0 - fraction);

    Guard("update", [&] { Render(cycleIndex, EvaluateEase(ease_, t)); });
    if (killed_ || TargetGone()) return;
    Invoke(onUpdate_, "OnUpdate");
    if (killed_) return;

    if (!atEnd) {
        completed_ = false;
        return;
    }
    if (completed_) return;
    completed_ = true;
    // A finished top-level tween is gone before its OnComplete runs, so the callback sees its
    // handle empty and may start a new tween in its place.
    if (!parent_) MarkKilled();
    Invoke(onComplete_, "OnComplete");
}

void Tween::Kill(bool complete) {
    if (killed_ || killing_) return;
    std::shared_ptr<Tween> keep = shared_from_this();
    if (complete && !TargetGone()) {
        killing_ = true;
        if (IsEndless()) {
            // Finish the cycle being played; an endless tween has no other end.
            const double cycle = CycleDuration();
            const double played = std::max(position_ - static_cast<double>(delay_), 0.0);
            long long current = cycle > 0.0 ? static_cast<long long>(std::floor(played / cycle)) : 0;
            loops_ = static_cast<int>(std::min<long long>(current + 1, std::numeric_limits<int>::max()));
        }
        Goto(FullDuration());
        killing_ = false;
    }
    MarkKilled();
}

}  // namespace wob
