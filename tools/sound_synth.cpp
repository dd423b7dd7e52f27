// Writes the game's sound clips (content/Sounds/*.wav) from small recipes: the effects named by
// the game's sound table, the button click and the music loop. Every clip is made from sine,
// triangle and square tones, seeded noise and envelopes, so a rerun writes the same bytes.
// Usage: sound_synth [content-dir] (default: ./content).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 22050;
constexpr double PI = 3.14159265358979323846;

using Samples = std::vector<float>;

Samples Silence(double seconds) { return Samples(static_cast<size_t>(seconds * RATE), 0.0f); }

// A small fixed generator: the clips must not change from one run of the tool to the next.
struct Noise {
    uint32_t state = 0x9E3779B9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 4294967295.0f * 2.0f - 1.0f;
    }
};

enum class Wave { Sine, Triangle, Square, Saw };

float Osc(Wave wave, double phase) {
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return static_cast<float>(std::sin(2.0 * PI * p));
        case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Square: return p < 0.5 ? 0.6f : -0.6f;
        case Wave::Saw: return static_cast<float>(2.0 * p - 1.0) * 0.6f;
    }
    return 0.0f;
}

// A tone whose pitch follows `freq(t)` (t in seconds from its start) under an attack/decay
// envelope, added into `out` at `start` seconds.
void Tone(Samples& out, double start, double seconds, Wave wave, const std::function<double(double)>& freq,
          float volume, double attack = 0.005, double release = 0.08) {
    const size_t first = static_cast<size_t>(start * RATE);
    const size_t count = static_cast<size_t>(seconds * RATE);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / RATE;
        phase += freq(t) / RATE;
        double env = 1.0;
        if (t < attack) env = t / attack;
        if (t > seconds - release) env = std::max(0.0, (seconds - t) / release);
        out[first + i] += static_cast<float>(Osc(wave, phase) * env * volume);
    }
}

void Note(Samples& out, double start, double seconds, Wave wave, double hz, float volume, double release = 0.08) {
    Tone(out, start, seconds, wave, [hz](double) { return hz; }, volume, 0.005, release);
}

// Noise through a one-pole low-pass whose cut-off follows `cutoff(t)`, shaped by `env(t)`.
void NoiseBurst(Samples& out, double start, double seconds, const std::function<double(double)>& cutoff,
                const std::function<double(double)>& env, float volume, uint32_t seed) {
    const size_t first = static_cast<size_t>(start * RATE);
    const size_t count = static_cast<size_t>(seconds * RATE);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    Noise noise{seed};
    float low = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / RATE;
        const double a = 1.0 - std::exp(-2.0 * PI * cutoff(t) / RATE);
        low += static_cast<float>(a) * (noise.Next() - low);
        out[first + i] += static_cast<float>(low * env(t) * volume);
    }
}

double Decay(double t, double rate) { return std::exp(-t * rate); }
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Keeps the loudest sample at `peak` so every clip sits at a like level.
void Normalize(Samples& s, float peak) {
    float top = 0.0f;
    for (float v : s) top = std::max(top, std::fabs(v));
    if (top <= 0.0f) return;
    for (float& v : s) v *= peak / top;
}

bool WriteWav(const std::filesystem::path& file, const Samples& samples) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(RATE);
    u32(RATE * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float v : samples) {
        const auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<uint16_t>(s));
    }
    return static_cast<bool>(out);
}

// ---- the recipes ----

// A soft block punched: a low thump with a little grit.
Samples Punch() {
    Samples s = Silence(0.2);
    Tone(s, 0, 0.2, Wave::Sine, [](double t) { return 170.0 * Decay(t, 12) + 55.0; }, 1.0f, 0.002, 0.12);
    NoiseBurst(s, 0, 0.08, [](double) { return 1800.0; }, [](double t) { return Decay(t, 50); }, 0.6f, 11);
    Normalize(s, 0.9f);
    return s;
}

// A part knocked off: a squelch that drops in pitch.
Samples Hit() {
    Samples s = Silence(0.28);
    Tone(s, 0, 0.26, Wave::Square, [](double t) { return 320.0 * Decay(t, 9) + 70.0; }, 0.6f, 0.002, 0.1);
    NoiseBurst(s, 0, 0.2, [](double t) { return 2500.0 * Decay(t, 10) + 200.0; }, [](double t) { return Decay(t, 18); },
               0.9f, 23);
    Normalize(s, 0.85f);
    return s;
}

// Growing back: a rising bloop with a wobble.
Samples Grow() {
    Samples s = Silence(0.32);
    Tone(s, 0, 0.3, Wave::Sine, [](double t) { return 380.0 + 1500.0 * t + 30.0 * std::sin(2 * PI * 28 * t); }, 1.0f,
         0.01, 0.12);
    Tone(s, 0.04, 0.26, Wave::Triangle, [](double t) { return 760.0 + 2600.0 * t; }, 0.35f, 0.01, 0.12);
    Normalize(s, 0.8f);
    return s;
}

// A gem: a bright two-note chime.
Samples Gem() {
    Samples s = Silence(0.45);
    Note(s, 0.0, 0.25, Wave::Sine, Midi(88), 0.7f, 0.2);
    Note(s, 0.07, 0.38, Wave::Sine, Midi(93), 0.8f, 0.32);
    Note(s, 0.07, 0.3, Wave::Triangle, Midi(105), 0.12f, 0.25);
    for (size_t i = 0; i < s.size(); ++i) s[i] *= static_cast<float>(Decay(static_cast<double>(i) / RATE, 5));
    Normalize(s, 0.75f);
    return s;
}

// A key: a quick golden arpeggio.
Samples Key() {
    Samples s = Silence(0.55);
    const int notes[] = {81, 85, 88, 93};
    for (int i = 0; i < 4; ++i) Note(s, 0.06 * i, 0.3, Wave::Triangle, Midi(notes[i]), 0.6f, 0.22);
    Note(s, 0.24, 0.3, Wave::Sine, Midi(100), 0.25f, 0.25);
    Normalize(s, 0.8f);
    return s;
}

// A jump: a springy boing.
Samples Jump() {
    Samples s = Silence(0.32);
    Tone(s, 0, 0.3, Wave::Sine, [](double t) { return 220.0 + 900.0 * t + 40.0 * std::sin(2 * PI * 18 * t); }, 1.0f,
         0.005, 0.12);
    Normalize(s, 0.8f);
    return s;
}

// Taking off into the air or the finish: a swelling whoosh.
Samples Whoosh() {
    Samples s = Silence(0.7);
    NoiseBurst(s, 0, 0.7, [](double t) { return 300.0 + 3500.0 * std::sin(PI * t / 0.7); },
               [](double t) { return std::sin(PI * t / 0.7); }, 1.0f, 37);
    Tone(s, 0, 0.7, Wave::Sine, [](double t) { return 300.0 + 500.0 * t; }, 0.15f, 0.2, 0.3);
    Normalize(s, 0.8f);
    return s;
}

// Speed-up and the result screen: a rising fanfare.
Samples Fanfare() {
    Samples s = Silence(0.8);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        const double len = i == 3 ? 0.45 : 0.14;
        Note(s, 0.09 * i, len, Wave::Square, Midi(notes[i]), 0.35f, i == 3 ? 0.3 : 0.05);
        Note(s, 0.09 * i, len, Wave::Triangle, Midi(notes[i] + 12), 0.3f, i == 3 ? 0.3 : 0.05);
    }
    Normalize(s, 0.8f);
    return s;
}

// The run lost: a sad trombone.
Samples Lose() {
    Samples s = Silence(1.3);
    const int notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) Note(s, 0.28 * i, 0.26, Wave::Saw, Midi(notes[i] - 12), 0.6f, 0.06);
    Tone(s, 0.84, 0.45, Wave::Saw,
         [](double t) { return Midi(52) * (1.0 + 0.03 * std::sin(2 * PI * 6 * t)) * (1.0 - 0.05 * t); }, 0.6f,
         0.01, 0.2);
    Normalize(s, 0.8f);
    return s;
}

Samples Click() {
    Samples s = Silence(0.06);
    Tone(s, 0, 0.05, Wave::Sine, [](double t) { return 1800.0 - 8000.0 * t; }, 1.0f, 0.001, 0.03);
    Normalize(s, 0.6f);
    return s;
}

// The music: eight bars at 112 beats a minute over I–V–vi–IV, bass, a bouncy arpeggio and a
// soft beat, ending where it starts so the loop has no seam.
Samples Music() {
    const double beat = 60.0 / 112.0;
    const int bars = 8;
    Samples s = Silence(bars * 4 * beat);
    const int roots[] = {60, 67, 69, 65};
    const int chords[4][3] = {{0, 4, 7}, {0, 4, 7}, {0, 3, 7}, {0, 4, 7}};
    const int melody[] = {12, 16, 19, 16, 14, 19, 16, 12};
    for (int bar = 0; bar < bars; ++bar) {
        const int c = bar % 4;
        const double t0 = bar * 4 * beat;
        for (int b = 0; b < 4; ++b) {
            Note(s, t0 + b * beat, beat * 0.9, Wave::Triangle, Midi(roots[c] - 24 + (b % 2 ? 7 : 0)), 0.45f, 0.1);
            // Kick on each beat, a hat between.
            Tone(s, t0 + b * beat, 0.15, Wave::Sine, [](double t) { return 120.0 * Decay(t, 25) + 45.0; }, 0.5f,
                 0.002, 0.08);
            NoiseBurst(s, t0 + (b + 0.5) * beat, 0.05, [](double) { return 6000.0; },
                       [](double t) { return Decay(t, 70); }, 0.12f, 101 + bar * 4 + b);
        }
        for (int step = 0; step < 8; ++step) {
            const int tone = chords[c][step % 3] + (step >= 4 ? 12 : 0);
            Note(s, t0 + step * beat * 0.5, beat * 0.45, Wave::Square, Midi(roots[c] + tone), 0.12f, 0.08);
        }
        const int lead = melody[(bar * 2) % 8];
        Note(s, t0, beat * 1.8, Wave::Sine, Midi(roots[c] + lead - 12 + 12), 0.18f, 0.3);
        Note(s, t0 + 2 * beat, beat * 1.8, Wave::Sine, Midi(roots[c] + melody[(bar * 2 + 1) % 8]), 0.18f, 0.3);
    }
    s.resize(static_cast<size_t>(bars * 4 * beat * RATE));
    Normalize(s, 0.55f);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path content = argc > 1 ? argv[1] : "content";
    if (!std::filesystem::is_directory(content)) {
        std::cerr << "sound_synth: " << content << " is not a folder\n";
        return 1;
    }
    const std::filesystem::path folder = content / "Sounds";
    std::filesystem::create_directories(folder);
    const std::pair<const char*, std::function<Samples()>> clips[] = {
        {"punch", Punch},       {"hit-01", Hit},     {"DM-CGS-32", Grow}, {"gem", Gem},
        {"DM-CGS-45", Key},     {"DM-CGS-47", Jump}, {"DM-CGS-46", Whoosh}, {"DM-CGS-15", Fanfare},
        {"DM-CGS-44", Lose},    {"click", Click},    {"music", Music},
    };
    int failed = 0;
    for (const auto& [name, make] : clips) {
        const Samples samples = make();
        const std::filesystem::path file = folder / (std::string(name) + ".wav");
        if (!WriteWav(file, samples)) {
            std::cerr << "sound_synth: could not write " << file << "\n";
            ++failed;
            continue;
        }
        std::cout << file.string() << "  " << static_cast<double>(samples.size()) / RATE << " s\n";
    }
    return failed == 0 ? 0 : 1;
}
