#pragma once
#include <SDL.h>

#include "engine/device/DebugUi.h"

struct ImFont;

namespace wob {

// Draws the debug overlay over the game with Dear ImGui: labels straight onto the screen,
// each button in its own borderless window at its pixel rectangle. Overlay pixels are the
// window's drawable pixels, so layouts match the renderer on high-DPI screens too.
class SdlDebug final : public DebugUiOutput {
public:
    SdlDebug(SDL_Window* window, SDL_GLContext context);
    ~SdlDebug() override;
    SdlDebug(const SdlDebug&) = delete;
    SdlDebug& operator=(const SdlDebug&) = delete;
    bool Ok() const { return ok_; }

    void BeginFrame() override;
    void Label(const DebugUiCall& call) override;
    bool Button(const DebugUiCall& call) override;
    void EndFrame() override;
    void HandleEvent(const SDL_Event& event);

    // Puts the overlay on the window (needs the window's GL context current); without ImGui
    // the overlay keeps recording only, with a log line.
    static void Install(Engine& engine, SDL_Window* window, SDL_GLContext context);
    static void Uninstall(Engine& engine);
    static void HandleEvent(Engine& engine, const SDL_Event& event);

    static constexpr int DEFAULT_FONT_SIZE = 20;  // pixels, for calls that give none

private:
    float Scale() const;  // drawable pixels per window unit
    void StartDrawing();

    SDL_Window* window_;
    ImFont* font_ = nullptr;
    int buttonIndex_ = 0;
    float mouseX_ = -1.0f, mouseY_ = -1.0f;  // window units
    bool mouseHeld_ = false;
    bool mousePressedSinceFrame_ = false;  // a click shorter than a frame still counts
    bool mouseInside_ = false;
    bool ok_ = false;
    bool inFrame_ = false;
    bool drawing_ = false;  // ImGui's frame is open: something was drawn in this one
    bool pressed_ = false;  // the button as this frame sees it
};

}  // namespace wob
