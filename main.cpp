// Wobbleway: parse the command line, pick the backend, run the frame loop.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/dressing/GameDebug.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/device/Language.h"
#include "engine/math/Random.h"
#include "engine/resources/ContentFolder.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SqliteStore.h"
#include "app/SceneID.h"
#include "app/SceneMaster.h"
#include "garden/GardenAutopilot.h"
#include "progress/UserSettings.h"
#include "run/autopilot/AutoplaySession.h"
#include "run/controller/Gameplay.h"
#ifdef WOB_HAVE_SDL
#include "engine/backend/sdl/SdlBackend.h"
#endif
#ifdef __EMSCRIPTEN__
#include "engine/backend/web/WebPage.h"
#include "engine/device/Application.h"
#endif

namespace {
// Everything the frame loop still needs when it ends. In a browser the page's animation frames
// drive the loop after `main` has given up its own frame, so none of it lives there.
struct Game {
    std::unique_ptr<wob::Backend> backend;
    std::optional<wob::Engine> engine;  // made once the saves and the content are in place
    wob::AutoplaySession* session = nullptr;
    wob::GardenAutopilot* gardener = nullptr;

    // The program's exit code once the loop has ended with `code`.
    int Finish(int code) {
        if (session && code == 0) code = session->ExitCode();
        if (gardener) {
            gardener->ReportUnfinished();
            if (code == 0) code = gardener->ExitCode();
        }
        wob::PlayerPrefs::Use(nullptr);  // closes the database once the quit has written the profile
#ifdef __EMSCRIPTEN__
        wob::WebPage::FlushSaves();  // closing folded the journal into the file: that too goes out
#endif
        return code;
    }
};
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Wobbleway: steer a jelly blob down the road, keep its parts, reach the finish."};
    bool headless = false, autoplay = false, seekHazards = false, trace = false, shopVisits = false;
    bool fullscreen = false, version = false, debug = false, verbose = false;
    int frames = -1, level = 0, runs = 1;
    unsigned seed = 1;
    float fixedDt = 1.0f / 60.0f;
    std::string screenshot, openScreen, dataDir, scene, contentDir, lang, window = "540x960";
    cli.add_flag("--headless", headless, "Run without a window, GPU or sound device");
    // Numbers that make no sense (a level 0, a frame time of 0 that never moves the game on,
    // a negative frame budget) are refused with a message, not quietly replaced.
    cli.add_option("--frames", frames, "Quit after this many frames (1 or more)")->check(CLI::Range(1, 1 << 30));
    CLI::Option* fixedDtOption =
        cli.add_option("--fixed-dt", fixedDt, "Frame time in seconds: of every headless frame, and in a window when given")
            ->check(CLI::Range(0.0001f, 1.0f));
    cli.add_option("--seed", seed, "Seed of the game's random numbers");
    cli.add_option("--level", level, "Start at this level number (1 or more)")->check(CLI::Range(1, 1 << 30));
    std::string compute = "auto";
    cli.add_option("--compute", compute, "Where compute kernels run in a window: auto, gpu or cpu")
        ->check(CLI::IsMember({"auto", "gpu", "cpu"}));
    cli.add_option("--scene", scene, "Start in this scene instead of the boot scene, e.g. Garden1");
    cli.add_flag("--autoplay", autoplay, "Let the autopilot play; each run ends with one line of JSON on stdout");
    cli.add_flag("--autoplay-seek-hazards", seekHazards, "The autopilot runs into hazards instead of round them");
    cli.add_option("--autoplay-runs", runs, "Runs the autopilot plays before quitting (default 1)")
        ->check(CLI::Range(1, 1 << 20));
    cli.add_flag("--autoplay-shop", shopVisits,
                 "Before a run, the autopilot visits the shop whenever the gems buy a skin, buys the cheapest and wears it");
    cli.add_flag("--autoplay-trace", trace, "Log every part the autopilot loses or wins back, and every size change");
    cli.add_option("--open-screen", openScreen, "Open this screen (Shop, RewardSkin, ChestRoom, Result) over the first run");
    cli.add_option("--screenshot", screenshot, "Write the window's image to this PNG after the last frame");
    cli.add_option("--data-dir", dataDir, "Folder of the saved game");
    cli.add_option("--content", contentDir,
                   "Folder of the game's content (default: share/wobbleway beside the program's bin folder, "
                   "or content/ beside the program)");
    cli.add_option("--lang", lang, "Interface language for this session: en, fr (default: the settings' choice, else the system's)");
    cli.add_option("--window", window, "Window size, WxH");
    int fps = -1;
    cli.add_option("--fps", fps, "Frames per second of the window (default: the game's 60); 0 runs unpaced, for measuring")
        ->check(CLI::NonNegativeNumber);
    cli.add_flag("--fullscreen", fullscreen, "Start in desktop fullscreen");
    cli.add_flag("--debug", debug, "Show the debug overlay (frame time, level buttons); F3 switches it");
    cli.add_flag("--verbose", verbose, "Also print routine messages (first launch, state changes, devices)");
    cli.add_flag("--version", version, "Print the version and quit");
    CLI11_PARSE(cli, argc, argv);

    if (version) {
        std::printf("wobbleway %s\n", WOB_VERSION);
        return 0;
    }
    // Routine messages (first launch, state changes, devices found) only when asked for.
    wob::Log::SetPrintLevel(verbose ? wob::LogLevel::Info : wob::LogLevel::Warning);
    wob::BackendOptions options;
    options.frames = frames;
    options.fixedFrameTime = fixedDt > 0 ? fixedDt : 1.0f / 60.0f;
    options.fixedFramesInWindow = fixedDtOption->count() > 0;
    options.fullscreen = fullscreen;
    options.frameRate = fps;
    options.screenshot = screenshot;
    // The loading screen's look (its panel and bar) from the first moment the window is open.
    options.startPicture.show = true;
    options.startPicture.background = wob::Color(0.07f, 0.09f, 0.16f, 1.0f);
    options.startPicture.bar = wob::Color(1.0f, 0.78f, 0.25f, 1.0f);
    options.startPicture.barWidth = 480.0f / 1080.0f;
    options.startPicture.barHeight = 36.0f / 1920.0f;
    options.compute = compute == "gpu" ? wob::ComputeChoice::Gpu
                      : compute == "cpu" ? wob::ComputeChoice::Cpu
                                         : wob::ComputeChoice::Auto;
    if (std::sscanf(window.c_str(), "%dx%d", &options.width, &options.height) != 2 || options.width <= 0 ||
        options.height <= 0) {
        std::fprintf(stderr, "--window wants WxH, such as 540x960; got '%s'\n", window.c_str());
        return 2;
    }

#ifdef __EMSCRIPTEN__
    static auto game = std::make_unique<Game>();  // the page plays on after `main` has returned
#else
    auto game = std::make_unique<Game>();
#endif
    std::unique_ptr<wob::Backend>& backend = game->backend;
    if (headless) {
        backend = std::make_unique<wob::HeadlessBackend>();
    } else {
#ifdef WOB_HAVE_SDL
        if (!wob::SdlBackend::DisplayAvailable()) {
            std::fprintf(stderr, "No display found: run `wobbleway --headless` to play without a window.\n");
            return 1;
        }
        backend = std::make_unique<wob::SdlBackend>();
#else
        std::fprintf(stderr, "This build has no window backend: run `wobbleway --headless`.\n");
        return 1;
#endif
    }

    // Content and catalogues lie beside the program (installed or in its build tree).
    const std::filesystem::path programDir = wob::ContentFolder::ProgramFile(argv[0]).parent_path();
    if (contentDir.empty()) {
        if (auto found = wob::ContentFolder::Find(programDir, "wobbleway")) {
            contentDir = found->string();
        } else {
            std::string tried;
            for (const auto& dir : wob::ContentFolder::Candidates(programDir, "wobbleway")) tried += " " + dir.string();
            std::fprintf(stderr, "The game's content is not installed beside the program (looked in%s); "
                                 "give its folder with --content DIR.\n", tried.c_str());
            return 1;
        }
    }
    wob::Resources::SetRoot(contentDir);
    // A wrong folder would otherwise open a black window that never shows anything.
    if (std::error_code ec; !std::filesystem::is_directory(contentDir, ec)) {
        std::fprintf(stderr, "--content: %s is not a folder\n", contentDir.c_str());
        return 2;
    }
    if (scene.empty() && !wob::SceneManager::Exists(wob::SceneManager::BootScene())) {
        std::fprintf(stderr, "--content: %s holds no game content (no scene to start with in %s/scenes)\n",
                     contentDir.c_str(), contentDir.c_str());
        return 2;
    }
    if (!scene.empty() && !wob::SceneManager::Exists(scene)) {
        std::fprintf(stderr, "--scene: there is no scene '%s' in %s/scenes\n", scene.c_str(), contentDir.c_str());
        return 2;
    }

    // The window and its start picture come first: the saves, the catalogues and the engine are
    // set up while the player already sees the game.
    if (!backend->ShowStartPicture(options)) {
        std::fprintf(stderr, "Could not start the %s backend; `wobbleway --headless` runs without a window.\n",
                     backend->Name());
        return 1;
    }

    // The saves live in the data folder, the content under its root; both can be moved.
    if (!dataDir.empty()) wob::DataFolder::SetOverride(dataDir);
    wob::DataFolder::Ensure();
    auto store = wob::SqliteStore::Open(wob::DataFolder::Path() / "wobbleway.db");
#ifdef __EMSCRIPTEN__
    // A browser keeps the data folder in memory: each committed write is copied to the page's
    // lasting storage. Web addresses open in a new tab of the page's browser.
    store->SetOnCommit(&wob::WebPage::FlushSaves);
    wob::Application::SetUrlOpener(&wob::WebPage::OpenInNewTab);
#endif
    wob::PlayerPrefs::Use(std::move(store));
    // --lang holds for this session; the settings' choice is kept; empty follows the system.
    wob::Language::Setup(wob::ContentFolder::LocaleFolder(programDir, "wobbleway"), "wobbleway");
    if (wob::Language::Use(lang.empty() ? wob::UserSettings::LanguageCode() : lang) != wob::Language::CodeOf(lang) &&
        !lang.empty())
        wob::Log::Warning("--lang " + lang + ": no catalogue for it; the game speaks English");

    wob::Random::InitState(seed);
    wob::Engine& engine = game->engine.emplace();
    wob::GameDebug::ShowAtStart(debug);
    if (!backend->Open(engine, options)) {
        std::fprintf(stderr, "Could not start the %s backend; `wobbleway --headless` runs without a window.\n",
                     backend->Name());
        return 1;
    }
    // The gardens have their own autopilot: it cuts the lawn and reports the coverage.
    const bool garden = scene.rfind("Garden", 0) == 0;
    if (autoplay && garden) {
        game->gardener = &engine.Service<wob::GardenAutopilot>();
        game->gardener->Start();
    } else if (autoplay) {
        wob::AutoplayOptions play;
        play.level = level;
        play.seekHazards = seekHazards;
        play.runs = runs;
        play.trace = trace;
        play.shop = shopVisits;
        game->session = &engine.Service<wob::AutoplaySession>();
        game->session->Start(play);
    } else if (level > 0) {
        wob::AutoplaySession::UseLevel(level);
    }
    std::optional<wob::SceneID> screen;
    if (!openScreen.empty()) {
        screen = wob::SceneIDFromName(openScreen);
        if (!screen) {
            std::fprintf(stderr, "--open-screen: no screen named '%s'\n", openScreen.c_str());
            return 2;
        }
        // Once, over the first run scene that comes up.
        auto opened = std::make_shared<wob::HookId>();
        *opened = engine.AddHook(wob::FramePhase::AfterFrame, [engine = &engine, screen, opened] {
            // After the run has put its home screen up: the shop opens over it, the others
            // replace it as they do after a run.
            bool homeUp = false;
            for (int i = 0; i < wob::SceneManager::sceneCount(); ++i)
                homeUp = homeUp || wob::SceneManager::GetSceneAt(i).name == wob::SceneName(wob::SceneID::Home);
            if (!homeUp || !wob::Gameplay::Instance() || wob::SceneMaster::IsShuttingDown()) return;
            if (wob::SceneMaster* navigator = wob::SceneMaster::Instance()) {
                // Only the shop opens over the home screen; the others come after a run.
                if (*screen != wob::SceneID::Shop) navigator->CloseScene(wob::SceneID::Home);
                navigator->OpenScene(*screen);
            }
            engine->RemoveHook(*opened);
        });
    }
    // The first scene is carried out at the end of the first frame, like any other load.
    const std::string boot = scene.empty() ? wob::SceneManager::BootScene() : scene;
    if (wob::SceneManager::Exists(boot)) wob::SceneManager::LoadScene(boot);
    return backend->Run(engine, [g = game.get()](int code) { return g->Finish(code); });
}
