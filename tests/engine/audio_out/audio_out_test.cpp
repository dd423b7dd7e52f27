#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace wob {
namespace {

// A mono 16-bit WAV file of a sine tone (a steady level at 0 Hz), as the game's sound files
// are stored. 5 ms fades keep the edges from ringing when the device resamples it.
std::string SineWav(float seconds, float amplitude, float hz, int rate = 22050) {
    const int frames = static_cast<int>(seconds * static_cast<float>(rate));
    std::string out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    out += "RIFF";
    u32(36 + static_cast<uint32_t>(frames) * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(static_cast<uint32_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double fade = std::min({1.0, i / (0.005 * rate), (frames - 1 - i) / (0.005 * rate)});
        const double wave = hz > 0 ? std::sin(2.0 * M_PI * hz * i / rate) : 1.0;
        const double v = amplitude * fade * wave;
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))));
    }
    return out;
}

// The device's output as SDL's disk driver wrote it: signed 16-bit stereo at 44.1 kHz, in
// real time, so the file holds what a speaker would have played. The tests wait for an amount
// of sound written, never for an amount of time, so a loaded machine that runs the mixing
// thread late only makes them take longer.
class SoundOut : public ::testing::Test {
protected:
    static constexpr size_t BYTES_PER_SECOND = 44100 * 2 * 2;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        file = (std::filesystem::temp_directory_path() /
                ("wob-sound-" + std::to_string(getpid()) + "-" + info->name() + ".raw")).string();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        Log::Clear();
        ASSERT_TRUE(SdlAudio::Install(engine)) << "the disk audio driver did not open";
        source = GameObject::Create("sfx")->AddComponent<AudioSource>();
        source->playOnAwake = false;
    }
    void TearDown() override {
        SdlAudio::Uninstall(engine);
        std::filesystem::remove(file);
        for (const std::filesystem::path& wav : clipFiles) std::filesystem::remove(wav);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    size_t WrittenBytes() const {
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        return ec ? 0 : static_cast<size_t>(size);
    }
    // Runs frames, 20 ms of real time each, until the device has written `seconds` more sound
    // (half a minute at most). What the test started before the call is in that stretch, but
    // for the two buffers at most that were mixed before and still on their way to the file.
    void PlayFor(double seconds) {
        const size_t bytes = WrittenBytes() + static_cast<size_t>(seconds * BYTES_PER_SECOND);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (WrittenBytes() < bytes && std::chrono::steady_clock::now() < deadline) {
            engine.Frame(0.02f);
            SDL_Delay(20);
        }
        EXPECT_GE(WrittenBytes(), bytes) << "the device wrote too little";
    }
    // Closes the device and reads what it wrote, as floats per channel sample.
    std::vector<float> Read() {
        SdlAudio::Uninstall(engine);
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> samples(bytes.size() / 2);
        for (size_t i = 0; i < samples.size(); ++i) {
            int16_t v = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
            samples[i] = static_cast<float>(v) / 32767.0f;
        }
        return samples;
    }
    std::vector<float> PlayAndRead(double seconds) {
        PlayFor(seconds);
        return Read();
    }
    // The next sample the device will write to the file, counted as Read() returns them.
    size_t Position() const { return WrittenBytes() / 2; }
    // Holds the device's mixing thread for as long as it lives: what the test starts and stops
    // meanwhile reaches the output together, in the next buffer mixed.
    class MixingHeld {
    public:
        MixingHeld() {
            // SDL_mixer keeps its device's id to itself; the test opened exactly one device,
            // and SDL numbers open devices from 1 to 16.
            for (SDL_AudioDeviceID id = 1; id <= 16; ++id)
                if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) {
                    EXPECT_EQ(device_, 0u) << "more than one sound device is open";
                    device_ = id;
                }
            EXPECT_NE(device_, 0u) << "no sound device plays";
            if (device_) SDL_LockAudioDevice(device_);
        }
        ~MixingHeld() {
            if (device_) SDL_UnlockAudioDevice(device_);
        }
        MixingHeld(const MixingHeld&) = delete;
        MixingHeld& operator=(const MixingHeld&) = delete;

    private:
        SDL_AudioDeviceID device_ = 0;
    };
    static float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
        float peak = 0;
        for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::fabs(s[i]));
        return peak;
    }
    static size_t Loud(const std::vector<float>& s, float above = 0.01f) {
        size_t n = 0;
        for (float v : s) n += std::fabs(v) > above;
        return n;
    }

    // A tone clip as the game loads its sounds: from a WAV file, decoded when the device first
    // converts it (and let go once converted).
    std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds, float amplitude, float hz) {
        const std::filesystem::path wav = file + "." + name + ".wav";
        const std::string bytes = SineWav(seconds, amplitude, hz);
        std::ofstream(wav, std::ios::binary) << bytes;
        clipFiles.push_back(wav);
        std::string error;
        auto clip = AudioClip::FromWavFile(bytes, wav.string(), error);
        EXPECT_TRUE(clip) << error;
        if (clip) clip->name = name;
        return clip;
    }

    Engine engine;
    std::string file;
    std::vector<std::filesystem::path> clipFiles;
    AudioSource* source = nullptr;
};

TEST_F(SoundOut, TwoOneShotsOverlapInsteadOfCuttingEachOther) {
    // Steady levels rather than tones, so the two simply add up.
    auto gem = Clip("gem", 0.3f, 0.3f, 0);
    auto punch = Clip("punch", 0.3f, 0.3f, 0);
    {
        MixingHeld held;  // both start in the same buffer
        source->PlayOneShot(gem, 1.0f);
        source->PlayOneShot(punch, 1.0f);
        EXPECT_EQ(static_cast<SdlAudio&>(engine.Service<Audio>().Output()).Mixer().ActiveVoices(), 2);
    }
    std::vector<float> out = PlayAndRead(0.5);
    EXPECT_GT(Loud(out), static_cast<size_t>(0.25 * 44100 * 2));
    // Both sounding at once add up to 0.6; one alone stays at 0.3.
    EXPECT_GT(Loud(out, 0.55f), static_cast<size_t>(0.2 * 44100 * 2));
    EXPECT_LT(Peak(out), 0.66f);
}

// Loud sounds on top of each other are held below full scale by the limiter; quiet ones pass
// as they are (the other tests' levels).
TEST_F(SoundOut, OverlappingLoudSoundsNeverReachFullScale) {
    auto first = Clip("DM-CGS-46", 0.3f, 0.8f, 0);
    auto second = Clip("DM-CGS-47", 0.3f, 0.8f, 0);
    auto third = Clip("hit-01", 0.3f, 0.8f, 0);
    {
        MixingHeld held;  // all three sound together from their first buffer
        source->PlayOneShot(first, 1.0f);
        source->PlayOneShot(second, 1.0f);
        source->PlayOneShot(third, 1.0f);
    }
    std::vector<float> out = PlayAndRead(0.5);
    const float peak = Peak(out);
    EXPECT_GT(peak, 0.8f) << "still loud";
    EXPECT_LE(peak, SdlMixer::LIMIT_CEILING) << "2.4 summed would clip at full scale";
    EXPECT_FLOAT_EQ(SdlMixer::Limit(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(SdlMixer::Limit(-0.7f), -0.7f);
    EXPECT_LE(SdlMixer::Limit(10.0f), SdlMixer::LIMIT_CEILING);
    EXPECT_GT(SdlMixer::Limit(0.8f), 0.78f) << "soft, not a cliff";
}

TEST_F(SoundOut, VolumeScalesAndAMutedSourceIsSilent) {
    auto muted = GameObject::Create("click")->AddComponent<AudioSource>();
    muted->playOnAwake = false;
    muted->mute = true;
    source->volume = 0.5f;
    auto tone = Clip("DM-CGS-32", 0.3f, 0.8f, 330);
    muted->PlayOneShot(tone, 1.0f);
    source->PlayOneShot(tone, 0.5f);  // 0.8 × 0.5 × 0.5
    std::vector<float> out = PlayAndRead(0.5);
    EXPECT_GT(Loud(out), 0u);
    EXPECT_NEAR(Peak(out), 0.2f, 0.02f);
}

TEST_F(SoundOut, MusicLoopsUntilStoppedAndAMuteMidwayReachesIt) {
    source->clip = Clip("music", 0.1f, 0.4f, 220);
    source->loop = true;
    source->Play();
    const size_t started = Position();
    PlayFor(0.3);  // three times the clip's length
    EXPECT_TRUE(source->isPlaying());
    source->mute = true;
    engine.Frame(0.02f);  // the frame that hands the mute to the mixer
    // Sound mixed before the mute may still be on its way to the file: one buffer in SDL's
    // thread and one in the file's write buffer, well under a tenth of a second.
    const size_t tenth = 44100 * 2 / 10, muted = Position() + tenth;
    std::vector<float> out = PlayAndRead(0.3);
    // Loud from the start, then the muted loop: a quiet tail in the file.
    EXPECT_NEAR(Peak(out, started, muted - tenth), 0.4f, 0.03f);
    EXPECT_LT(Peak(out, muted), 0.01f);
}

TEST_F(SoundOut, PlayRestartsAndStopEndsTheSourcesSound) {
    source->clip = Clip("hit-01", 1.0f, 0.5f, 440);
    {
        // No buffer is mixed between the plays and the stop, so nothing of them may sound.
        MixingHeld held;
        source->Play();
        source->Play();  // restarts on the same voice, never a second copy
        SdlMixer& mixer = static_cast<SdlAudio&>(engine.Service<Audio>().Output()).Mixer();
        EXPECT_EQ(mixer.ActiveVoices(), 1);
        source->PlayOneShot(source->clip, 1.0f);
        EXPECT_EQ(mixer.ActiveVoices(), 2);
        source->Stop();
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(mixer.ActiveVoices(), 0);
    }
    std::vector<float> out = PlayAndRead(0.2);
    EXPECT_LT(Peak(out), 0.01f);
}

TEST_F(SoundOut, AClipWithNothingToPlayWarnsOnceAndStaysSilent) {
    auto empty = AudioClip::FromSamples("broken", 22050, 1, {});
    auto noChannels = AudioClip::FromSamples("odd", 22050, 0, {0.5f, 0.5f});
    source->PlayOneShot(empty, 1.0f);
    source->PlayOneShot(empty, 1.0f);
    source->clip = noChannels;
    source->Play();
    EXPECT_EQ(Log::Count("broken has no samples"), 1u);
    EXPECT_EQ(Log::Count("odd has no samples"), 1u);
    EXPECT_FALSE(source->isPlaying());
    std::vector<float> out = PlayAndRead(0.1);
    EXPECT_LT(Peak(out), 0.01f);
}

TEST(SoundOutFallback, NoSoundDeviceKeepsTheRecorderAndTheGameGoesOn) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Engine engine;
    Log::Clear();
    EXPECT_FALSE(SdlAudio::Install(engine));
    EXPECT_TRUE(Log::Contains("plays silent", LogLevel::Warning));
    auto* source = GameObject::Create("sfx")->AddComponent<AudioSource>();
    source->playOnAwake = false;
    std::string error;
    source->PlayOneShot(AudioClip::FromWav(SineWav(0.1f, 0.5f, 440), error), 0.45f);
    ASSERT_NE(engine.Service<Audio>().Recorder(), nullptr);
    EXPECT_EQ(engine.Service<Audio>().Recorder()->played.size(), 1u);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace wob
