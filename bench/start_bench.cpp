// The game's start and memory measured from outside, beside a bare clear-and-swap program
// (bench/reference/clear_swap): each run is a fresh child process, the two alternating.
//  - start: from the moment the child is forked until the middle of the screen (where the window
//    opens, centred) shows the start picture's bar colour, read back from the X server;
//  - memory: the child's peak resident memory (the kernel's max RSS) over a run of `--frames`
//    frames: the game plays Level 1 unpaced with the autopilot from a fresh saved game.
// Medians and ranges over `--runs` runs of each. Needs an X display; prints and never fails on a
// slow machine.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/start_bench
//       [--runs N] [--frames N] [--game PATH]
// `--game` measures another build of the game (say, the one before a change) in place of the one
// beside this program.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The start picture's bar (main.cpp) and the reference's clear colour, as 8-bit channels.
constexpr int BAR_R = 255, BAR_G = 199, BAR_B = 64;
constexpr int TOLERANCE = 3;
constexpr auto GIVE_UP = std::chrono::seconds(20);

struct ScreenMiddle {
    Display* display = nullptr;
    Window root = 0;
    int x = 0, y = 0;  // the middle of the screen

    // The bar's colour at the middle of the screen.
    bool ShowsBar() const {
        XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return false;
        const unsigned long pixel = XGetPixel(image, 0, 0);
        auto channel = [pixel](unsigned long mask) {
            if (mask == 0) return 0;
            int shift = 0;
            while (((mask >> shift) & 1) == 0) ++shift;
            const unsigned long top = mask >> shift;
            return static_cast<int>(((pixel & mask) >> shift) * 255 / top);
        };
        const int r = channel(image->red_mask), g = channel(image->green_mask), b = channel(image->blue_mask);
        XDestroyImage(image);
        return std::abs(r - BAR_R) <= TOLERANCE && std::abs(g - BAR_G) <= TOLERANCE && std::abs(b - BAR_B) <= TOLERANCE;
    }
};

struct Run {
    std::optional<double> pictureMs;  // empty when the bar never showed
    double peakMb = 0.0;
    bool ok = false;  // the child ended by itself (the game's autopilot exits 1 on a run it did not finish)
};

Run RunChild(const ScreenMiddle& screen, const std::vector<std::string>& args) {
    // The last child's window is gone before this one starts.
    const auto settle = Clock::now();
    while (screen.ShowsBar() && Clock::now() - settle < std::chrono::seconds(2))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Run run;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    bool ended = false;
    while (Clock::now() - start < GIVE_UP) {
        if (screen.ShowsBar()) {
            run.pictureMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (!ended) wait4(pid, &status, 0, &usage);
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    run.ok = WIFEXITED(status);
    return run;
}

struct Spread {
    double median = 0.0, min = 0.0, max = 0.0;
    size_t count = 0;
};

Spread Summarise(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.count = v.size();
    s.min = v.front();
    s.max = v.back();
    s.median = v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
    return s;
}

int IntArg(int argc, char** argv, int& i) { return i + 1 < argc ? std::atoi(argv[++i]) : 0; }

}  // namespace

int main(int argc, char** argv) {
    int runs = 5, frames = 450;
    std::string gamePath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs") runs = std::max(1, IntArg(argc, argv, i));
        else if (a == "--frames") frames = std::max(1, IntArg(argc, argv, i));
        else if (a == "--game" && i + 1 < argc) gamePath = argv[++i];
        else {
            std::printf("usage: start_bench [--runs N] [--frames N] [--game PATH]\n");
            return 2;
        }
    }
    ScreenMiddle screen;
    screen.display = XOpenDisplay(nullptr);
    if (!screen.display) {
        std::printf("start_bench: no X display (run it under xvfb-run)\n");
        return 0;
    }
    screen.root = DefaultRootWindow(screen.display);
    screen.x = DisplayWidth(screen.display, DefaultScreen(screen.display)) / 2;
    screen.y = DisplayHeight(screen.display, DefaultScreen(screen.display)) / 2;

    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path game = gamePath.empty() ? self.parent_path().parent_path() / "wobbleway" : fs::absolute(gamePath);
    const fs::path bare = self.parent_path() / "clear_swap";
    if (ec || !fs::exists(game) || !fs::exists(bare)) {
        std::printf("start_bench: %s or %s is not built\n", game.c_str(), bare.c_str());
        return 1;
    }
    const fs::path data = fs::temp_directory_path() / ("wob-start-bench-" + std::to_string(getpid()));
    std::printf("Start and peak memory, %d runs each, alternating; %d frames a run (the game: Level 1, autopilot, "
                "unpaced, a fresh saved game each run)\n",
                runs, frames);
    std::vector<double> gameMs, bareMs, gameMb, bareMb;
    for (int i = 0; i < runs; ++i) {
        fs::remove_all(data, ec);
        fs::create_directories(data, ec);
        const Run g = RunChild(screen, {game.string(), "--fps", "0", "--fixed-dt", "0.0166667", "--frames",
                                        std::to_string(frames), "--autoplay", "--data-dir", data.string()});
        const Run b = RunChild(screen, {bare.string(), std::to_string(frames)});
        std::printf("  run %d: game %s ms, %.1f MB%s; clear-and-swap %s ms, %.1f MB%s\n", i + 1,
                    g.pictureMs ? std::to_string(static_cast<int>(*g.pictureMs)).c_str() : "(no picture)", g.peakMb,
                    g.ok ? "" : " (failed)",
                    b.pictureMs ? std::to_string(static_cast<int>(*b.pictureMs)).c_str() : "(no picture)", b.peakMb,
                    b.ok ? "" : " (failed)");
        if (g.pictureMs) gameMs.push_back(*g.pictureMs);
        if (b.pictureMs) bareMs.push_back(*b.pictureMs);
        if (g.ok) gameMb.push_back(g.peakMb);
        if (b.ok) bareMb.push_back(b.peakMb);
    }
    fs::remove_all(data, ec);
    const Spread gs = Summarise(gameMs), bs = Summarise(bareMs), gm = Summarise(gameMb), bm = Summarise(bareMb);
    std::printf("  first picture: game %.0f ms (%.0f-%.0f), clear-and-swap %.0f ms (%.0f-%.0f); medians (ranges)\n",
                gs.median, gs.min, gs.max, bs.median, bs.min, bs.max);
    std::printf("  peak memory: game %.1f MB (%.1f-%.1f), clear-and-swap %.1f MB (%.1f-%.1f)\n", gm.median, gm.min,
                gm.max, bm.median, bm.min, bm.max);
    XCloseDisplay(screen.display);
    return 0;
}
