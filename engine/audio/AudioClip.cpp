#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/resources/Resources.h"

namespace wob {

namespace {

uint32_t Le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

float Sample(const std::string& b, size_t at, int bits, bool isFloat) {
    if (isFloat) {
        uint32_t raw = Le(b, at, 4);
        float f;
        std::memcpy(&f, &raw, sizeof f);
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    }
    switch (bits) {
        case 8: return (static_cast<float>(static_cast<uint8_t>(b[at])) - 128.0f) / 128.0f;
        case 16: return static_cast<float>(static_cast<int16_t>(Le(b, at, 2))) / 32768.0f;
        case 24: {
            int32_t v = static_cast<int32_t>(Le(b, at, 3) << 8) >> 8;
            return static_cast<float>(v) / 8388608.0f;
        }
        default: return static_cast<float>(static_cast<int32_t>(Le(b, at, 4))) / 2147483648.0f;
    }
}

const bool registered [[maybe_unused]] = [] {
    Resources::RegisterKind(typeid(AudioClip), ".wav",
                            [](const std::string& bytes, const std::string& file, std::string& error) {
                                std::shared_ptr<AudioClip> clip = AudioClip::FromWav(bytes, error);
                                if (clip) clip->name = std::filesystem::path(file).stem().string();
                                return std::shared_ptr<Asset>(clip);
                            });
    return true;
}();

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& b, std::string& error) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    int format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const std::string id = b.substr(pos, 4);
        const size_t size = Le(b, pos + 4, 4);
        const size_t body = pos + 8;
        const size_t available = std::min(size, b.size() - body);
        if (id == "fmt ") {
            if (available < 16) {
                error = "its format chunk is too short";
                return nullptr;
            }
            format = static_cast<int>(Le(b, body, 2));
            channels = static_cast<int>(Le(b, body + 2, 2));
            rate = Le(b, body + 4, 4);
            blockAlign = static_cast<int>(Le(b, body + 12, 2));
            bits = static_cast<int>(Le(b, body + 14, 2));
            if (format == 0xFFFE) {
                if (available < 26) {
                    error = "its extensible format chunk is too short";
                    return nullptr;
                }
                format = static_cast<int>(Le(b, body + 24, 2));
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "its data comes before its format";
                return nullptr;
            }
            const bool isFloat = format == 3;
            if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(isFloat && bits == 32)) {
                error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
                return nullptr;
            }
            if (channels < 1 || channels > 2) {
                error = std::to_string(channels) + " channels; only mono and stereo are played";
                return nullptr;
            }
            if (rate < 1000 || rate > 384000) {
                error = "sample rate " + std::to_string(rate) + " is out of range";
                return nullptr;
            }
            if (blockAlign != channels * bits / 8) {
                error = "its block size does not match its channels and bits";
                return nullptr;
            }
            const size_t frames = available / static_cast<size_t>(blockAlign);
            std::vector<float> data(frames * static_cast<size_t>(channels));
            const size_t step = static_cast<size_t>(bits / 8);
            for (size_t i = 0; i < data.size(); ++i) data[i] = Sample(b, body + i * step, bits, isFloat);
            return FromSamples("", static_cast<int>(rate), channels, std::move(data));
        }
        if (size > b.size() - body) break;
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    error = haveFormat ? "it has no data chunk" : "it has no format chunk";
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int frequency, int channels, std::vector<float> data) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frequency = frequency;
    clip->channels = channels;
    clip->data = std::move(data);
    return clip;
}

std::vector<int16_t> AudioClip::ToPcm16() const {
    std::vector<int16_t> out(data.size());
    for (size_t i = 0; i < data.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

}  // namespace wob
