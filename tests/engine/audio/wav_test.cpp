/*
 * Checks AudioClip's WAV reading from two sides: FromWav on bytes built in memory, and
 * Resources::Load on files written under a fixture root. The first tests run tables of good and
 * bad files, comparing decoded values or the error text. The later ones follow clips loaded by
 * path, whose samples are read from the file on demand, and so depend on what has happened to that
 * file since.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../resources/FixtureRoot.h"
#include "WavBytes.h"
#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

namespace wob::test {
namespace {

std::string FloatData(const std::vector<float>& v) {
    std::string d;
    for (float f : v) {
        // The float's bits are copied into an integer so that Le can write them low byte first,
        // whatever the byte order of the machine.
        uint32_t raw;
        std::memcpy(&raw, &f, 4);
        d += Le(raw, 4);
    }
    return d;
}

TEST(Wav, ReadsTheFormatsTheGameUses) {
    // Here frames counts samples per channel, so four stereo values make 2 frames. first and last
    // are the ends of the interleaved data scaled to -1..1; for stereo, last is the right channel
    // of the final frame.
    struct Case {
        const char* name;
        std::string bytes;
        int rate, channels, frames;
        float first, last;
    };
    // The longer format chunk: 22 more bytes follow the size field, namely valid bits (2), speaker
    // mask (4) and a 16-byte subformat. The real sample format, 1 for PCM, stands in the first two
    // bytes of that subformat, and the reader has to take it from there.
    const std::string extensible = FmtBody(0xFFFE, 1, 22050, 16) + Le(22, 2) + Le(16, 2) + Le(4, 4) + Le(1, 2) +
                                   std::string(14, '\0');
    // Integer samples are divided by their full negative range: 16384 / 32768 is 0.5, and in 24
    // bits 0xC00000 is negative and gives -0.5. 8-bit samples are unsigned with silence at 0x80,
    // so 0x00 becomes -1. A float of -2 is clamped to -1. The 8-bit string needs its explicit
    // length, as it ends in a zero byte. The file cut short claims 1000 bytes but has 3: one whole
    // sample, and an odd byte that is ignored.
    const Case cases[] = {
        {"16-bit mono", Wav16(44100, 1, {16384, -32768, 0}), 44100, 1, 3, 0.5f, 0.0f},
        {"16-bit stereo", Wav16(22050, 2, {32767, -16384, 1, 2}), 22050, 2, 2, 32767 / 32768.0f, 2 / 32768.0f},
        {"8-bit", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 8)) + Chunk("data", std::string("\x80\xff\x00", 3))), 8000, 1, 3,
         0.0f, -1.0f},
        {"24-bit", Riff(Chunk("fmt ", FmtBody(1, 1, 48000, 24)) + Chunk("data", Le(0x400000, 3) + Le(0xC00000, 3))), 48000,
         1, 2, 0.5f, -0.5f},
        {"float", Riff(Chunk("fmt ", FmtBody(3, 1, 48000, 32)) + Chunk("data", FloatData({0.25f, -2.0f}))), 48000, 1, 2,
         0.25f, -1.0f},
        {"extensible", Riff(Chunk("fmt ", extensible) + Chunk("data", Le(0x2000, 2))), 22050, 1, 1, 0.25f, 0.25f},
        {"odd chunk before fmt", Riff(Chunk("LIST", "abc") + Chunk("fmt ", FmtBody(1, 1, 8000, 16)) + Chunk("data", Le(0x4000, 2))),
         8000, 1, 1, 0.5f, 0.5f},
        // A data chunk claiming more than the file holds plays what is there.
        {"cut short", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16)) + "data" + Le(1000, 4) + Le(0x4000, 2) + "x"), 8000, 1, 1,
         0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = AudioClip::FromWav(c.bytes, error);
        ASSERT_TRUE(clip) << c.name << ": " << error;
        EXPECT_EQ(clip->frequency, c.rate) << c.name;
        EXPECT_EQ(clip->channels, c.channels) << c.name;
        EXPECT_EQ(clip->Samples(), c.frames) << c.name;
        EXPECT_FLOAT_EQ(clip->Data().front(), c.first) << c.name;
        EXPECT_FLOAT_EQ(clip->Data().back(), c.last) << c.name;
    }
}

TEST(Wav, RefusesWhatItCannotPlay) {
    // A sound data chunk shared by the cases, so that each refusal comes from the format given
    // with it or from its absence.
    const std::string data = Chunk("data", Le(0, 4));
    // error is only a part of the expected message. In the "block" case, offset 12 of the format
    // body is the block size, after fields of 2, 2, 4 and 4 bytes; 3 is put in place of the 2 that
    // 16-bit mono needs.
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"empty", "", "not a RIFF/WAVE file"},
        {"ogg", "OggS\0\0\0\0\0\0\0\0\0\0", "not a RIFF/WAVE file"},
        {"no format", Riff(data), "its data comes before its format"},
        {"no data", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16))), "it has no data chunk"},
        {"short format", Riff(Chunk("fmt ", "abcd") + data), "its format chunk is too short"},
        {"adpcm", Riff(Chunk("fmt ", FmtBody(2, 1, 8000, 4)) + data), "unsupported sample format 2"},
        {"12-bit", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 12)) + data), "unsupported sample format 1 with 12 bits"},
        {"surround", Riff(Chunk("fmt ", FmtBody(1, 6, 8000, 16)) + data), "6 channels"},
        {"rate", Riff(Chunk("fmt ", FmtBody(1, 1, 10, 16)) + data), "sample rate 10 is out of range"},
        {"block", Riff(Chunk("fmt ", FmtBody(1, 1, 8000, 16).replace(12, 2, Le(3, 2))) + data), "block size"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(AudioClip::FromWav(c.bytes, error), nullptr) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(Wav, ClipsLoadByResourcePath) {
    FixtureRoot root;
    root.Dir().Write("content/Sounds/DM-CGS-32.wav", Wav16(22050, 1, std::vector<int16_t>(2205, 1000)));
    // Has the RIFF and WAVE marks, so it gets past the first check, but no usable chunk follows.
    // Loading it gives null and a warning that names the file.
    root.Dir().Write("content/Sounds/bad.wav", "RIFF....WAVEjunk");
    auto clip = Resources::Load<AudioClip>("Sounds/DM-CGS-32");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "DM-CGS-32");
    EXPECT_EQ(clip->resourcePath, "Sounds/DM-CGS-32");
    EXPECT_FLOAT_EQ(clip->Length(), 0.1f);
    // Reading divides by 32768 and writing multiplies by 32767, so 1000 becomes about 999.97 and
    // is rounded back to 1000.
    EXPECT_EQ(clip->ToPcm16().front(), static_cast<int16_t>(std::lround(1000 / 32768.0 * 32767)));
    Log::Clear();
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/bad"), nullptr);
    EXPECT_TRUE(Log::Contains("bad.wav: it has no format chunk", LogLevel::Warning));
}

// A clip from a file is checked at load but decoded when its samples are first asked for, and
// can let them go (a device keeps its own copy) and read them again.
TEST(Wav, FileClipsDecodeOnFirstUseAndAgainAfterRelease) {
    FixtureRoot root;
    std::vector<int16_t> samples(2205, 1000);
    // An end value unlike the rest shows that decoding reaches the last sample.
    samples.back() = -16384;
    root.Dir().Write("content/Sounds/tone.wav", Wav16(22050, 1, samples));
    root.Dir().Write("content/Sounds/gone.wav", Wav16(22050, 1, samples));
    root.Dir().Write("content/Sounds/changed.wav", Wav16(22050, 1, samples));
    auto clip = Resources::Load<AudioClip>("Sounds/tone");
    ASSERT_TRUE(clip);
    // The length is known from the check at load, before any samples are asked for.
    EXPECT_EQ(clip->Samples(), 2205);
    // The second round finds the samples released by the first, so it passes only if they are read
    // from the file again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(clip->Data().size(), 2205u) << round;
        EXPECT_FLOAT_EQ(clip->Data().front(), 1000 / 32768.0f) << round;
        EXPECT_FLOAT_EQ(clip->Data().back(), -0.5f) << round;
        clip->ReleaseData();
    }
    // A clip made in code has nothing to read its samples from again: it keeps them.
    auto made = AudioClip::FromSamples("made", 8000, 1, {0.25f, 0.5f});
    made->ReleaseData();
    EXPECT_EQ(made->Data().size(), 2u);

    auto gone = Resources::Load<AudioClip>("Sounds/gone");
    auto changed = Resources::Load<AudioClip>("Sounds/changed");
    ASSERT_TRUE(gone && changed);
    // Both files are altered after loading but before their first use, which is when the samples
    // are read. The rewritten one is a valid WAV, but its rate and channels no longer match what
    // was loaded.
    std::filesystem::remove(root.Root() / "Sounds/gone.wav");
    root.Dir().Write("content/Sounds/changed.wav", Wav16(44100, 2, samples));
    Log::Clear();
    // A failed late read gives empty data and a warning, so callers must be ready for a loaded
    // clip without samples.
    EXPECT_TRUE(gone->Data().empty());
    EXPECT_TRUE(changed->Data().empty());
    EXPECT_TRUE(Log::Contains("gone.wav stays silent: it cannot be read any more", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("changed.wav stays silent: it changed since it was loaded", LogLevel::Warning));
    EXPECT_FLOAT_EQ(gone->Length(), 0.1f);  // what it was loaded as
}

}  // namespace
}  // namespace wob::test
