/*
 * Runs the debug overlay as three hooks in the engine's debug-draw phase: open a frame, run the
 * registered drawers, close the frame. The static calls find the current engine's service and may
 * come earlier, since the first label or button opens the frame itself. Each call goes to the
 * output, if one is set, and into frame_, which becomes lastFrame_ when the frame closes. Queued
 * presses stand in for clicks and last until that same close.
 */
#include "engine/device/DebugUi.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/log/Log.h"
#include "engine/device/Screen.h"

namespace wob {

namespace {
// The overlay's frame opens before anyone draws and closes after every drawer has run.
constexpr int kOpenOrder = -1000;
constexpr int kCloseOrder = 1000;
}  // namespace

DebugUi::DebugUi(Engine& engine) : engine_(engine) {
    hooks_.push_back(engine.AddHook(FramePhase::DebugDraw, [this] { EnsureFrame(); }, kOpenOrder));
    hooks_.push_back(engine.AddHook(FramePhase::DebugDraw, [this] { RunDrawers(); }, 0));
    hooks_.push_back(engine.AddHook(FramePhase::DebugDraw, [this] { FinishFrame(); }, kCloseOrder));
}

DebugUi::~DebugUi() {
    // The hooks capture `this`, so none may outlive the object.
    for (HookId id : hooks_) engine_.RemoveHook(id);
}

DebugUi* DebugUi::Active() {
    Engine* engine = Engine::TryCurrent();
    // A shut-down engine is treated as none, so late calls from game code draw nothing and buttons
    // read as not pressed.
    if (!engine || engine->IsShutDown()) return nullptr;
    return &engine->Service<DebugUi>();
}

void DebugUi::Label(const DebugRect& rect, std::string_view text, const DebugLabelStyle& style) {
    if (DebugUi* ui = Active()) ui->DoLabel(rect, text, style);
}

bool DebugUi::Button(const DebugRect& rect, std::string_view text) {
    DebugUi* ui = Active();
    return ui && ui->DoButton(rect, text);
}

void DebugUi::SetButtonFontSize(int pixels) {
    if (DebugUi* ui = Active()) ui->buttonFontSize_ = std::max(pixels, 0);
}

int DebugUi::ButtonFontSize() {
    DebugUi* ui = Active();
    return ui ? ui->buttonFontSize_ : 0;
}

int DebugUi::ScreenWidth() { return Screen::width; }

int DebugUi::ScreenHeight() { return Screen::height; }

DrawerId DebugUi::AddDrawer(Component& owner, std::function<void()> draw) {
    const DrawerId id(nextDrawerId_++);
    drawers_.push_back(std::make_shared<Drawer>(Drawer{id, Ref<Component>(owner), std::move(draw)}));
    return id;
}

void DebugUi::RemoveDrawer(DrawerId id) {
    std::erase_if(drawers_, [id](const auto& d) { return d->id == id; });
}

void DebugUi::Press(std::string_view buttonText) { presses_.emplace_back(buttonText); }

// Returns the first match in call order. The pointer is into lastFrame_ and dies when the next
// frame closes.
const DebugUiCall* DebugUi::Find(std::string_view text) const {
    for (const DebugUiCall& call : lastFrame_)
        if (call.text == text) return &call;
    return nullptr;
}

void DebugUi::SetOutput(std::unique_ptr<DebugUiOutput> output) {
    // Never swap the output in the middle of one of its frames.
    if (inFrame_ && output_) output_->EndFrame();
    // Calls already recorded in the open frame are discarded; the next label or button starts a
    // fresh frame on the new output.
    inFrame_ = false;
    frame_.clear();
    output_ = std::move(output);
}

void DebugUi::EnsureFrame() {
    if (inFrame_) return;
    inFrame_ = true;
    frame_.clear();
    if (output_) output_->BeginFrame();
}

void DebugUi::RunDrawers() {
    // A drawer may add or remove drawers (a debug object spawning another): walk the list as it
    // stood when the pass began.
    pass_.assign(drawers_.begin(), drawers_.end());
    for (const auto& d : pass_) {
        Component* owner = d->owner.Get();
        if (!owner || !owner->IsActiveAndEnabled()) continue;
        Engine::Guarded(owner, "debug draw", [&d] { d->draw(); });
    }
    // Lets go of the shared drawers, so one removed during the pass can be freed here; the vector
    // keeps its capacity.
    pass_.clear();
    std::erase_if(drawers_, [](const auto& d) { return !d->owner.Get(); });
}

void DebugUi::FinishFrame() {
    EnsureFrame();  // a frame with no calls still clears the screen's overlay
    if (output_) output_->EndFrame();
    inFrame_ = false;
    for (const std::string& text : presses_)
        Log::Warning("Debug button \"" + text + "\" was pressed but not drawn this frame");
    presses_.clear();
    // Swapping and then clearing reuses both vectors' storage from frame to frame.
    lastFrame_.swap(frame_);
    frame_.clear();
}

void DebugUi::DoLabel(const DebugRect& rect, std::string_view text, const DebugLabelStyle& style) {
    EnsureFrame();
    DebugUiCall call;
    call.kind = DebugUiCall::Kind::Label;
    call.rect = rect;
    call.text = std::string(text);
    call.style = style;
    if (output_) output_->Label(call);
    frame_.push_back(std::move(call));
}

bool DebugUi::DoButton(const DebugRect& rect, std::string_view text) {
    EnsureFrame();
    DebugUiCall call;
    call.kind = DebugUiCall::Kind::Button;
    call.rect = rect;
    call.text = std::string(text);
    call.style.fontSize = buttonFontSize_;
    call.style.alignment = DebugAnchor::MiddleCenter;
    bool clicked = output_ && output_->Button(call);
    // One call uses up one queued press, so of two buttons with the same text the first takes it,
    // and two queued presses reach both.
    auto press = std::find(presses_.begin(), presses_.end(), call.text);
    if (press != presses_.end()) {
        presses_.erase(press);
        clicked = true;
    }
    call.pressed = clicked;
    frame_.push_back(std::move(call));
    return clicked;
}

}  // namespace wob
