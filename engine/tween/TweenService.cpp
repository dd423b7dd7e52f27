/*
 * Keeps the list of top-level tweens, steps them from a frame hook and handles sleeping and bulk
 * kills. Stepping, waking and killing can all run game code that calls back into the service, so
 * each raises busy_ meanwhile, and Compact removes dead entries only once the outermost pass is
 * done. Loops go by index up to a count taken beforehand, since the list may grow under them.
 */
#include "engine/tween/TweenService.h"

#include <algorithm>

namespace wob {

TweenService::TweenService(Engine& engine) : engine_(engine) {
    hookId_ = engine_.AddHook(FramePhase::Tweens, [this] { Step(); });
}

// The hook's lambda captures this, so it must not outlive the service.
TweenService::~TweenService() { engine_.RemoveHook(hookId_); }

TweenService& TweenService::Current() { return Engine::Current().Service<TweenService>(); }

void TweenService::Add(const std::shared_ptr<Tween>& tween) {
    if (tween) tweens_.push_back(tween);
}

void TweenService::Step() {
    const float gameDt = engine_.time.deltaTime;
    const float realDt = engine_.time.unscaledDeltaTime;
    // Only positive times are added, matching the dt test below that skips a step.
    if (gameDt > 0.0f) gameClock_ += gameDt;
    if (realDt > 0.0f) realClock_ += realDt;
    // A counter, not a flag: a callback may call KillTweensOf, whose own Compact must not shrink
    // the list under this loop.
    ++busy_;
    // Only the tweens there when the pass began; callbacks may add more, which start next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        if (tweens_[i]->IsSleeping()) continue;
        // A copy, because an Add from a callback can reallocate the vector.
        std::shared_ptr<Tween> tween = tweens_[i];
        if (tween->IsKilled() || tween->IsNested()) continue;
        // Tested before the pause check, so a paused tween whose target is gone is removed too.
        if (tween->TargetGone()) {
            tween->MarkKilled();  // quietly: no value, no callbacks
            continue;
        }
        if (tween->IsPaused()) continue;
        const float dt = tween->IsRealTime() ? realDt : gameDt;
        if (dt <= 0.0f) continue;
        tween->Advance(dt);
    }
    --busy_;
    Compact();
}

void TweenService::SetSleeping(Tween& tween, bool sleeping) {
    // Ignoring a repeated Sleep keeps the first sleptAt_, so no missed time is lost.
    if (tween.sleeping_ == sleeping || tween.IsKilled() || tween.IsNested()) return;
    const double clock = tween.IsRealTime() ? realClock_ : gameClock_;
    tween.sleeping_ = sleeping;
    if (sleeping) {
        tween.sleptAt_ = clock;
        return;
    }
    if (tween.TargetGone()) {
        tween.MarkKilled();  // as its next step would have: no value, no callbacks
        return;
    }
    const double missed = clock - tween.sleptAt_;
    if (tween.IsPaused() || !(missed > 0.0)) return;
    ++busy_;
    std::shared_ptr<Tween> keep = tween.shared_from_this();
    // Asleep at 12.0 and woken at 15.5 with position 2.0, the tween jumps to 5.5.
    tween.Goto(tween.position_ + missed);
    --busy_;
    Compact();
}

// Nested tweens can leave the list because their sequence holds them.
void TweenService::Compact() {
    if (busy_ > 0) return;
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const std::shared_ptr<Tween>& t) { return t->IsKilled() || t->IsNested(); }),
                  tweens_.end());
}

int TweenService::KillTweensOf(const Object* target, bool complete) {
    // Otherwise null would match tweens whose Target() is null.
    if (!target) return 0;
    int killed = 0;
    ++busy_;
    // Completing runs OnComplete, which may add tweens (even for this target): those stay.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Tween> tween = tweens_[i];
        // Checked at each turn, since an earlier OnComplete may have killed this one; it is then
        // not counted.
        if (tween->IsKilled() || tween->IsNested() || tween->Target() != target) continue;
        tween->Kill(complete);
        ++killed;
    }
    --busy_;
    Compact();
    return killed;
}

int TweenService::KillAll(bool complete) {
    int killed = 0;
    ++busy_;
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Tween> tween = tweens_[i];
        if (tween->IsKilled() || tween->IsNested()) continue;
        tween->Kill(complete);
        ++killed;
    }
    --busy_;
    Compact();
    return killed;
}

// Killed or newly nested entries can linger until Compact runs, so the list's size would be too
// high.
size_t TweenService::ActiveCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const std::shared_ptr<Tween>& t) {
        return !t->IsKilled() && !t->IsNested();
    }));
}

int TweenService::CountTweensOf(const Object* target) const {
    if (!target) return 0;
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [target](const std::shared_ptr<Tween>& t) {
        return !t->IsKilled() && !t->IsNested() && t->Target() == target;
    }));
}

}  // namespace wob
