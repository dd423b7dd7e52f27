/*
 * Passes the game's haptic requests to the current engine's output, unless the player's switch is
 * off or there is no running engine. A recorder serves as the output until another is set. It
 * keeps a bounded list of requests beside running counts for each kind.
 */
#include "engine/device/Haptics.h"

#include <cstddef>

namespace wob {

const char* HapticKindName(HapticKind kind) {
    switch (kind) {
        case HapticKind::Light: return "Light";
        case HapticKind::Selection: return "Selection";
        case HapticKind::Success: return "Success";
        case HapticKind::Failure: return "Failure";
    }
    return "Unknown";
}

void RecordingHaptics::Play(HapticKind kind) {
    if (played.size() >= MAX_RECORDED) {
        // Dropping half at once keeps the shifting rare: at 1024 entries, 512 go, `dropped` grows
        // by 512 and the new request makes 513.
        const size_t half = MAX_RECORDED / 2;
        played.erase(played.begin(), played.begin() + static_cast<std::ptrdiff_t>(half));
        dropped += half;
    }
    played.push_back(kind);
    ++counts_[static_cast<size_t>(kind)];
}

size_t RecordingHaptics::Count(HapticKind kind) const { return counts_[static_cast<size_t>(kind)]; }

void RecordingHaptics::Clear() {
    played.clear();
    dropped = 0;
    counts_ = {};
}

Haptics::Haptics(Engine&) : output_(std::make_unique<RecordingHaptics>()) {}

void Haptics::Play(HapticKind kind) {
    Engine* engine = Engine::TryCurrent();
    if (!engine || engine->IsShutDown()) return;
    Haptics& haptics = engine->Service<Haptics>();
    if (haptics.enabled_) haptics.output_->Play(kind);
}

void Haptics::SetEnabled(bool enabled) {
    if (Engine* engine = Engine::TryCurrent()) engine->Service<Haptics>().enabled_ = enabled;
}

bool Haptics::IsEnabled() {
    Engine* engine = Engine::TryCurrent();
    return !engine || engine->Service<Haptics>().enabled_;
}

void Haptics::SetOutput(std::unique_ptr<HapticsOutput> output) {
    // output_ is never left null, as Play and Output() dereference it without a check.
    output_ = output ? std::move(output) : std::make_unique<RecordingHaptics>();
}

}  // namespace wob
