/*
 * Tests the immediate-mode debug overlay: drawers registered by components run inside a frame, and
 * the labels and buttons they ask for are recorded in LastFrame. A press named through ui.Press
 * waits for the next engine.Frame, where the matching Button call returns true and the component
 * acts on it. An installed output receives the calls too and can report clicks of its own. Layout,
 * hidden, destroyed and throwing drawers, and the order of calls are checked through that record,
 * the log and a scripted output.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/device/DebugUi.h"
#include "engine/device/Screen.h"

namespace wob {
namespace {

// A small overlay like the level-stepping one: a readout and two buttons that move a counter.
class StepOverlay : public Component {
    WOB_COMPONENT(StepOverlay)
public:
    int level = 5;
    bool throwOnDraw = false;
    void Awake() override {
        // The drawer captures this, so it must not be called once the component is gone. The
        // component is passed along with it, and while that is disabled or inactive the drawer is
        // not run.
        Engine::Current().Service<DebugUi>().AddDrawer(*this, [this] { Draw(); });
    }
    void Draw() {
        if (throwOnDraw) throw std::runtime_error("overlay broke");
        const int w = DebugUi::ScreenWidth(), h = DebugUi::ScreenHeight();
        // 2 * h / 100 is integer arithmetic: at a height of 1920 it gives 38, not 38.4, for both
        // the strip and the font. The label comes before the buttons, so a press shows in its text
        // one frame later.
        DebugUi::Label({0, 0, float(w), float(2 * h / 100)}, "level " + std::to_string(level),
                       {2 * h / 100, Color(0, 0, 0.5f, 1), DebugAnchor::UpperLeft});
        DebugUi::SetButtonFontSize(50);
        if (DebugUi::Button({float(w - 150), float(h - 70), 150, 70}, "Next")) ++level;
        if (DebugUi::Button({0, float(h - 70), 150, 70}, "Prev")) --level;
    }
};
WOB_REGISTER(StepOverlay);

class DebugOverlay : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }
    void TearDown() override { Screen::SetSize(540, 960); }
    // engine must be declared before ui, since members are initialised in order and ui is taken
    // from it.
    Engine engine;
    DebugUi& ui = engine.Service<DebugUi>();
};

TEST_F(DebugOverlay, RecordsPixelLayoutAndAPressActsOnce) {
    Screen::SetSize(1080, 1920);
    auto* overlay = GameObject::Create("debug")->AddComponent<StepOverlay>();
    engine.Frame(1 / 60.f);
    ASSERT_EQ(ui.LastFrame().size(), 3u);
    // label and next refer to the recorded frame, so both are read before the next engine.Frame,
    // and Find is called again after it.
    const DebugUiCall& label = ui.LastFrame()[0];
    EXPECT_EQ(label.kind, DebugUiCall::Kind::Label);
    EXPECT_EQ(label.text, "level 5");
    EXPECT_EQ(label.rect.width, 1080);
    EXPECT_EQ(label.rect.height, 38);
    EXPECT_EQ(label.style.fontSize, 38);
    EXPECT_FLOAT_EQ(label.style.textColor.b, 0.5f);
    const DebugUiCall* next = ui.Find("Next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->kind, DebugUiCall::Kind::Button);
    EXPECT_EQ(next->rect.x, 930);
    EXPECT_EQ(next->rect.y, 1850);
    EXPECT_EQ(next->style.fontSize, 50);
    EXPECT_FALSE(next->pressed);

    ui.Press("Next");
    engine.Frame(1 / 60.f);
    EXPECT_EQ(overlay->level, 6);
    EXPECT_TRUE(ui.Find("Next")->pressed);
    EXPECT_FALSE(ui.Find("Prev")->pressed);
    engine.Frame(1 / 60.f);  // one press, one step
    EXPECT_EQ(overlay->level, 6);
    EXPECT_FALSE(ui.Find("Next")->pressed);

    ui.Press("Prev");
    ui.Press("Prev");  // two clicks in one frame reach the one button only once
    engine.Frame(1 / 60.f);
    EXPECT_EQ(overlay->level, 5);
}

TEST_F(DebugOverlay, HiddenOverlayDrawsNothingAndAPressOnNothingIsDropped) {
    GameObject* go = GameObject::Create("debug");
    auto* overlay = go->AddComponent<StepOverlay>();
    overlay->SetEnabled(false);
    ui.Press("Next");
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(ui.LastFrame().empty());
    EXPECT_TRUE(Log::Contains("\"Next\" was pressed but not drawn", LogLevel::Warning));

    overlay->SetEnabled(true);  // the stale press must not fire later
    engine.Frame(1 / 60.f);
    EXPECT_EQ(overlay->level, 5);
    EXPECT_EQ(ui.LastFrame().size(), 3u);

    go->SetActive(false);
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(ui.LastFrame().empty());

    go->SetActive(true);
    GameObject::Destroy(go);
    engine.Frame(1 / 60.f);
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(ui.LastFrame().empty());
}

TEST_F(DebugOverlay, ThrowingDrawerIsLoggedAndTheFrameStillCloses) {
    auto* broken = GameObject::Create("broken")->AddComponent<StepOverlay>();
    broken->throwOnDraw = true;
    GameObject::Create("fine")->AddComponent<StepOverlay>();
    // broken throws before it records a call, so the three calls below come from the other
    // overlay.
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(Log::Contains("overlay broke", LogLevel::Error));
    EXPECT_EQ(ui.LastFrame().size(), 3u);  // the second overlay drew in full
}

// Stands for the window's ImGui output: a player click on "Prev" and the call order it saw.
struct ScriptedOutput : DebugUiOutput {
    // The list is kept by reference and must outlive the frames drawn through this output.
    explicit ScriptedOutput(std::vector<std::string>& seen) : seen(seen) {}
    void BeginFrame() override { seen.push_back("begin"); }
    void Label(const DebugUiCall& c) override { seen.push_back("label:" + c.text); }
    bool Button(const DebugUiCall& c) override {
        seen.push_back("button:" + c.text);
        return c.text == "Prev";
    }
    void EndFrame() override { seen.push_back("end"); }
    std::vector<std::string>& seen;
};

class UpdateLabel : public Component {
    WOB_COMPONENT(UpdateLabel)
public:
    void Update() override { DebugUi::Label({10, 10, 100, 20}, "from update"); }
};
WOB_REGISTER(UpdateLabel);

TEST_F(DebugOverlay, OutputSeesOneFrameWithUpdateAndDrawerCallsAndItsClicksCount) {
    std::vector<std::string> seen;
    ui.SetOutput(std::make_unique<ScriptedOutput>(seen));
    GameObject* go = GameObject::Create("debug");
    go->AddComponent<UpdateLabel>();
    auto* overlay = go->AddComponent<StepOverlay>();
    engine.Frame(1 / 60.f);
    // The label from Update falls between begin and end too, ahead of the drawer's calls. The
    // readout says 5 because it is drawn before Prev returns true and lowers the level to 4.
    EXPECT_EQ(seen, (std::vector<std::string>{"begin", "label:from update", "label:level 5", "button:Next",
                                              "button:Prev", "end"}));
    EXPECT_EQ(overlay->level, 4);
    EXPECT_TRUE(ui.Find("Prev")->pressed);

    seen.clear();
    go->SetActive(false);
    engine.Frame(1 / 60.f);  // nothing to draw still clears last frame's overlay
    EXPECT_EQ(seen, (std::vector<std::string>{"begin", "end"}));
}

}  // namespace
}  // namespace wob
