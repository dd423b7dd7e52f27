/*
 * Turns WAV bytes into sound clips and manages when their samples are in memory. ReadLayout checks
 * the header and locates the samples, and Decode converts them to floats using that layout without
 * further checks. Clips made by the resource loader keep only the header facts and the file path;
 * Data reads the file again on first use, and ReleaseData returns such a clip to that state.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace wob {

namespace {

// Reads an unsigned little-endian number by starting at its highest byte: the bytes 44 AC in hex
// give 0xAC44, which is 44100. The caller must make sure that all the bytes lie inside the string.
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
        // NaN and infinity become silence, since clamping would let a NaN through.
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
    }
    switch (bits) {
        // 8-bit WAV samples are unsigned with silence at 128, so 0 gives -1 and 255 gives 127/128.
        case 8: return (static_cast<float>(static_cast<uint8_t>(b[at])) - 128.0f) / 128.0f;
        case 16: return static_cast<float>(static_cast<int16_t>(Le(b, at, 2))) / 32768.0f;
        case 24: {
            // Shifting up by 8 puts the 24-bit sign at the top of the integer, and shifting back
            // down spreads it: 0xFFFFFF becomes -1 rather than 16777215.
            int32_t v = static_cast<int32_t>(Le(b, at, 3) << 8) >> 8;
            return static_cast<float>(v) / 8388608.0f;
        }
        // Only 32-bit integers arrive here, because ReadLayout rejects other sizes.
        default: return static_cast<float>(static_cast<int32_t>(Le(b, at, 4))) / 2147483648.0f;
    }
}

// Where a WAV file's samples lie and how they are stored, once its header has passed the checks.
struct WavLayout {
    bool isFloat = false;
    int bits = 0, channels = 0, rate = 0;
    size_t body = 0;    // the first sample's byte
    size_t frames = 0;  // whole frames the file holds
};

// Walks the chunks after the 12-byte file header, remembering the format and finishing at the
// first data chunk. Unknown chunks are skipped. On failure it returns false with the reason in
// error.
bool ReadLayout(const std::string& b, WavLayout& wav, std::string& error) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    int format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const std::string id = b.substr(pos, 4);
        const size_t size = Le(b, pos + 4, 4);
        const size_t body = pos + 8;
        // The claimed size is cut to what the file holds. The subtraction cannot wrap, because the
        // loop condition guarantees that body is within the string.
        const size_t available = std::min(size, b.size() - body);
        if (id == "fmt ") {
            if (available < 16) {
                error = "its format chunk is too short";
                return false;
            }
            format = static_cast<int>(Le(b, body, 2));
            channels = static_cast<int>(Le(b, body + 2, 2));
            rate = Le(b, body + 4, 4);
            blockAlign = static_cast<int>(Le(b, body + 12, 2));
            bits = static_cast<int>(Le(b, body + 14, 2));
            if (format == 0xFFFE) {
                if (available < 26) {
                    error = "its extensible format chunk is too short";
                    return false;
                }
                // An extensible header keeps the actual format code in the first two bytes of its
                // sub-format field, at offset 24, hence the 26 bytes required above.
                format = static_cast<int>(Le(b, body + 24, 2));
            }
            haveFormat = true;
        } else if (id == "data") {
            // The samples' layout must be known by now, since the walk does not go on past the
            // data chunk.
            if (!haveFormat) {
                error = "its data comes before its format";
                return false;
            }
            const bool isFloat = format == 3;
            if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(isFloat && bits == 32)) {
                error = "unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
                return false;
            }
            if (channels < 1 || channels > 2) {
                error = std::to_string(channels) + " channels; only mono and stereo are played";
                return false;
            }
            if (rate < 1000 || rate > 384000) {
                error = "sample rate " + std::to_string(rate) + " is out of range";
                return false;
            }
            // Stereo 16-bit must give 4 bytes. Decode steps through tightly packed samples, so
            // padded frames would be misread; the match also rules out a zero divisor below.
            if (blockAlign != channels * bits / 8) {
                error = "its block size does not match its channels and bits";
                return false;
            }
            wav.isFloat = isFloat;
            wav.bits = bits;
            wav.channels = channels;
            wav.rate = static_cast<int>(rate);
            wav.body = body;
            // A trailing partial frame is dropped: 10 bytes with 4-byte blocks give 2 frames.
            wav.frames = available / static_cast<size_t>(blockAlign);
            return true;
        }
        // Checked before moving on, so a chunk claiming more than the file holds ends the walk
        // instead of pushing the position past the end.
        if (size > b.size() - body) break;
        pos = body + size + (size & 1);  // chunks are padded to even sizes
    }
    error = haveFormat ? "it has no data chunk" : "it has no format chunk";
    return false;
}

std::vector<float> Decode(const std::string& b, const WavLayout& wav) {
    // Sized in whole frames that ReadLayout found present, so each read below stays inside the
    // bytes.
    std::vector<float> data(wav.frames * static_cast<size_t>(wav.channels));
    const size_t step = static_cast<size_t>(wav.bits / 8);
    for (size_t i = 0; i < data.size(); ++i) data[i] = Sample(b, wav.body + i * step, wav.bits, wav.isFloat);
    return data;
}

// The initializer registers the .wav loader at start-up; the constant exists only to run it. A
// failed load returns a null asset with error filled in.
const bool registered [[maybe_unused]] = [] {
    Resources::RegisterKind(typeid(AudioClip), ".wav",
                            [](const std::string& bytes, const std::string& file, std::string& error) {
                                std::shared_ptr<AudioClip> clip = AudioClip::FromWavFile(bytes, file, error);
                                if (clip) clip->name = std::filesystem::path(file).stem().string();
                                return std::shared_ptr<Asset>(clip);
                            });
    return true;
}();

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(const std::string& b, std::string& error) {
    WavLayout wav;
    if (!ReadLayout(b, wav, error)) return nullptr;
    // The clip has no file path, so ReleaseData leaves its samples alone.
    return FromSamples("", wav.rate, wav.channels, Decode(b, wav));
}

std::shared_ptr<AudioClip> AudioClip::FromWavFile(const std::string& b, const std::string& file, std::string& error) {
    WavLayout wav;
    if (!ReadLayout(b, wav, error)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->frequency = wav.rate;
    clip->channels = wav.channels;
    // The frame count is set without decoding, so Samples and Length work before the samples are
    // loaded.
    clip->frames_ = static_cast<int>(wav.frames);
    clip->file_ = file;
    clip->decoded_ = false;
    return clip;
}

const std::vector<float>& AudioClip::Data() const {
    // A failed read is remembered too, so later calls return the empty samples without touching
    // the file or logging again.
    if (decoded_ || unreadable_) return data_;
    std::string bytes, error;
    WavLayout wav;
    // The file is checked afresh, and its rate, channels and frame count must equal those taken at
    // load. Otherwise the length already reported would no longer fit the samples.
    if (!Resources::ReadFile(file_, bytes))
        error = "it cannot be read any more";
    else if (ReadLayout(bytes, wav, error) &&
             (wav.rate != frequency || wav.channels != channels || static_cast<int>(wav.frames) != frames_))
        error = "it changed since it was loaded";
    if (!error.empty()) {
        Log::Warning("Sound clip " + file_ + " stays silent: " + error);
        unreadable_ = true;
        return data_;
    }
    data_ = Decode(bytes, wav);
    decoded_ = true;
    return data_;
}

void AudioClip::ReleaseData() const {
    if (file_.empty() || !decoded_) return;
    // Swapping with an empty vector gives the memory back, whereas clear would keep the capacity.
    // References obtained from Data see an empty vector afterwards.
    std::vector<float>().swap(data_);
    decoded_ = false;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int frequency, int channels, std::vector<float> data) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->frequency = frequency;
    clip->channels = channels;
    // Counts whole frames, so 7 stereo samples make 3; the check avoids dividing by zero channels.
    clip->frames_ = channels > 0 ? static_cast<int>(data.size() / static_cast<size_t>(channels)) : 0;
    clip->data_ = std::move(data);
    return clip;
}

// Goes through Data, so this may decode the file first. Scaling by 32767 keeps both ends within 16
// bits: 1 gives 32767, -1 gives -32767 and 0.5 rounds to 16384.
std::vector<int16_t> AudioClip::ToPcm16() const {
    const std::vector<float>& data = Data();
    std::vector<int16_t> out(data.size());
    for (size_t i = 0; i < data.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

}  // namespace wob
