#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace wob {

// Owns every running top-level tween and advances them once per frame in FramePhase::Tweens:
// game-time tweens by the frame's game time (nothing while the time scale is 0), real-time
// tweens by the real frame time. Tweens added during that pass wait for the next frame.
class TweenService : public EngineService {
public:
    explicit TweenService(Engine& engine);
    ~TweenService() override;

    // The running engine's service (created on first use).
    static TweenService& Current();

    void Add(const std::shared_ptr<Tween>& tween);
    // Puts a top-level tween to sleep or wakes it (see `TweenHandle::Sleep`). A tween whose
    // target went while it slept dies quietly as it wakes; a paused one does not catch up.
    void SetSleeping(Tween& tween, bool sleeping);

    // Kills every top-level tween (sequences included) whose target is `target`, completing
    // them first when asked. Tweens inside a sequence go with their sequence. Returns how many.
    int KillTweensOf(const Object* target, bool complete = false);
    int KillAll(bool complete = false);

    // Running top-level tweens (killed and finished ones not counted).
    size_t ActiveCount() const;
    // How many running top-level tweens have this target.
    int CountTweensOf(const Object* target) const;

private:
    void Step();
    void Compact();

    Engine& engine_;
    HookId hookId_;
    int busy_ = 0;  // > 0 while stepping or killing: the list is only appended to, never shrunk
    // Every step's game and real time added up. Frame times are floats, so these sums (and
    // their differences) are exact in a double: a tween that slept catches up with the very
    // time its steps would have added.
    double gameClock_ = 0.0;
    double realClock_ = 0.0;
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace wob
