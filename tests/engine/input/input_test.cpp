/*
 * Feeds raw mouse, key, touch and gamepad changes into Input and checks what game code reads back.
 * The setters only queue or note a change; engine.Frame() takes it in, works out the down and up
 * edges against the frame before, and runs Update. The tests therefore follow a feed, Frame, read
 * rhythm, and a further Frame without a feed shows which readings last and which fade. Input
 * belongs to the running Engine, so a new one starts with nothing pressed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/input/Input.h"

namespace wob::test {

// Notes what the input state reads inside Update, where game code reads it.
class InputProbe : public Component {
    WOB_COMPONENT(InputProbe)
public:
    // Overwritten on each Update, so after a Frame they show that frame's readings alone.
    bool down = false, held = false, up = false;
    void Update() override {
        down = Input::GetMouseButtonDown(0);
        held = Input::GetMouseButton(0);
        up = Input::GetMouseButtonUp(0);
    }
};

namespace {

constexpr float DT = 1.0f / 60.0f;

class InputTest : public ::testing::Test {
protected:
    // The log is static and outlasts an engine, so it is emptied here; otherwise Log::Contains
    // could match a message from an earlier test.
    void SetUp() override { Log::Clear(); }
    Engine engine;
};

// Down and up hold for exactly the frame after they were fed, for buttons and keys alike.
TEST_F(InputTest, DownAndUpLastOneFrame) {
    // Wraps one input source behind the same four calls, so that mouse buttons and keys go through
    // identical steps.
    struct Channel {
        const char* name;
        std::function<void(bool)> feed;
        std::function<bool()> held, down, up;
    };
    const Channel channels[] = {
        {"mouse 0", [](bool d) { Input::SetMouseButton(0, d); }, [] { return Input::GetMouseButton(0); },
         [] { return Input::GetMouseButtonDown(0); }, [] { return Input::GetMouseButtonUp(0); }},
        {"space", [](bool d) { Input::SetKey(KeyCode::Space, d); }, [] { return Input::GetKey(KeyCode::Space); },
         [] { return Input::GetKeyDown(KeyCode::Space); }, [] { return Input::GetKeyUp(KeyCode::Space); }},
        {"right arrow", [](bool d) { Input::SetKey(KeyCode::RightArrow, d); },
         [] { return Input::GetKey(KeyCode::RightArrow); }, [] { return Input::GetKeyDown(KeyCode::RightArrow); },
         [] { return Input::GetKeyUp(KeyCode::RightArrow); }},
    };
    for (const Channel& c : channels) {
        SCOPED_TRACE(c.name);
        c.feed(true);
        EXPECT_FALSE(c.held());  // fed, not yet taken in
        engine.Frame(DT);
        EXPECT_TRUE(c.held());
        EXPECT_TRUE(c.down());
        EXPECT_FALSE(c.up());
        // No new feed: the button stays held, but its down edge belongs to the previous frame
        // only.
        engine.Frame(DT);
        EXPECT_TRUE(c.held());
        EXPECT_FALSE(c.down());
        c.feed(false);
        engine.Frame(DT);
        EXPECT_FALSE(c.held());
        EXPECT_TRUE(c.up());
        engine.Frame(DT);
        EXPECT_FALSE(c.up());
        // Pressed and released before one frame: both show in that frame, nothing is held.
        c.feed(true);
        c.feed(false);
        engine.Frame(DT);
        EXPECT_TRUE(c.down());
        EXPECT_TRUE(c.up());
        EXPECT_FALSE(c.held());
        engine.Frame(DT);
        EXPECT_FALSE(c.down() || c.up() || c.held());
    }
}

TEST_F(InputTest, UpdateSeesTheFramesInput) {
    // The probe must sit on a GameObject to have its Update called by Frame.
    auto* probe = GameObject::Create("probe")->AddComponent<InputProbe>();
    Input::SetMousePosition({120, 30});
    Input::SetMouseButton(0, true);
    engine.Frame(DT);
    EXPECT_TRUE(probe->down && probe->held);
    // The screen position comes back as a Vector3 with z at 0.
    EXPECT_EQ(Input::MousePosition(), Vector3(120, 30, 0));
    engine.Frame(DT);
    EXPECT_FALSE(probe->down);
    EXPECT_TRUE(probe->held);
    Input::SetMouseButton(0, false);
    engine.Frame(DT);
    EXPECT_TRUE(probe->up);
}

TEST_F(InputTest, TouchPhasesFollowTheFinger) {
    Input::AddTouch(7, {100, 200}, TouchPhase::Began);
    engine.Frame(DT);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);

    // Two moves of one finger within a frame merge into a single touch: the last position counts,
    // and the delta runs from where the previous frame left it, (130 - 100, 180 - 200) = (30,
    // -20).
    Input::AddTouch(7, {110, 190}, TouchPhase::Moved);
    Input::AddTouch(7, {130, 180}, TouchPhase::Moved);
    Input::AddTouch(2, {500, 500}, TouchPhase::Began);  // a second finger
    engine.Frame(DT);
    // Touches are listed in order of arrival, not by id: finger 7 keeps index 0 and finger 2,
    // which came later, gets index 1.
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -20));  // both moves of the frame
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(130, 180));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    // A finger without news in a frame stays in the list as Stationary with a zero delta.
    engine.Frame(DT);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

    Input::AddTouch(7, {140, 180}, TouchPhase::Ended);
    Input::AddTouch(2, {500, 500}, TouchPhase::Canceled);
    engine.Frame(DT);
    // Finished touches remain readable for one frame, so that game code can react to Ended and
    // Canceled before they go.
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    engine.Frame(DT);
    EXPECT_EQ(Input::TouchCount(), 0);

    // A tap shorter than a frame: Began in one frame, Ended in the next, then gone.
    Input::AddTouch(1, {5, 5}, TouchPhase::Began);
    // Delivering Ended at once would hide Began from code that reads once per frame, so the end
    // waits for the next frame.
    Input::AddTouch(1, {5, 5}, TouchPhase::Ended);
    engine.Frame(DT);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    engine.Frame(DT);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    engine.Frame(DT);
    EXPECT_EQ(Input::TouchCount(), 0);
}

// Pads read together: a button held on either is held, the furthest stick wins, small stick
// movements are ignored, and a pad pulled out lets go of everything it held.
TEST_F(InputTest, GamepadsReadAsOneWithADeadZoneAndLetGoWhenUnplugged) {
    EXPECT_FALSE(Input::GamepadConnected());
    Input::SetGamepadConnected(0, true);
    // Both pads press the same button and push the same stick, which sets up the merge: -0.6 lies
    // further from rest than 0.1, so pad 1 decides the axis and its sign is kept.
    Input::SetGamepadButton(0, GamepadButton::South, true);
    Input::SetGamepadButton(1, GamepadButton::South, true);
    Input::SetGamepadAxis(0, GamepadAxis::LeftX, 0.1f);
    Input::SetGamepadAxis(1, GamepadAxis::LeftX, -0.6f);
    engine.Frame(DT);
    EXPECT_TRUE(Input::GamepadConnected());
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South));
    EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::South));
    // The dead zone is 0.2, and the rest of the travel is stretched back to 0..1 so that the
    // reading does not jump at the edge.
    EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::LeftX), -0.5f, 1e-5f) << "(0.6 - 0.2) / 0.8, pushed left";

    Input::SetGamepadButton(1, GamepadButton::South, false);
    Input::SetGamepadAxis(1, GamepadAxis::LeftX, 0.0f);
    engine.Frame(DT);
    EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::South)) << "still held on the first pad";
    EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::South));
    // Edges come from the merged state: pad 1 let go, but the button as a whole never went up.
    EXPECT_FALSE(Input::GetGamepadButtonUp(GamepadButton::South));
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.0f) << "0.1 is inside the dead zone";

    Input::SetGamepadAxis(0, GamepadAxis::LeftX, 1.0f);
    engine.Frame(DT);
    // Full travel still reads as full: (1 - 0.2) / 0.8 = 1.
    EXPECT_FLOAT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 1.0f);
    // Pad 0 still holds South and a full stick here, and no release is fed. Unplugging alone has
    // to clear both and give the usual one-frame up edge.
    Input::SetGamepadConnected(0, false);
    Input::SetGamepadConnected(1, false);
    engine.Frame(DT);
    EXPECT_FALSE(Input::GamepadConnected());
    EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::South));
    EXPECT_TRUE(Input::GetGamepadButtonUp(GamepadButton::South));
    EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
    engine.Frame(DT);
    EXPECT_FALSE(Input::GetGamepadButtonUp(GamepadButton::South));

    // Valid pads run from 0 to MAX_GAMEPADS - 1, so this is the first index out of range; the
    // message pins the limit at 4.
    Input::SetGamepadButton(Input::MAX_GAMEPADS, GamepadButton::Start, true);
    EXPECT_TRUE(Log::Contains("no pad 4", LogLevel::Warning));
}

TEST_F(InputTest, BadIndicesAreLoggedNotFatal) {
    // With no touches, index 0 is already out of range: the call logs an error and returns a touch
    // whose fingerId is 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Log::Contains("GetTouch: index 0 out of range", LogLevel::Error));
    Input::SetMouseButton(9, true);
    EXPECT_TRUE(Log::Contains("no mouse button 9", LogLevel::Warning));
    EXPECT_FALSE(Input::GetMouseButton(9));
    // Count is not a real key, and reading it gives false.
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
}

// Each engine starts from still input: a key held in one test does not leak into the next.
TEST(InputLifetime, NewEngineStartsStill) {
    {
        // The scope ends this engine with the key still held, so a held state kept outside the
        // engine would show up in the second one.
        Engine first;
        Input::SetKey(KeyCode::LeftArrow, true);
        first.Frame(DT);
        EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    }
    Engine second;
    second.Frame(DT);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
}

}  // namespace
}  // namespace wob::test
