#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/FocusNavigation.h"
#include "engine/ui/UiSystem.h"

namespace wob::test {
namespace {

class FocusTest : public UiTest {
protected:
    void TearDown() override {
        Input::Reset();
        UiTest::TearDown();
    }
    void Tap(KeyCode key) {
        Input::SetKey(key, true);
        Frame();
        Input::SetKey(key, false);
        Frame();
    }
    std::string FocusedName() {
        Button* b = FocusNavigation::Current()->Focused();
        return b ? b->gameObject().Name() : "(none)";
    }
    // The ring: four quads of the ring colour at the end of the frame's draw list.
    int RingQuads() {
        int n = 0;
        for (const UiDrawItem& item : CurrentUiDrawList().items)
            if (item.kind == UiItemKind::Quad && item.color == FocusNavigation::RING_COLOR) ++n;
        return n;
    }
};

// Two buttons on the top row, one below, and one switched off: keys walk them in reading order,
// wrap both ways, skip the one that cannot be pressed, and Return presses the focused one.
TEST_F(FocusTest, KeysWalkTheButtonsInReadingOrderAndReturnPressesTheFocusedOne) {
    GameObject* canvas = MakeCanvas();
    int left = 0, right = 0, below = 0, off = 0;
    MakeButton(canvas, "Below", {0, -300}, {400, 120}, &below);
    MakeButton(canvas, "Right", {250, 200}, {300, 120}, &right);
    MakeButton(canvas, "Left", {-250, 210}, {300, 120}, &left);
    MakeButton(canvas, "Off", {0, -600}, {300, 120}, &off)->interactable = false;
    Frame();
    EXPECT_EQ(FocusedName(), "(none)");
    EXPECT_EQ(RingQuads(), 0) << "no ring before a navigation key";

    Tap(KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "Left");
    EXPECT_EQ(RingQuads(), 4);
    Tap(KeyCode::DownArrow);
    EXPECT_EQ(FocusedName(), "Right");
    Tap(KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "Below");
    Tap(KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "Left") << "wraps past the last, skipping the switched-off button";
    Input::SetKey(KeyCode::LeftShift, true);
    Tap(KeyCode::Tab);
    Input::SetKey(KeyCode::LeftShift, false);
    EXPECT_EQ(FocusedName(), "Below") << "Shift+Tab goes back";
    Tap(KeyCode::UpArrow);
    EXPECT_EQ(FocusedName(), "Right");

    Tap(KeyCode::Return);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left + below + off, 0);

    // A controller: the pad's down moves on, South presses the focused button.
    Input::SetGamepadConnected(0, true);
    auto pad = [&](GamepadButton button) {
        Input::SetGamepadButton(0, button, true);
        Frame();
        Input::SetGamepadButton(0, button, false);
        Frame();
    };
    pad(GamepadButton::DpadDown);
    EXPECT_EQ(FocusedName(), "Below");
    pad(GamepadButton::South);
    EXPECT_EQ(below, 1);

    // Back to the mouse: the ring goes.
    Click({10, 10});
    EXPECT_EQ(FocusedName(), "(none)");
    EXPECT_EQ(RingQuads(), 0);
    pad(GamepadButton::South);
    EXPECT_EQ(FocusedName(), "(none)") << "South with nothing focused is the game's (a jump)";
    EXPECT_EQ(left + right + below, 2);
}

// A panel over the screen takes the input: only its own buttons can be reached, and the focus
// on a button it covers is dropped.
TEST_F(FocusTest, APanelOnTopKeepsTheFocusToItsOwnButtons) {
    GameObject* canvas = MakeCanvas();
    int under = 0, onTop = 0;
    MakeButton(canvas, "Under", {0, 0}, {300, 120}, &under);
    Frame();
    Tap(KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "Under");

    RectTransform* shield = Element(canvas, "Shield", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    shield->gameObject().AddComponent<Image>();
    MakeButton(&shield->gameObject(), "OnTop", {0, 400}, {300, 120}, &onTop);
    Frame();
    EXPECT_EQ(FocusedName(), "(none)") << "the covered button lost the focus";
    Tap(KeyCode::Return);
    EXPECT_EQ(FocusedName(), "OnTop") << "Return with nothing focused focuses the first";
    Tap(KeyCode::Tab);
    EXPECT_EQ(FocusedName(), "OnTop") << "the only reachable button";
    Tap(KeyCode::Return);
    EXPECT_EQ(onTop, 1);
    EXPECT_EQ(under, 0);
}

}  // namespace
}  // namespace wob::test
