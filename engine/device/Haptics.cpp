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
    engine->Service<Haptics>().output_->Play(kind);
}

void Haptics::SetOutput(std::unique_ptr<HapticsOutput> output) {
    output_ = output ? std::move(output) : std::make_unique<RecordingHaptics>();
}

}  // namespace wob
