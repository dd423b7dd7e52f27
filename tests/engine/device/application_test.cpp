/*
 * Tests the static Application calls against a live engine: focus, frame rate, quitting and the
 * opening of web addresses. A focus change waits and reaches components as a pause notice when
 * engine.Frame runs. OpenURL checks the address first and then hands it to the opener, which is a
 * replaceable function or, after nullptr, the default one that starts xdg-open. One test puts a
 * recorder in its place; another puts a fake xdg-open first in PATH and reads back the arguments
 * it got.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../storage/ScratchDir.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/device/Application.h"

namespace fs = std::filesystem;

namespace wob::test {
namespace {

class PauseListener final : public Component {
    WOB_COMPONENT(PauseListener)
public:
    std::vector<bool> notices;
    bool quit = false;
    void OnApplicationPause(bool paused) override { notices.push_back(paused); }
    void OnApplicationQuit() override { quit = true; }
};

TEST(Application, QuitFrameRateAndFocus) {
    Engine engine;
    auto* listener = GameObject::Create("Profile")->AddComponent<PauseListener>();
    EXPECT_TRUE(Application::isFocused());

    Application::SetFocused(false);
    Application::SetFocused(false);  // a repeat is no new notice
    EXPECT_TRUE(listener->notices.empty()) << "notices wait for the end of the frame";
    engine.Frame(1 / 60.f);
    // The notice tells of a pause, so its sense is the reverse of SetFocused: losing focus gives
    // true.
    EXPECT_EQ(listener->notices, std::vector<bool>{true});
    EXPECT_FALSE(Application::isFocused());
    Application::SetFocused(true);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(listener->notices, (std::vector<bool>{true, false}));

    Application::SetTargetFrameRate(30);
    EXPECT_EQ(engine.targetFrameRate, 30);
    EXPECT_EQ(Application::targetFrameRate(), 30);

    EXPECT_FALSE(engine.QuitRequested());
    Application::Quit();
    EXPECT_TRUE(engine.QuitRequested());
    engine.Shutdown();
}

TEST(Application, AFreshEngineStartsFocused) {
    {
        // This engine is gone before the next is made. Focus is set through static calls, so the
        // lost state must not carry over.
        Engine engine;
        Application::SetFocused(false);
    }
    Engine engine;
    EXPECT_TRUE(Application::isFocused());
}

TEST(Application, OnlyHttpsAddressesReachTheOpener) {
    std::vector<std::string> opened;
    // The recorder holds opened by reference, so it is taken out again before the test ends.
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Shell characters are accepted as they stand and the scheme in either case; the last check
    // wants each address to arrive unchanged.
    const std::vector<std::string> accepted = {
        "https://play.example.com/store/apps/details?id=com.wobbleway.game",
        "HTTPS://example.com/",
        "https://example.com/a?q=$(touch${IFS}x);`id`&b='c'|d",
    };
    // Refused are other schemes, a missing host, whitespace, characters before the scheme, and
    // excess length: the last entry has 2108 characters.
    const std::vector<std::string> refused = {
        "",
        "http://example.com/",
        "ftp://example.com/",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "https://",
        "https:///etc/passwd",
        "https://exa mple.com",
        "https://example.com/\nsecond line",
        "https://example.com/\t",
        " https://example.com",
        "-https://example.com",
        "https://" + std::string(2100, 'a'),
    };
    for (const std::string& url : accepted) EXPECT_TRUE(Application::OpenURL(url)) << url;
    for (const std::string& url : refused) {
        Log::Clear();
        EXPECT_FALSE(Application::OpenURL(url)) << url;
        EXPECT_TRUE(Log::Contains("Application: refused to open", LogLevel::Warning)) << url;
    }
    EXPECT_EQ(opened, accepted);
    Application::SetUrlOpener(nullptr);
}

TEST(Application, TheDefaultOpenerPassesTheAddressAsOneArgument) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "starts a program: a browser build has none to start (the page opens tabs)";
#endif
    ScratchDir dir;
    const fs::path out = dir / "argv.txt";
    // The script writes the argument count, then each argument on its own line, to a .tmp file and
    // renames it at the end. The wait below looks for the final name, so it cannot meet a
    // half-written file.
    const fs::path script = dir.Write("bin/xdg-open",
                                      "#!/bin/sh\n"
                                      "printf '%s\\n' \"$#\" > '" + out.string() + ".tmp'\n"
                                      "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + out.string() + ".tmp'; done\n"
                                      "mv '" + out.string() + ".tmp' '" + out.string() + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    setenv("PATH", ((dir / "bin").string() + ":" + saved).c_str(), 1);

    // A shell reading this address would run touch and create PWNED; ${IFS} stands in for a space,
    // which OpenURL refuses.
    const std::string url = "https://example.com/a?x=1&y=$(touch${IFS}" + (dir / "PWNED").string() + ");id";
    Application::SetUrlOpener(nullptr);
    const bool started = Application::OpenURL(url);
    // PATH belongs to the whole process, so it is put back before the ASSERT, which leaves the
    // test on failure.
    setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(started);
    // The opener runs on its own; a loaded machine (the sanitizers, a parallel suite) may take
    // seconds to start a shell, so the wait is long and ends as soon as the file is there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(out)) << "the fake xdg-open never ran";
    EXPECT_EQ(ReadFile(out), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(dir / "PWNED")) << "nothing in the address was run by a shell";
}

}  // namespace
}  // namespace wob::test
