// The run as the headless game plays it, on the shipped content: how long `Gameplay::Init` takes
// on the largest level (the one with the most track elements once built), and how long one
// headless frame of play takes while the autopilot steers the blob down that level.
//   build/bench/run_bench [INIT_REPEATS [RUNS]]
// Init is timed twice over: the first build of each level (its template read from disk) and the
// rebuilds of the largest one from the cached template, as every later run of a session does.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "blob/element/Element.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/math/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SqliteStore.h"
#include "run/autopilot/Autopilot.h"
#include "run/autopilot/AutoplaySession.h"
#include "run/controller/Gameplay.h"
#include "run/track/Level.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace wob::bench {
namespace {

constexpr float FRAME_TIME = 1.0f / 60.0f;
// Frames a scene load may take before the bench gives up on it.
constexpr int LOAD_PATIENCE = 600;
// Game seconds a benchmarked run may last before it is cut short.
constexpr float RUN_PATIENCE = 600.0f;
// A level number that no template answers to.
constexpr int NO_LEVEL = -1;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double median = 0, p90 = 0, max = 0;
    size_t count = 0;
};

Figures Summarise(std::vector<double> samples) {
    Figures f;
    f.count = samples.size();
    if (samples.empty()) return f;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    f.median = n % 2 ? samples[n / 2] : 0.5 * (samples[n / 2 - 1] + samples[n / 2]);
    f.p90 = samples[std::min(n - 1, static_cast<size_t>(0.9 * static_cast<double>(n)))];
    f.max = samples.back();
    return f;
}

// The level numbers shipped as "Levels/Level<N>.json", in order.
std::vector<int> ShippedLevels() {
    std::vector<int> levels;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(WOB_CONTENT_DIR) / "Levels", ec)) {
        const std::string name = entry.path().stem().string();
        if (entry.path().extension() != ".json" || name.rfind("Level", 0) != 0) continue;
        char* end = nullptr;
        const long n = std::strtol(name.c_str() + 5, &end, 10);
        if (end && *end == '\0' && n > 0) levels.push_back(static_cast<int>(n));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

// Steps frames until a run controller other than the one with `previousId` is up (with a
// track, unless `needTrack` is false). Ids, not addresses: a new controller may reuse the memory.
Gameplay* WaitForRun(Engine& engine, int previousId, bool needTrack = true) {
    for (int i = 0; i < LOAD_PATIENCE; ++i) {
        engine.Frame(FRAME_TIME);
        Gameplay* run = Gameplay::Instance();
        if (run && run->GetInstanceID() != previousId && (run->GetLevel() || !needTrack)) return run;
    }
    return nullptr;
}

struct LevelSize {
    int number = 0;
    size_t elements = 0;
    float length = 0;
    double firstInitMs = 0;
};

// Throws away the run's level and builds the one the profile names, timing `Init` alone.
std::optional<double> TimedInit(Engine& engine, Gameplay& run, int levelNumber) {
    if (Level* old = run.GetLevel()) Object::Destroy(&old->gameObject());
    run.level.Reset();
    AutoplaySession::UseLevel(levelNumber);
    engine.Frame(FRAME_TIME);  // the old level goes at the end of the frame
    const auto start = Clock::now();
    run.Init();
    const auto took = Clock::now() - start;
    if (!run.GetLevel()) return std::nullopt;
    return Milliseconds(took);
}

int Main(int initRepeats, int runs) {
    Log::SetPrintLevel(LogLevel::Error);
    Log::SetCapacity(2000);
    const fs::path data = fs::temp_directory_path() / ("wob-run-bench-" + std::to_string(::getpid()));
    DataFolder::SetOverride(data);
    DataFolder::Ensure();
    PlayerPrefs::Use(SqliteStore::Open(DataFolder::Path() / "wobbleway.db"));
    Resources::SetRoot(WOB_CONTENT_DIR);
    Random::InitState(1);

    const std::vector<int> levels = ShippedLevels();
    if (levels.empty() || !SceneManager::Exists("Gameplay")) {
        std::printf("run_bench: no levels or no run scene under %s\n", WOB_CONTENT_DIR);
        return 1;
    }

    int code = 0;
    {
        Engine engine;
        engine.targetFrameRate = 0;
        Screen::SetSize(540, 960);
        // The first run scene comes up on a level number with no template (its error kept
        // quiet), so that the first build of every shipped level below reads it from disk.
        AutoplaySession::UseLevel(NO_LEVEL);
        Log::SetQuiet(true);
        SceneManager::LoadScene(SceneManager::BootScene());
        Gameplay* run = WaitForRun(engine, 0, false);
        Log::SetQuiet(false);
        if (!run) {
            std::printf("run_bench: the run scene never came up\n");
            return 1;
        }

        // Every shipped level built once: its size, and its first (cold) Init.
        std::vector<LevelSize> sizes;
        for (int n : levels) {
            const std::optional<double> ms = TimedInit(engine, *run, n);
            if (!ms) {
                std::printf("run_bench: level %d did not build\n", n);
                continue;
            }
            Level* level = run->GetLevel();
            sizes.push_back({n, level->GetComponentsInChildren<Element>(true).size(), level->Length(), *ms});
        }
        if (sizes.empty()) return 1;
        const LevelSize largest = *std::max_element(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
            return a.elements != b.elements ? a.elements < b.elements : a.length < b.length;
        });

        std::vector<double> inits;
        for (int i = 0; i < initRepeats; ++i)
            if (const std::optional<double> ms = TimedInit(engine, *run, largest.number)) inits.push_back(*ms);
        const Figures init = Summarise(inits);

        std::printf("run_bench (%s build), content %s\n",
#ifdef NDEBUG
                    "optimised",
#else
                    "debug",
#endif
                    WOB_CONTENT_DIR);
        std::printf("  levels: ");
        for (const LevelSize& s : sizes)
            std::printf("Level%d %zu elements %.0f units (first Init, from disk, %.2f ms)%s", s.number, s.elements, s.length,
                        s.firstInitMs, &s == &sizes.back() ? "\n" : "; ");
        std::printf("  largest by element count: Level%d\n", largest.number);
        std::printf("  Gameplay.Init, cached template, %zu runs: median %.3f ms, p90 %.3f ms, max %.3f ms\n",
                    init.count, init.median, init.p90, init.max);

        // Frames of play: a fresh run scene per run, as the result screen leads to it, with the
        // autopilot pressing start and steering; every frame from the start to the run's end.
        std::vector<double> frames;
        int won = 0, lost = 0;
        for (int r = 0; r < runs; ++r) {
            AutoplaySession::UseLevel(largest.number);
            const int previous = Gameplay::Instance() ? Gameplay::Instance()->GetInstanceID() : 0;
            SceneManager::LoadScene("Gameplay");
            Gameplay* playing = WaitForRun(engine, previous);
            if (!playing) {
                std::printf("run_bench: run %d: the run scene did not come back\n", r + 1);
                code = 1;
                break;
            }
            GameObject::Create("Autopilot", &playing->transform())->AddComponent<Autopilot>();
            const double startedAt = Time::GameTime();
            bool started = false;
            while (!playing->RunEnded() && Time::GameTime() - startedAt < RUN_PATIENCE) {
                const auto start = Clock::now();
                engine.Frame(FRAME_TIME);
                const double ms = Milliseconds(Clock::now() - start);
                // A frame belongs to play from the one in which the run set off.
                started = started || playing->IsPlaying() || playing->RunEnded();
                if (started) frames.push_back(ms);
            }
            if (playing->RunEnded()) {
                const auto& key = playing->stateManager.CurrentStateKey();
                (key && key->Is(GameState::Win) ? won : lost) += 1;
            }
        }
        const Figures frame = Summarise(frames);
        std::printf("  headless frame of play on Level%d, %d runs (%d won, %d lost), %zu frames: median %.3f ms, "
                    "p90 %.3f ms, max %.3f ms\n",
                    largest.number, runs, won, lost, frame.count, frame.median, frame.p90, frame.max);
        engine.Shutdown();
    }
    PlayerPrefs::Use(nullptr);
    std::error_code ec;
    fs::remove_all(data, ec);
    return code;
}

}  // namespace
}  // namespace wob::bench

int main(int argc, char** argv) {
    const int initRepeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    return wob::bench::Main(initRepeats, runs);
}
