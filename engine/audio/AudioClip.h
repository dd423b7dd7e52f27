#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace wob {

// A sound in memory: float samples from -1 to 1, channels interleaved. Loaded from WAV files
// ("Sounds/gem" is Sounds/gem.wav) or made in code.
class AudioClip : public Asset {
public:
    std::string name;        // the file's name without folder and extension ("gem")
    int frequency = 0;       // samples per second
    int channels = 0;        // 1 mono, 2 stereo
    std::vector<float> data;  // frames × channels

    int Samples() const { return channels > 0 ? static_cast<int>(data.size() / static_cast<size_t>(channels)) : 0; }
    float Length() const { return frequency > 0 ? static_cast<float>(Samples()) / static_cast<float>(frequency) : 0.0f; }
    // The samples as signed 16-bit, for device backends that want them so.
    std::vector<int16_t> ToPcm16() const;

    // Reads RIFF/WAVE bytes: PCM 8, 16, 24 or 32 bit, or 32-bit float, mono or stereo
    // (WAVE_FORMAT_EXTENSIBLE too). Null with `error` set for anything else. A data chunk
    // that claims more bytes than the file has is read as far as it goes.
    static std::shared_ptr<AudioClip> FromWav(const std::string& bytes, std::string& error);
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int frequency, int channels, std::vector<float> data);
};

}  // namespace wob
