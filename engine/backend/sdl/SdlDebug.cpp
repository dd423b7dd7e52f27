/*
 * Turns the engine's debug label and button calls into Dear ImGui drawing on the game window. A
 * module registered at static initialisation installs one overlay per opened backend and feeds it
 * window events, which only update the stored mouse state. BeginFrame freezes that state for the
 * frame, the first Label or Button opens ImGui's frame, and EndFrame renders it if it was opened.
 * Call rectangles come in drawable pixels and are divided by Scale() into the window units that
 * ImGui and the mouse events use.
 */
#include "engine/backend/sdl/SdlDebug.h"

#include <algorithm>

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <cfloat>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/sdl/Gl.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/log/Log.h"

namespace wob {

namespace {
// The handlers keep a reference to an engine that may be gone when they run, so each first
// compares its address with the current engine and touches nothing when they differ.
const bool registered = SdlBackend::RegisterModule("debug", [](SdlBackend& backend, Engine& engine) {
    SdlDebug::Install(engine, backend.Window(), backend.GlContext());
    auto live = [&engine] { return Engine::TryCurrent() == &engine; };
    backend.OnEvent([&engine, live](const SDL_Event& event) {
        if (live()) SdlDebug::HandleEvent(engine, event);
    });
    // ImGui's GL objects go while the context is still there.
    backend.OnClose([&engine, live] {
        if (live()) SdlDebug::Uninstall(engine);
    });
});

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kFontAtlasSize = 40.0f;  // rasterised once, scaled for each call's size
SdlDebug* live = nullptr;                // ImGui has one global context: one overlay at a time

ImU32 ToImColor(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
}  // namespace

// ok_ and live are set only after every step has worked. Each failing step undoes the ones before
// it, so a failed overlay leaves nothing for its destructor to release.
SdlDebug::SdlDebug(SDL_Window* window, SDL_GLContext context) : window_(window) {
    if (live) {
        Log::Error("The debug overlay is already on a window; this one keeps recording only");
        return;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // debug windows are placed by the game every frame, never saved
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    // Buttons sit over a bright game scene: keep them readable.
    ImGui::GetStyle().Colors[ImGuiCol_Button].w = 0.85f;
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context)) {
        Log::Error("The debug overlay could not attach to the window");
        ImGui::DestroyContext();
        return;
    }
    if (!ImGui_ImplOpenGL3_Init(GL_ES_CONTEXT ? "#version 300 es" : "#version 330 core")) {
        Log::Error("The debug overlay could not set up its OpenGL drawing");
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return;
    }
    ok_ = true;
    live = this;
}

SdlDebug::~SdlDebug() {
    // An overlay that never attached must stop here: the ImGui context may belong to the one that
    // did, and destroying it would break that one.
    if (!ok_) return;
    // Closes a frame that StartDrawing opened and EndFrame never reached, without rendering it.
    if (drawing_) ImGui::EndFrame();
    // Both backends reach their data through the ImGui context, so they shut down before it is
    // destroyed.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    live = nullptr;
}

// A window 800 units wide with 1600 drawable pixels gives 2. Without usable sizes it gives 1, so
// callers can divide by the result.
float SdlDebug::Scale() const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    return (ww > 0 && dw > 0) ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
}

void SdlDebug::HandleEvent(const SDL_Event& event) {
    if (!ok_) return;
    ImGui_ImplSDL2_ProcessEvent(&event);
    // The mouse is tracked from events rather than polled, so clicks that arrive as events
    // (touch screens, synthetic input) reach the overlay's buttons like real ones.
    switch (event.type) {
        case SDL_MOUSEMOTION:
            mouseX_ = static_cast<float>(event.motion.x);
            mouseY_ = static_cast<float>(event.motion.y);
            mouseInside_ = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouseX_ = static_cast<float>(event.button.x);
            mouseY_ = static_cast<float>(event.button.y);
            mouseInside_ = true;
            if (event.button.button == SDL_BUTTON_LEFT) {
                mouseHeld_ = event.type == SDL_MOUSEBUTTONDOWN;
                if (mouseHeld_) mousePressedSinceFrame_ = true;
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside_ = false;
            break;
        default:
            break;
    }
}

void SdlDebug::BeginFrame() {
    if (!ok_ || inFrame_) return;
    // A press and release that both arrive between two frames leave mouseHeld_ false, yet this
    // frame still sees the button down and the next sees it up. ImGui needs that pair, as its
    // buttons report a click on release.
    pressed_ = mouseHeld_ || mousePressedSinceFrame_;
    mousePressedSinceFrame_ = false;
    buttonIndex_ = 0;
    inFrame_ = true;
    drawing_ = false;
}

// ImGui's own frame starts with the frame's first label or button: a frame with nothing on the
// overlay costs nothing, and the font is only read and its atlas built once the overlay first shows.
void SdlDebug::StartDrawing() {
    if (drawing_) return;
    if (!font_) {
        // The font file is read only when the overlay first shows (before the atlas is built).
        ImGuiIO& io = ImGui::GetIO();
        // ImGui asserts on a font file it cannot open, hence the check first; its built-in font is
        // the fallback, so font_ is set before any text is measured.
        if (std::filesystem::exists(kFontPath)) font_ = io.Fonts->AddFontFromFileTTF(kFontPath, kFontAtlasSize);
        if (!font_) font_ = io.Fonts->AddFontDefault();
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Set after the SDL backend's NewFrame, which fills in mouse state of its own, and before
    // ImGui::NewFrame, which reads it. A position of -FLT_MAX tells ImGui there is no mouse.
    io.MousePos = mouseInside_ ? ImVec2(mouseX_, mouseY_) : ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = pressed_;
    ImGui::NewFrame();
    drawing_ = true;
}

void SdlDebug::Label(const DebugUiCall& call) {
    if (!inFrame_) return;
    StartDrawing();
    const float s = Scale();
    // A font size of 20 pixels at a scale of 2 becomes 10 window units.
    const float size = static_cast<float>(call.style.fontSize > 0 ? call.style.fontSize : DEFAULT_FONT_SIZE) / s;
    const ImVec2 min(call.rect.x / s, call.rect.y / s);
    const ImVec2 max((call.rect.x + call.rect.width) / s, (call.rect.y + call.rect.height) / s);
    const ImVec2 text = font_->CalcTextSizeA(size, FLT_MAX, 0.0f, call.text.c_str());
    // The alignment counts row by row through a 3×3 grid: 5 gives column 2 and row 1, so fx is 1
    // and fy is 0.5, which is right and middle.
    const int a = static_cast<int>(call.style.alignment);
    const float fx = static_cast<float>(a % 3) * 0.5f;  // left, centre, right
    const float fy = static_cast<float>(a / 3) * 0.5f;  // upper, middle, lower
    // The free space is shared out by the factor: text 40 wide in a rectangle 100 wide, centred,
    // starts 30 in. Text larger than its rectangle gets a negative offset and is cut by the clip
    // below.
    const ImVec2 pos(min.x + (max.x - min.x - text.x) * fx, min.y + (max.y - min.y - text.y) * fy);
    const ImVec4 clip(min.x, min.y, max.x, max.y);
    // The background hugs the text rather than filling the rectangle, and goes in first so that
    // the text lies over it.
    if (call.style.background.a > 0.0f) {
        const float pad = size * 0.25f;
        const ImVec2 from(std::max(min.x, pos.x - pad), std::max(min.y, pos.y));
        const ImVec2 to(std::min(max.x, pos.x + text.x + pad), std::min(max.y, pos.y + text.y));
        ImGui::GetBackgroundDrawList()->AddRectFilled(from, to, ToImColor(call.style.background), pad);
    }
    ImGui::GetBackgroundDrawList()->AddText(font_, size, pos, ToImColor(call.style.textColor), call.text.c_str(),
                                            nullptr, 0.0f, &clip);
}

bool SdlDebug::Button(const DebugUiCall& call) {
    if (!inFrame_) return false;
    StartDrawing();
    const float s = Scale();
    const float size = static_cast<float>(call.style.fontSize > 0 ? call.style.fontSize : DEFAULT_FONT_SIZE) / s;
    const ImVec2 extent(call.rect.width / s, call.rect.height / s);
    ImGui::SetNextWindowPos(ImVec2(call.rect.x / s, call.rect.y / s));
    ImGui::SetNextWindowSize(extent);
    // ImGui's default padding and minimum window size would shift the button or enlarge small
    // ones; these overrides make window and button cover exactly the call's rectangle.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoFocusOnAppearing;
    // Ids by call order, not text, so a button whose caption changes keeps its click.
    const std::string id = "##wob-debug-button-" + std::to_string(buttonIndex_++);
    bool clicked = false;
    if (ImGui::Begin(id.c_str(), nullptr, flags)) {
        // The window font scale is relative to the loaded font: 10 units from a 40 unit font gives
        // 0.25.
        ImGui::SetWindowFontScale(size / font_->FontSize);
        // ImGui builds the id only from the part starting at "###", so the caption does not affect
        // it.
        clicked = ImGui::Button((call.text + "###button").c_str(), extent);
    }
    // ImGui requires End after every Begin, even one that returned false.
    ImGui::End();
    ImGui::PopStyleVar(3);
    return clicked;
}

// Clears both flags before rendering, and makes no ImGui or GL call when the frame had no label or
// button.
void SdlDebug::EndFrame() {
    if (!inFrame_) return;
    inFrame_ = false;
    if (!drawing_) return;
    drawing_ = false;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void SdlDebug::Install(Engine& engine, SDL_Window* window, SDL_GLContext context) {
    DebugUi& ui = engine.Service<DebugUi>();
    auto output = std::make_unique<SdlDebug>(window, context);
    // An overlay that could not attach is destroyed on return, and the output already in place
    // stays.
    if (output->Ok()) ui.SetOutput(std::move(output));
}

void SdlDebug::Uninstall(Engine& engine) {
    // The cast leaves an output of another type alone.
    if (DebugUi* ui = engine.FindService<DebugUi>())
        if (dynamic_cast<SdlDebug*>(ui->Output())) ui->SetOutput(nullptr);
}

void SdlDebug::HandleEvent(Engine& engine, const SDL_Event& event) {
    DebugUi* ui = engine.FindService<DebugUi>();
    if (!ui) return;
    if (auto* sdl = dynamic_cast<SdlDebug*>(ui->Output())) sdl->HandleEvent(event);
}

}  // namespace wob
