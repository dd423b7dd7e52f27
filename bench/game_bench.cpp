// The real game's frames on the shipped content, in one run:
//  - headless: the median frame of play and the heap allocations per frame on every shipped
//    level (or every Nth), the autopilot steering the blob from the start;
//  - `Gameplay::Init` on the largest level (most track elements once built): its first build
//    after the result screen's preparation (template read, roads sampled; timed on its own) and
//    its rebuilds from the cached template;
//  - a long level of shipped parts (the six longest levels in a row): its Init and frames;
//  - under a display: the game's unpaced frames per second at 540×960 and 1080×1920 beside a
//    bare clear-and-swap loop this program runs itself at the same size, as a ratio; then the
//    built game's start to its first picture and its peak memory beside a bare program's, from
//    start_bench (measured from outside the game).
// It prints its figures and never fails on a slow machine (only when the game does not come up).
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1200x2000x24" build/bench/game_bench
//       [--every N] [--play-frames N] [--init-repeats N] [--window-frames N] [--no-window]
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "blob/element/Element.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SqliteStore.h"
#include "app/AssetManager.h"
#include "app/SceneMaster.h"
#include "engine/core/ObjectTree.h"
#include "run/autopilot/Autopilot.h"
#include "run/autopilot/AutoplaySession.h"
#include "run/controller/ActiveZone.h"
#include "run/controller/Gameplay.h"
#include "run/track/Level.h"
#include "run/track/LevelPart.h"
#include "tests/support/CountingNew.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace wob::bench {
namespace {

constexpr float FRAME_TIME = 1.0f / 60.0f;
// Frames a scene load may take before the bench gives up on it.
constexpr int LOAD_PATIENCE = 600;
// A level number that no template answers to.
constexpr int NO_LEVEL = -1;
// Frames drawn before the window's timing starts (shaders compiled, textures made).
constexpr int WINDOW_WARMUP = 30;

struct Settings {
    int every = 1;            // every Nth shipped level is played headless
    int playFrames = 1200;    // frames of play timed per level (at most: a run may end sooner)
    int initRepeats = 30;     // rebuilds of the largest level from its cached template
    int windowFrames = 200;   // frames timed per window size, for the game and the bare loop
    bool window = true;
};

double Microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Figures {
    double median = 0, p90 = 0, max = 0, mean = 0;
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
    for (double s : samples) f.mean += s;
    f.mean /= static_cast<double>(n);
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

// Steps frames (with `step`) until a run controller other than the one with `previousId` is up,
// with a track unless `needTrack` is false. Ids, not addresses: a new one may reuse the memory.
template <class Step>
Gameplay* WaitForRun(Step step, int previousId, bool needTrack = true) {
    for (int i = 0; i < LOAD_PATIENCE; ++i) {
        step();
        Gameplay* run = Gameplay::Instance();
        if (run && run->GetInstanceID() != previousId && (run->GetLevel() || !needTrack)) return run;
    }
    return nullptr;
}

// A fresh run scene on `level`, as the result screen leads to it, with the autopilot steering.
template <class Step>
Gameplay* StartRun(Step step, int level) {
    AutoplaySession::UseLevel(level);
    const int previous = Gameplay::Instance() ? Gameplay::Instance()->GetInstanceID() : 0;
    SceneManager::LoadScene("Gameplay");
    Gameplay* run = WaitForRun(step, previous);
    if (run) GameObject::Create("Autopilot", &run->transform())->AddComponent<Autopilot>();
    return run;
}

struct LevelSize {
    int number = 0;
    size_t elements = 0;
    float length = 0;
    double firstInitMs = 0;
    double prepareMs = 0;  // reading the template and sampling its roads, before the build
    long long firstAllocations = 0;
};

// Heap allocations made by the last timed build (a count the machine's load does not change).
long long lastBuildAllocations = 0;

// A level's first build, its rebuilds from the cached template and the long level's builds, each
// its own function (noipa: not folded into one) so a profiler can collect inside one alone:
//   valgrind --tool=callgrind '--toggle-collect=*CachedBuild*' build/bench/game_bench --no-window
[[gnu::noipa]] void FirstBuild(Gameplay& run) { run.Init(); }
[[gnu::noipa]] void CachedBuild(Gameplay& run) { run.Init(); }
[[gnu::noipa]] void LongBuild(Gameplay& run) { run.Init(); }

// Throws away the run's level and builds the one the profile names with `build`, timing it alone.
// Each build opens the run's home screen, as a run's scene does once: the one the last build
// opened goes before the next build, or repeated builds would pile up home screens (a hundred
// objects each) that no run ever has.
void CloseHomeScreen() {
    if (SceneMaster* navigator = SceneMaster::IsShuttingDown() ? nullptr : SceneMaster::Instance())
        navigator->CloseScene(SceneID::Home);
}

std::optional<double> TimedInit(Engine& engine, Gameplay& run, int levelNumber, void (*build)(Gameplay&)) {
    if (Level* old = run.GetLevel()) Object::Destroy(&old->gameObject());
    run.level.Reset();
    CloseHomeScreen();
    AutoplaySession::UseLevel(levelNumber);
    engine.Frame(FRAME_TIME);  // the old level goes at the end of the frame
    const long long allocations = heapAllocations.load(std::memory_order_relaxed);
    const auto start = Clock::now();
    build(run);
    const auto took = Clock::now() - start;
    lastBuildAllocations = heapAllocations.load(std::memory_order_relaxed) - allocations;
    if (!run.GetLevel()) return std::nullopt;
    return Microseconds(took) / 1000.0;
}

struct LevelPlay {
    int number = 0;
    Figures micros;       // per frame of play
    Figures allocations;  // per frame of play
    Figures awake;        // track elements in sight of the runner (awake) per frame of play
    Figures touchable;    // of those, the ones within its touch (colliders awake)
    size_t elements = 0;  // track elements the run's zone keeps
    size_t quietFrames = 0;  // frames of play that allocated nothing
    bool ended = false, won = false;
};

// A frame of play once the run is under way, and a frame before it (the scene loading, the home
// screen). Kept apart (not inlined, not merged), so a profiler can collect the frames of play alone:
//   valgrind --tool=callgrind '--toggle-collect=*PlayFrame*' build/bench/game_bench --no-window
[[gnu::noipa]] void PlayFrame(Engine& engine) { engine.Frame(FRAME_TIME); }
[[gnu::noipa]] void FrameBeforePlay(Engine& engine) { engine.Frame(FRAME_TIME); }
// The long level's frames of play go through their own copy, so that
// '--toggle-collect=*PlayLongLevelFrame*' collects those alone; so do those of its first road
// played as the shipped level it comes from ('--toggle-collect=*PlayLongSourceFrame*').
[[gnu::noipa]] void PlayLongLevelFrame(Engine& engine) { engine.Frame(FRAME_TIME); }
[[gnu::noipa]] void PlayLongSourceFrame(Engine& engine) { engine.Frame(FRAME_TIME); }
using FrameFn = void (*)(Engine&);

// Up to `frames` frames of play of the run (its autopilot steering), from the one in which it
// set off.
LevelPlay MeasurePlay(Engine& engine, Gameplay* run, int frames, FrameFn frame = PlayFrame) {
    std::vector<double> micros, allocs, awake, touchable;
    micros.reserve(static_cast<size_t>(frames));
    allocs.reserve(static_cast<size_t>(frames));
    awake.reserve(static_cast<size_t>(frames));
    const ActiveZone* zone = ActiveZone::Live();
    bool started = false;
    // The patience counts every frame, the ones before the start too.
    for (int i = 0; i < frames + LOAD_PATIENCE && static_cast<int>(micros.size()) < frames && !run->RunEnded(); ++i) {
        const long long before = heapAllocations.load(std::memory_order_relaxed);
        const auto start = Clock::now();
        // The frame in which the run sets off is timed with the play, though not collected.
        started ? frame(engine) : FrameBeforePlay(engine);
        const double us = Microseconds(Clock::now() - start);
        const long long made = heapAllocations.load(std::memory_order_relaxed) - before;
        started = started || run->IsPlaying() || run->RunEnded();
        if (!started) continue;
        micros.push_back(us);
        allocs.push_back(static_cast<double>(made));
        if (zone) awake.push_back(static_cast<double>(zone->AwakeCount()));
        if (zone) touchable.push_back(static_cast<double>(zone->TouchableCount()));
    }
    LevelPlay play;
    play.awake = Summarise(std::move(awake));
    play.touchable = Summarise(std::move(touchable));
    play.elements = zone ? zone->ElementCount() : 0;
    play.micros = Summarise(std::move(micros));
    play.quietFrames = static_cast<size_t>(std::count(allocs.begin(), allocs.end(), 0.0));
    play.allocations = Summarise(std::move(allocs));
    play.ended = run->RunEnded();
    const auto& key = run->stateManager.CurrentStateKey();
    play.won = play.ended && key && key->Is(GameState::Win);
    return play;
}

// Up to `frames` frames of play on `level`, from a fresh run scene.
std::optional<LevelPlay> PlayLevel(Engine& engine, int level, int frames, FrameFn frame = PlayFrame) {
    Gameplay* run = StartRun([&engine] { engine.Frame(FRAME_TIME); }, level);
    if (!run) return std::nullopt;
    LevelPlay play = MeasurePlay(engine, run, frames, frame);
    play.number = level;
    return play;
}

// A level several times the longest shipped one, made of shipped parts: the roads and flights
// of the longest shipped levels one after another under one level, built from an inactive
// pattern (as a level placed in a scene is) and then played like the shipped ones.
constexpr int LONG_LEVEL_SOURCES = 6;

struct LongLevel {
    GameObject* pattern = nullptr;
    int sources = 0;
    int first = 0;  // the shipped level whose road comes first
};

LongLevel MakeLongLevel(const std::vector<LevelSize>& sizes) {
    std::vector<LevelSize> longest = sizes;
    std::sort(longest.begin(), longest.end(), [](const auto& a, const auto& b) { return a.length > b.length; });
    longest.resize(std::min(longest.size(), static_cast<size_t>(LONG_LEVEL_SOURCES)));
    LongLevel made;
    for (const LevelSize& s : longest) {
        GameObject* source = Resources::LoadTemplate("Levels/Level" + std::to_string(s.number));
        if (!source || !source->GetComponent<Level>()) continue;
        if (!made.pattern) {
            made.first = s.number;
            made.pattern = Instantiate(*source, nullptr);
            made.pattern->SetActive(false);
            made.pattern->SetName("LongLevel");
        } else {
            for (LevelPart* part : source->GetComponentsInChildren<LevelPart>(true))
                if (part->transform().Parent() == &source->transform())
                    Instantiate(part->gameObject(), &made.pattern->transform());
        }
        ++made.sources;
    }
    return made;
}

// Builds the run's level from `pattern` (a live level object), timing `Init` alone.
std::optional<double> TimedInitFrom(Engine& engine, Gameplay& run, GameObject& pattern) {
    if (Level* old = run.GetLevel()) Object::Destroy(&old->gameObject());
    run.level.Reset();
    CloseHomeScreen();
    engine.Frame(FRAME_TIME);
    run.level = pattern.GetComponent<Level>();
    const long long allocations = heapAllocations.load(std::memory_order_relaxed);
    const auto start = Clock::now();
    LongBuild(run);
    const auto took = Clock::now() - start;
    lastBuildAllocations = heapAllocations.load(std::memory_order_relaxed) - allocations;
    if (!run.GetLevel() || run.GetLevel() == pattern.GetComponent<Level>()) return std::nullopt;
    return Microseconds(took) / 1000.0;
}

// The long level's build and frames beside the shipped levels' figures.
void LongLevelFigures(Engine& engine, const Settings& settings, const std::vector<LevelSize>& sizes,
                      const LevelSize& largest, double largestInitMs, double shippedFrameUs, double shippedAwake) {
    Gameplay* run = StartRun([&engine] { engine.Frame(FRAME_TIME); }, sizes.front().number);
    const LongLevel made = run ? MakeLongLevel(sizes) : LongLevel{};
    if (!made.pattern) {
        std::printf("Long level: not built\n");
        return;
    }
    const std::optional<double> firstMs = TimedInitFrom(engine, *run, *made.pattern);
    std::vector<double> rebuilds;
    for (int i = 0; i < std::max(1, settings.initRepeats / 3); ++i)
        if (const std::optional<double> ms = TimedInitFrom(engine, *run, *made.pattern)) rebuilds.push_back(*ms);
    Level* level = run->GetLevel();
    if (!firstMs || !level) {
        std::printf("Long level: did not build\n");
        return;
    }
    const size_t elements = level->GetComponentsInChildren<Element>(true).size();
    const float longest = std::max_element(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
                              return a.length < b.length;
                          })->length;
    const Figures rebuilt = Summarise(rebuilds);
    std::printf("Long level: the parts of the %d longest shipped levels in a row, %zu elements, %.0f units "
                "(%.1fx the longest shipped level)\n",
                made.sources, elements, level->Length(), longest > 0 ? level->Length() / longest : 0.0);
    std::printf("  Init: first build %.2f ms, rebuilt median %.2f ms; %.3f ms per element against %.3f on Level%d; "
                "%.1f allocations per element against %.1f\n",
                *firstMs, rebuilt.median, rebuilt.median / static_cast<double>(std::max<size_t>(elements, 1)),
                largestInitMs / static_cast<double>(std::max<size_t>(largest.elements, 1)), largest.number,
                static_cast<double>(lastBuildAllocations) / static_cast<double>(std::max<size_t>(elements, 1)),
                static_cast<double>(largest.firstAllocations) / static_cast<double>(std::max<size_t>(largest.elements, 1)));
    const LevelPlay play = MeasurePlay(engine, run, settings.playFrames, PlayLongLevelFrame);
    std::printf("  frames of play: %zu, median %.1f us (shipped levels: %.1f us), p90 %.1f us, allocations per frame "
                "%.2f%s\n",
                play.micros.count, play.micros.median, shippedFrameUs, play.micros.p90, play.allocations.mean,
                play.ended ? (play.won ? "  (won)" : "  (lost)") : "");
    std::printf("  elements in sight of the runner (awake): median %.0f, max %.0f of %zu (shipped levels: median "
                "%.0f); within its touch (colliders awake): median %.0f, max %.0f\n",
                play.awake.median, play.awake.max, play.elements, shippedAwake, play.touchable.median,
                play.touchable.max);
    // The same stretch of road (its first road) as the shipped level it comes from: what the
    // length alone costs a frame.
    if (const std::optional<LevelPlay> alone = PlayLevel(engine, made.first, settings.playFrames, PlayLongSourceFrame);
        alone && alone->micros.count > 0)
        std::printf("  its first road as Level%d on its own: %zu frames, median %.1f us (long level / alone: %.2f), "
                    "elements in sight median %.0f\n",
                    made.first, alone->micros.count, alone->micros.median,
                    alone->micros.median > 0 ? play.micros.median / alone->micros.median : 0.0, alone->awake.median);
}

int Headless(const Settings& settings, const std::vector<int>& levels) {
    Engine engine;
    engine.targetFrameRate = 0;
    Screen::SetSize(540, 960);
    // The first run scene comes up on a level number with no template (its error kept quiet),
    // so that the first build of every shipped level below reads it from disk.
    AutoplaySession::UseLevel(NO_LEVEL);
    Log::SetQuiet(true);
    SceneManager::LoadScene(SceneManager::BootScene());
    Gameplay* run = WaitForRun([&engine] { engine.Frame(FRAME_TIME); }, 0, false);
    Log::SetQuiet(false);
    if (!run) {
        std::printf("game_bench: the run scene never came up\n");
        return 1;
    }

    std::vector<LevelSize> sizes;
    for (int n : levels) {
        // What the result screen does for the next run: the template read and its roads sampled.
        const auto prepareStart = Clock::now();
        if (AssetManager* assets = AssetManager::Live()) assets->Prepare(n);
        const double prepareMs = Microseconds(Clock::now() - prepareStart) / 1000.0;
        const std::optional<double> ms = TimedInit(engine, *run, n, FirstBuild);
        if (!ms) {
            std::printf("game_bench: level %d did not build\n", n);
            continue;
        }
        Level* level = run->GetLevel();
        sizes.push_back({n, level->GetComponentsInChildren<Element>(true).size(), level->Length(), *ms, prepareMs,
                         lastBuildAllocations});
    }
    if (sizes.empty()) return 1;
    const LevelSize largest = *std::max_element(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        return a.elements != b.elements ? a.elements < b.elements : a.length < b.length;
    });
    // Its template may have left the cache of recent levels since its first build.
    if (AssetManager* assets = AssetManager::Live()) assets->Prepare(largest.number);
    std::vector<double> inits, initAllocations;
    for (int i = 0; i < settings.initRepeats; ++i)
        if (const std::optional<double> ms = TimedInit(engine, *run, largest.number, CachedBuild)) {
            inits.push_back(*ms);
            initAllocations.push_back(static_cast<double>(lastBuildAllocations));
        }
    const Figures init = Summarise(inits), cachedAllocations = Summarise(initAllocations);
    std::vector<double> firsts, prepares;
    for (const LevelSize& s : sizes) {
        firsts.push_back(s.firstInitMs);
        prepares.push_back(s.prepareMs);
    }
    const Figures first = Summarise(firsts), prepare = Summarise(prepares);
    std::printf("Gameplay.Init\n");
    std::printf("  largest level: Level%d, %zu elements, %.0f units\n", largest.number, largest.elements, largest.length);
    std::printf("  first build (its template read and roads sampled beforehand, as the result screen does): "
                "Level%d %.2f ms (%lld allocations); all %zu levels median %.2f ms, max %.2f ms\n",
                largest.number, largest.firstInitMs, largest.firstAllocations, first.count, first.median, first.max);
    std::printf("  that preparation (template read from disk and parsed, roads sampled): Level%d %.2f ms; "
                "all levels median %.2f ms, max %.2f ms\n",
                largest.number, largest.prepareMs, prepare.median, prepare.max);
    std::printf("  cached template, Level%d, %zu builds: median %.2f ms, p90 %.2f ms; %.0f allocations a build\n",
                largest.number, init.count, init.median, init.p90, cachedAllocations.median);

    std::printf("Headless frames of play (up to %d a level, autopilot steering)\n", settings.playFrames);
    std::printf("  %-8s %7s %10s %10s %10s %12s %12s %12s %14s\n", "level", "frames", "median us", "p90 us", "max us",
                "allocs mean", "allocs max", "no-alloc %", "awake/elements");
    std::vector<double> medians, allocMeans, awakeMedians;
    for (size_t i = 0; i < levels.size(); i += static_cast<size_t>(settings.every)) {
        const std::optional<LevelPlay> play = PlayLevel(engine, levels[i], settings.playFrames);
        if (!play || play->micros.count == 0) {
            std::printf("  Level%-3d did not start\n", levels[i]);
            continue;
        }
        std::printf("  Level%-3d %7zu %10.1f %10.1f %10.1f %12.2f %12.0f %12.1f %9.0f/%-4zu%s\n", play->number,
                    play->micros.count, play->micros.median, play->micros.p90, play->micros.max,
                    play->allocations.mean, play->allocations.max,
                    100.0 * static_cast<double>(play->quietFrames) / static_cast<double>(play->micros.count),
                    play->awake.median, play->elements, play->ended ? (play->won ? "  (won)" : "  (lost)") : "");
        medians.push_back(play->micros.median);
        allocMeans.push_back(play->allocations.mean);
        awakeMedians.push_back(play->awake.median);
    }
    const Figures m = Summarise(medians), a = Summarise(allocMeans);
    std::printf("  over %zu levels: frame median of medians %.1f us (worst level %.1f us); allocations per frame, "
                "median of means %.2f (worst level %.2f)\n",
                m.count, m.median, m.max, a.median, a.max);
    LongLevelFigures(engine, settings, sizes, largest, init.median, m.median, Summarise(awakeMedians).median);
    engine.Shutdown();
    return 0;
}

// Seconds of processor time the whole process has used, every thread counted (a software
// renderer draws on many): a load-steadier measure than the wall clock on a shared machine.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// What a window run measured: frames per second, processor milliseconds per frame and, for the
// game, what its last frame drew.
struct WindowFigures {
    double fps = -1.0;
    double cpuMs = 0.0;
    int drawCalls = 0;
    int triangles = 0;
    double allocations = 0.0;  // C++ heap allocations in the median frame (the game's, the engine's, LLVM's)
};

// Times `frames` calls of `frame` after a warm-up.
template <class Frame>
WindowFigures TimeFrames(Frame frame, int frames) {
    for (int i = 0; i < WINDOW_WARMUP; ++i) frame(i);
    const double cpu = ProcessSeconds();
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) frame(i);
    WindowFigures f;
    f.fps = frames / std::chrono::duration<double>(Clock::now() - start).count();
    f.cpuMs = 1000.0 * (ProcessSeconds() - cpu) / frames;
    return f;
}

// Frames per second of a window that only clears and swaps, at the game's window size.
WindowFigures ClearAndSwap(int width, int height, int frames) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return {};
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("game bench: clear and swap", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    WindowFigures figures;
    if (context) {
        SDL_GL_MakeCurrent(window, context);
        SDL_GL_SetSwapInterval(0);
        glViewport(0, 0, width, height);
        auto frame = [window](int i) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
            }
            glClearColor(0.55f, 0.78f, 0.95f - 0.001f * static_cast<float>(i % 100), 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SDL_GL_SwapWindow(window);
        };
        figures = TimeFrames(frame, frames);
        SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return figures;
}

// Unpaced frames per second of the game's window on `level`, the autopilot steering.
WindowFigures GameWindow(int width, int height, int level, int frames) {
    Engine engine;
    engine.targetFrameRate = 0;
    SdlBackend backend;
    BackendOptions options;
    options.width = width;
    options.height = height;
    options.fixedFramesInWindow = true;
    options.title = "game bench";
    if (!backend.Open(engine, options)) return {};
    auto step = [&engine, &backend] {
        backend.RunFrame(engine);
        backend.SwapBuffers();
    };
    AutoplaySession::UseLevel(level);
    SceneManager::LoadScene(SceneManager::BootScene());
    Gameplay* run = WaitForRun(step, 0);
    if (!run) return {};
    GameObject::Create("Autopilot", &run->transform())->AddComponent<Autopilot>();
    // Draw counts are the median frame's, as the scene changes along the road.
    std::vector<double> draws, triangles, allocs;
    for (auto* v : {&draws, &triangles, &allocs}) v->reserve(static_cast<size_t>(frames + WINDOW_WARMUP));
    WindowFigures f = TimeFrames(
        [&](int) {
            const long long before = heapAllocations.load(std::memory_order_relaxed);
            step();
            allocs.push_back(static_cast<double>(heapAllocations.load(std::memory_order_relaxed) - before));
            draws.push_back(backend.Renderer()->LastStats().drawCalls);
            triangles.push_back(backend.Renderer()->LastStats().triangles);
        },
        frames);
    f.drawCalls = static_cast<int>(Summarise(draws).median);
    f.triangles = static_cast<int>(Summarise(triangles).median);
    f.allocations = Summarise(allocs).median;
    engine.Shutdown();
    return f;
}

// The game's singletons stay shut down once an engine has ended, as when the game quits, so
// each window run is a fresh copy of this program, which prints its figure on one line.
WindowFigures GameWindowInChild(int width, int height, int level, int frames) {
    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    if (ec || self.find('\'') != std::string::npos) return {};
    const std::string command = "'" + self + "' --window-game " + std::to_string(width) + " " +
                                std::to_string(height) + " " + std::to_string(level) + " " + std::to_string(frames);
    FILE* child = ::popen(command.c_str(), "r");
    if (!child) return {};
    WindowFigures f;
    char line[256];
    while (std::fgets(line, sizeof line, child))
        if (std::sscanf(line, "fps %lf cpu %lf draws %d triangles %d allocations %lf", &f.fps, &f.cpuMs, &f.drawCalls,
                        &f.triangles, &f.allocations) == 5)
            break;
    while (std::fgets(line, sizeof line, child)) {
    }
    ::pclose(child);
    return f;
}

void Window(const Settings& settings, int level) {
    if (!settings.window) return;
    if (!SdlBackend::DisplayAvailable()) {
        std::printf("Window: no display (run under xvfb-run for the window figures)\n");
        return;
    }
    std::printf("Window, unpaced, %d frames each, Level%d\n", settings.windowFrames, level);
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        const WindowFigures bare = ClearAndSwap(w, h, settings.windowFrames);
        const WindowFigures game = GameWindowInChild(w, h, level, settings.windowFrames);
        if (bare.fps <= 0 || game.fps <= 0) {
            std::printf("  %dx%d: the window did not open\n", w, h);
            continue;
        }
        std::printf("  %dx%d: game %.1f fps, clear-and-swap %.1f fps, ratio %.1f %%; processor time a frame "
                    "%.2f ms vs %.2f ms (ratio %.1f %%); game: %d draw calls, %d triangles, %.0f heap allocations a "
                    "frame (medians)\n",
                    w, h, game.fps, bare.fps, 100.0 * game.fps / bare.fps, game.cpuMs, bare.cpuMs,
                    100.0 * bare.cpuMs / game.cpuMs, game.drawCalls, game.triangles, game.allocations);
    }
}

bool audioDriverAsked = false;  // SDL_AUDIODRIVER was set by whoever started this program

// The start to the first picture and the peak memory of the built game, measured from outside
// by start_bench (beside this program) beside its bare clear-and-swap program: its summary lines.
void StartAndMemory(const Settings& settings) {
    if (!settings.window || !SdlBackend::DisplayAvailable()) return;
    std::error_code ec;
    const fs::path tool = fs::read_symlink("/proc/self/exe", ec).parent_path() / "start_bench";
    if (ec || !fs::exists(tool) || tool.string().find('\'') != std::string::npos) {
        std::printf("Start and memory: start_bench is not built (it needs Xlib)\n");
        return;
    }
    // The game starts as a player's would: with the sound device the machine has.
    const std::string env = audioDriverAsked ? "" : "env -u SDL_AUDIODRIVER ";
    FILE* child = ::popen((env + "'" + tool.string() + "' --runs 3").c_str(), "r");
    if (!child) return;
    char line[512];
    while (std::fgets(line, sizeof line, child))
        if (std::strncmp(line, "Start", 5) == 0 || std::strstr(line, "first picture:") || std::strstr(line, "peak memory:"))
            std::fputs(line, stdout);
    ::pclose(child);
}

int IntArg(int argc, char** argv, int& i) { return i + 1 < argc ? std::atoi(argv[++i]) : 0; }

int Main(int argc, char** argv) {
    Settings settings;
    int windowGame[4] = {0, 0, 0, 0};  // width, height, level, frames of a window run on its own
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--every") settings.every = std::max(1, IntArg(argc, argv, i));
        else if (a == "--play-frames") settings.playFrames = std::max(1, IntArg(argc, argv, i));
        else if (a == "--init-repeats") settings.initRepeats = std::max(1, IntArg(argc, argv, i));
        else if (a == "--window-frames") settings.windowFrames = std::max(1, IntArg(argc, argv, i));
        else if (a == "--no-window") settings.window = false;
        else if (a == "--window-game")
            for (int& v : windowGame) v = IntArg(argc, argv, i);
        else {
            std::printf("usage: game_bench [--every N] [--play-frames N] [--init-repeats N] [--window-frames N] "
                        "[--no-window]\n");
            return 2;
        }
    }
    // No sound device is needed to time frames (start_bench's game starts with the caller's own).
    audioDriverAsked = std::getenv("SDL_AUDIODRIVER") != nullptr;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Log::SetPrintLevel(LogLevel::Error);
    Log::SetCapacity(2000);
    const fs::path data = fs::temp_directory_path() / ("wob-game-bench-" + std::to_string(::getpid()));
    DataFolder::SetOverride(data);
    DataFolder::Ensure();
    PlayerPrefs::Use(SqliteStore::Open(DataFolder::Path() / "wobbleway.db"));
    Resources::SetRoot(WOB_CONTENT_DIR);
    Random::InitState(1);

    const std::vector<int> levels = ShippedLevels();
    if (levels.empty() || !SceneManager::Exists("Gameplay")) {
        std::printf("game_bench: no levels or no run scene under %s\n", WOB_CONTENT_DIR);
        return 1;
    }
    int code = 0;
    if (windowGame[0] > 0) {
        const WindowFigures f = GameWindow(windowGame[0], windowGame[1], windowGame[2], std::max(1, windowGame[3]));
        std::printf("fps %.3f cpu %.4f draws %d triangles %d allocations %.1f\n", f.fps, f.cpuMs, f.drawCalls,
                    f.triangles, f.allocations);
    } else {
        std::printf("game_bench (%s build), %zu shipped levels, content %s\n",
#ifdef NDEBUG
                    "optimised",
#else
                    "debug",
#endif
                    levels.size(), WOB_CONTENT_DIR);
        code = Headless(settings, levels);
        if (code == 0) Window(settings, levels.front());
        if (code == 0) StartAndMemory(settings);
    }
    PlayerPrefs::Use(nullptr);
    std::error_code ec;
    fs::remove_all(data, ec);
    return code;
}

}  // namespace
}  // namespace wob::bench

int main(int argc, char** argv) { return wob::bench::Main(argc, argv); }
