#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace wob {

// A sound: float samples from -1 to 1, channels interleaved. Loaded from WAV files
// ("Sounds/gem" is Sounds/gem.wav) or made in code. A clip loaded from a file checks the file
// at load and decodes its samples when first asked for them: a machine without sound never
// needs them, and a sound device keeps its own converted copy (`ReleaseData`). Main thread only.
class AudioClip : public Asset {
public:
    std::string name;        // the file's name without folder and extension ("gem")
    int frequency = 0;       // samples per second
    int channels = 0;        // 1 mono, 2 stereo

    int Samples() const { return frames_; }
    float Length() const { return frequency > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency) : 0.0f; }
    // frames × channels samples; decoded from the clip's file on first use. Empty (logged once)
    // when the file can no longer be read as it was at load.
    const std::vector<float>& Data() const;
    // Lets go of decoded samples that the clip's file can give again; a clip made in code keeps
    // its samples.
    void ReleaseData() const;
    // The samples as signed 16-bit, for device backends that want them so.
    std::vector<int16_t> ToPcm16() const;

    // Reads RIFF/WAVE bytes: PCM 8, 16, 24 or 32 bit, or 32-bit float, mono or stereo
    // (WAVE_FORMAT_EXTENSIBLE too). Null with `error` set for anything else. A data chunk
    // that claims more bytes than the file has is read as far as it goes.
    static std::shared_ptr<AudioClip> FromWav(const std::string& bytes, std::string& error);
    // The same checks on the bytes of `file`; the samples are read from the file when first used.
    static std::shared_ptr<AudioClip> FromWavFile(const std::string& bytes, const std::string& file, std::string& error);
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int frequency, int channels, std::vector<float> data);

private:
    int frames_ = 0;
    std::string file_;  // where the samples are read again from; empty for a clip decoded at once
    mutable std::vector<float> data_;
    mutable bool decoded_ = true;
    mutable bool unreadable_ = false;  // the file went missing or changed: reported, silent
};

}  // namespace wob
