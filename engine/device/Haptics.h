#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace wob {

// The four kinds of buzz the game asks for: a light tap when the blob loses a part, a
// selection tick for a key, success on a win, failure on a loss.
enum class HapticKind { Light, Selection, Success, Failure };

const char* HapticKindName(HapticKind kind);

// Where haptic requests end up: a phone's vibrator, a game controller's rumble, or a list.
class HapticsOutput {
public:
    virtual ~HapticsOutput() = default;
    virtual void Play(HapticKind kind) = 0;
};

// The headless output: keeps the recent requests, in order, so tests can read what the game felt
// like, and a count of every request of each kind. The list is bounded, so hours of headless
// play do not grow it: past MAX_RECORDED requests the oldest half is let go (counted in
// `dropped`); the counts stay whole.
class RecordingHaptics final : public HapticsOutput {
public:
    static constexpr size_t MAX_RECORDED = 1024;

    void Play(HapticKind kind) override;
    // Every request of this kind since the start (or the last Clear), let-go ones included.
    size_t Count(HapticKind kind) const;
    void Clear();

    std::vector<HapticKind> played;
    size_t dropped = 0;

private:
    std::array<size_t, 4> counts_{};
};

// Haptic feedback for the game: `Haptics::Light()` and friends reach the current engine's
// output, a `RecordingHaptics` until a backend installs a real one.
class Haptics final : public EngineService {
public:
    explicit Haptics(Engine& engine);

    static void Light() { Play(HapticKind::Light); }
    static void Selection() { Play(HapticKind::Selection); }
    static void Success() { Play(HapticKind::Success); }
    static void Failure() { Play(HapticKind::Failure); }
    // Does nothing when no engine is running (e.g. a tool without one).
    static void Play(HapticKind kind);

    // The player's switch: while off, requests are dropped before they reach the output.
    // Each engine starts with it on.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Null puts a fresh recorder back.
    void SetOutput(std::unique_ptr<HapticsOutput> output);
    HapticsOutput& Output() { return *output_; }
    // The recorder when it is the output, otherwise null.
    RecordingHaptics* Recorder() { return dynamic_cast<RecordingHaptics*>(output_.get()); }

private:
    std::unique_ptr<HapticsOutput> output_;
    bool enabled_ = true;
};

}  // namespace wob
