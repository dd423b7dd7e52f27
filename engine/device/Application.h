#pragma once
#include <functional>
#include <string>

namespace wob {

// The application around the game: quitting, focus and pause, the frame rate it asks for, and
// opening web pages. Everything reaches the current engine and does nothing without one.
class Application {
public:
    // Ends the run after the current frame (the backend then shuts the engine down, which
    // sends OnApplicationQuit).
    static void Quit();

    // The window backend reports focus here; losing it sends OnApplicationPause(true) at the
    // end of the frame, getting it back OnApplicationPause(false). Repeats are ignored.
    static void SetFocused(bool focused);
    static bool isFocused();

    static void SetTargetFrameRate(int framesPerSecond);
    static int targetFrameRate();

    // Opens `url` in the player's browser. Only "https://" addresses are opened; anything
    // else (other schemes, spaces or control characters, no host) is refused with a log line.
    // True when the opener took it.
    static bool OpenURL(const std::string& url);
    using UrlOpener = std::function<bool(const std::string& url)>;
    // Replaces how addresses are opened (tests, other platforms); null restores the default,
    // which runs `xdg-open <url>` as its own process, the address one argument, no shell.
    static void SetUrlOpener(UrlOpener opener);
    static bool IsOpenableUrl(const std::string& url, std::string* why = nullptr);
};

}  // namespace wob
