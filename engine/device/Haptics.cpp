#include "engine/device/Haptics.h"

#include <algorithm>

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

size_t RecordingHaptics::Count(HapticKind kind) const {
    return static_cast<size_t>(std::count(played.begin(), played.end(), kind));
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
    output_ = output ? std::move(output) : std::make_unique<RecordingHaptics>();
}

}  // namespace wob
