#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace wob {

class Component;

using DrawerId = Id<struct DebugDrawerKind>;

// A rectangle of the debug overlay in screen pixels: origin top-left, y growing downwards,
// the way the overlay's layout is written.
struct DebugRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

enum class DebugAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct DebugLabelStyle {
    int fontSize = 0;  // pixels; 0 keeps the overlay's default size
    Color textColor = Color::white;
    DebugAnchor alignment = DebugAnchor::UpperLeft;
    // A plate drawn behind the text, so it reads over any scene; clear draws none.
    Color background = Color::clear;
};

// One label or button drawn in a frame, as the overlay recorded it.
struct DebugUiCall {
    enum class Kind { Label, Button };
    Kind kind = Kind::Label;
    DebugRect rect;
    std::string text;
    DebugLabelStyle style;
    bool pressed = false;  // buttons: what the call returned
};

// Draws the overlay for real (the window backend's ImGui output). A frame is BeginFrame, the
// frame's labels and buttons in call order, then EndFrame.
class DebugUiOutput {
public:
    virtual ~DebugUiOutput() = default;
    virtual void BeginFrame() {}
    virtual void Label(const DebugUiCall&) {}
    // True when the player clicked this button.
    virtual bool Button(const DebugUiCall&) { return false; }
    virtual void EndFrame() {}
};

// The immediate-mode debug overlay: labels and buttons placed by screen pixels, called in the
// debug-draw phase of a frame (or during Update). Every call is recorded, so headless tests
// can read what was drawn and press buttons by their text.
class DebugUi final : public EngineService {
public:
    explicit DebugUi(Engine& engine);
    ~DebugUi() override;

    static void Label(const DebugRect& rect, std::string_view text, const DebugLabelStyle& style = {});
    static bool Button(const DebugRect& rect, std::string_view text);
    // Font size of the buttons drawn after this call; 0 is the overlay's default.
    static void SetButtonFontSize(int pixels);
    static int ButtonFontSize();
    // The screen the overlay covers, in pixels: `Screen`'s size (the window's drawable size;
    // 540×960 headless unless set).
    static int ScreenWidth();
    static int ScreenHeight();

    // Runs `draw` in each frame's debug-draw phase while `owner` is active and enabled; it is
    // dropped once the owner is destroyed. Returns an id for RemoveDrawer.
    DrawerId AddDrawer(Component& owner, std::function<void()> draw);
    void RemoveDrawer(DrawerId id);

    // A press of the button with this text in the coming frame: the first `Button` call with
    // that text returns true. A press whose button is not drawn that frame is dropped with a
    // warning, as a click on empty screen would be.
    void Press(std::string_view buttonText);

    // The labels and buttons of the last finished frame, in call order.
    const std::vector<DebugUiCall>& LastFrame() const { return lastFrame_; }
    const DebugUiCall* Find(std::string_view text) const;

    // Null goes back to recording only.
    void SetOutput(std::unique_ptr<DebugUiOutput> output);
    DebugUiOutput* Output() { return output_.get(); }

private:
    struct Drawer {
        DrawerId id;
        Ref<Component> owner;
        std::function<void()> draw;
    };
    static DebugUi* Active();
    void EnsureFrame();
    void RunDrawers();
    void FinishFrame();
    void DoLabel(const DebugRect& rect, std::string_view text, const DebugLabelStyle& style);
    bool DoButton(const DebugRect& rect, std::string_view text);

    Engine& engine_;
    std::unique_ptr<DebugUiOutput> output_;
    // Shared, so a pass keeps a drawer alive while it runs even if it removes itself.
    std::vector<std::shared_ptr<Drawer>> drawers_;
    std::vector<std::shared_ptr<Drawer>> pass_;  // the drawers of the running pass, kept for reuse
    std::vector<DebugUiCall> frame_;
    std::vector<DebugUiCall> lastFrame_;
    std::vector<std::string> presses_;
    std::vector<HookId> hooks_;
    int nextDrawerId_ = 1;
    int buttonFontSize_ = 0;
    bool inFrame_ = false;
};

}  // namespace wob
