#pragma once
#include <memory>

#include "engine/audio/AudioOutput.h"
#include "engine/core/Engine.h"

namespace wob {

// The engine's sound service: holds the output every `AudioSource` plays through. A
// `RecordingAudioOutput` until a backend installs its mixer with `SetOutput`.
class Audio final : public EngineService {
public:
    explicit Audio(Engine& engine);
    ~Audio() override;

    // Null puts a fresh recorder back.
    void SetOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& Output() { return *output_; }
    // The recorder when it is the output, otherwise null.
    RecordingAudioOutput* Recorder() { return dynamic_cast<RecordingAudioOutput*>(output_.get()); }

    // The current engine's service; null when no engine runs or it has shut down.
    static Audio* Current();

private:
    Engine& engine_;
    HookId hook_;
    std::unique_ptr<AudioOutput> output_;
};

}  // namespace wob
