#include "engine/device/Application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

extern char** environ;

namespace wob {

namespace {
struct State {
    Application::UrlOpener opener;
};
State& S() {
    static State state;
    return state;
}

// Focus belongs to the running engine, so a fresh engine starts focused.
struct FocusState final : EngineService {
    explicit FocusState(Engine&) {}
    bool focused = true;
};

// For log lines: an address may carry anything, but the log gets no control characters.
std::string Printable(const std::string& s) {
    std::string out = s.substr(0, 200);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return s.size() > 200 ? out + "..." : out;
}

// Runs xdg-open with the address as one argv entry: nothing in it is ever read by a shell.
// A browser has no programs to start: there the page's opener is set (engine/backend/web).
bool OpenWithXdg(const std::string& url) {
#ifdef __EMSCRIPTEN__
    Log::Warning("Application: no opener is set to open " + url);
    return false;
#else
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Warning("Application: could not start xdg-open to open " + url + ": " + std::strerror(rc));
        return false;
    }
    // The browser may take its time; reap the helper without holding up the frame.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}
}  // namespace

void Application::Quit() {
    if (Engine* e = Engine::TryCurrent()) e->RequestQuit();
}

void Application::SetFocused(bool focused) {
    Engine* e = Engine::TryCurrent();
    if (!e) return;
    FocusState& state = e->Service<FocusState>();
    if (state.focused == focused) return;
    state.focused = focused;
    e->NotifyPause(!focused);
}

bool Application::isFocused() {
    Engine* e = Engine::TryCurrent();
    FocusState* state = e ? e->FindService<FocusState>() : nullptr;
    return state ? state->focused : true;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    if (Engine* e = Engine::TryCurrent()) e->targetFrameRate = framesPerSecond;
}

int Application::targetFrameRate() {
    Engine* e = Engine::TryCurrent();
    return e ? e->targetFrameRate : 60;
}

bool Application::IsOpenableUrl(const std::string& url, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    static const std::string SCHEME = "https://";
    if (url.size() > 2048) return fail("the address is longer than 2048 characters");
    if (url.size() <= SCHEME.size()) return fail("only https:// addresses are opened");
    for (size_t i = 0; i < SCHEME.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != SCHEME[i]) return fail("only https:// addresses are opened");
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return fail("the address contains a space or a control character");
    }
    const char first = url[SCHEME.size()];
    if (first == '/' || first == '?' || first == '#' || first == '@' || first == ':')
        return fail("the address has no host");
    return true;
}

bool Application::OpenURL(const std::string& url) {
    std::string why;
    if (!IsOpenableUrl(url, &why)) {
        Log::Warning("Application: refused to open \"" + Printable(url) + "\": " + why);
        return false;
    }
    if (S().opener) return S().opener(url);
    return OpenWithXdg(url);
}

void Application::SetUrlOpener(UrlOpener opener) { S().opener = std::move(opener); }

}  // namespace wob
