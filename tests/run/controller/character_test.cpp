#include <gtest/gtest.h>

#include "RunSceneFixture.h"
#include "progress/UserSettings.h"

namespace wob::test {
namespace {

// Steering from the start screen: the run waits in Init, whose every frame lets the player
// place the blob sideways, and the camera stands still.
class SteeringTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        scene = BuildRun();
        Frames(2);
    }
    // The screen point whose world point at the drag's depth lies `dx` world units to the
    // right of the screen's centre.
    Vector2 ScreenRightOfCentre(float dx) {
        const Vector3 centre(Screen::width * 0.5f, Screen::height * 0.4f, Character::TOUCH_DEPTH);
        const Vector3 world = scene.camera->ScreenToWorldPoint(centre) + scene.camera->transform().Right() * dx;
        const Vector3 screen = scene.camera->WorldToScreenPoint(world);
        return Vector2(screen.x, screen.y);
    }
    void Touch(Vector2 at) {
        Input::SetMousePosition(at);
        Input::SetMouseButton(0, true);
    }
    void Lift() { Input::SetMouseButton(0, false); }
    float HeadX() const { return scene.head->LocalPosition().x; }
};

TEST_F(SteeringTest, ADragIsRelativeAndHeldToTheRoad) {
    Touch(ScreenRightOfCentre(0));
    Frames(1);
    EXPECT_TRUE(scene.runner->isTouchDown);
    EXPECT_NEAR(HeadX(), 0.0f, 1e-4f) << "touching down alone moves nothing";

    // Ten world units to the right ask for 22, held to 3 − 0.2.
    Touch(ScreenRightOfCentre(10));
    Frames(1);
    EXPECT_FLOAT_EQ(scene.runner->num, 2.8f);
    EXPECT_NEAR(HeadX(), 2.8f * 0.75f, 1e-3f) << "the body follows by 45 x frame time";
    Frames(10);
    EXPECT_NEAR(HeadX(), 2.8f, 1e-3f);

    // Lifting leaves the body where it is; the next touch starts a new drag from there.
    Lift();
    Frames(5);
    EXPECT_FALSE(scene.runner->isTouchDown);
    EXPECT_NEAR(HeadX(), 2.8f, 1e-3f);
    Touch(ScreenRightOfCentre(3));
    Frames(1);
    Touch(ScreenRightOfCentre(2));
    Frames(20);
    EXPECT_NEAR(HeadX(), 2.8f - 2.2f, 1e-3f);
}

TEST_F(SteeringTest, ArrowKeysAreHeldToTheRoad) {
    Input::SetKey(KeyCode::RightArrow, true);
    Frames(6);
    EXPECT_NEAR(HeadX(), 1.0f, 0.05f) << "10 units a second";
    Seconds(1.0f);
    EXPECT_NEAR(HeadX(), 2.8f, 1e-4f) << "a held key stops at the road's edge";
    Input::SetKey(KeyCode::RightArrow, false);

    Input::SetKey(KeyCode::LeftArrow, true);
    Seconds(2.0f);
    Input::SetKey(KeyCode::LeftArrow, false);
    EXPECT_NEAR(HeadX(), -2.8f, 1e-4f) << "and at the other edge";

    // Pointer and keys together still end on the road.
    Touch(ScreenRightOfCentre(0));
    Input::SetKey(KeyCode::LeftArrow, true);
    Frames(30);
    Input::SetKey(KeyCode::LeftArrow, false);
    Lift();
    EXPECT_GE(HeadX(), -2.8f - 1e-4f);
}

TEST_F(SteeringTest, TheSensitivitySettingScalesTheDragAndTheKeys) {
    UserSettings::SetSteerSensitivity(0.5f);
    scene.runner->Play();  // the start of a run reads the setting
    Touch(ScreenRightOfCentre(0));
    Frames(1);
    Touch(ScreenRightOfCentre(2));
    Frames(20);
    EXPECT_NEAR(HeadX(), 2.0f * 2.2f * 0.5f, 1e-3f) << "half the drag's way";
    Lift();
    Frames(1);
    Input::SetKey(KeyCode::LeftArrow, true);
    Frames(6);
    Input::SetKey(KeyCode::LeftArrow, false);
    EXPECT_NEAR(HeadX(), 2.2f - 0.5f, 0.05f) << "5 units a second";
}

// A game controller steers like the keys (the stick as far as it is pushed, held to the road)
// and jumps with its South button.
TEST_F(SteeringTest, AGameControllerSteersAndJumps) {
    Input::SetGamepadAxis(0, GamepadAxis::LeftX, 0.6f);  // half way past the dead zone
    Frames(12);
    EXPECT_NEAR(HeadX(), 1.0f, 0.1f) << "5 units a second at half the stick";
    Input::SetGamepadAxis(0, GamepadAxis::LeftX, 0.0f);
    Input::SetGamepadButton(0, GamepadButton::DpadLeft, true);
    Seconds(1.0f);
    EXPECT_NEAR(HeadX(), -2.8f, 1e-4f) << "the pad's arrows all the way, to the road's edge";
    Input::SetGamepadButton(0, GamepadButton::DpadLeft, false);

    Input::SetGamepadButton(0, GamepadButton::South, true);
    Frames(1);
    EXPECT_TRUE(scene.runner->jumping);
    EXPECT_EQ(Sounds("DM-CGS-47"), 1u);
    Input::SetGamepadConnected(0, false);
}

TEST_F(SteeringTest, AJumpRisesAndLandsOnceAndIgnoresASecondJump) {
    scene.runner->Jump();
    const float total = scene.runner->jumpTotalTime;
    EXPECT_NEAR(total, 2.0f * 5.0f / 9.8f, 1e-5f);
    Seconds(0.2f);
    scene.runner->Jump();  // a kicker met mid-jump
    EXPECT_FLOAT_EQ(scene.runner->jumpTotalTime, total);
    EXPECT_EQ(Sounds("DM-CGS-47"), 1u);

    float highest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        highest = std::max(highest, scene.head->LocalPosition().y);
    }
    EXPECT_NEAR(highest, 25.0f / (2.0f * 9.8f), 0.02f);
    Frames(3);
    EXPECT_FALSE(scene.runner->jumping);
    EXPECT_NEAR(scene.head->LocalPosition().y, 0.0f, 1e-5f);
    scene.runner->Jump();
    EXPECT_EQ(Sounds("DM-CGS-47"), 2u) << "a new jump once landed";
}

// On a road that runs along the world's x the drag is read across the runner: a still finger
// holds the blob still while the camera travels, and a sideways drag steers as on any road.
class TurnedRoadTest : public RunTest {};

TEST_F(TurnedRoadTest, TheDragSteersAcrossTheRunnerWhereverTheRoadHeads) {
    RunSetup setup;
    setup.roads = {300.0f};
    setup.yaw = 90.0f;
    scene = BuildRun(setup);
    scene.run->Play();
    Seconds(1.0f);
    ASSERT_NEAR(Vector3::Dot(scene.runner->transform().Forward(), Vector3::right), 1.0f, 1e-3f);
    auto screenAt = [&](float dx) {
        const Vector3 centre(Screen::width * 0.5f, Screen::height * 0.4f, Character::TOUCH_DEPTH);
        const Vector3 world = scene.camera->ScreenToWorldPoint(centre) + scene.camera->transform().Right() * dx;
        const Vector3 screen = scene.camera->WorldToScreenPoint(world);
        return Vector2(screen.x, screen.y);
    };
    const Vector2 still = screenAt(0);
    Input::SetMousePosition(still);
    Input::SetMouseButton(0, true);
    Seconds(1.0f);
    EXPECT_NEAR(scene.head->LocalPosition().x, 0.0f, 0.05f) << "a still finger, a still blob";
    Input::SetMousePosition(screenAt(0.5f));
    Seconds(0.5f);
    EXPECT_NEAR(scene.head->LocalPosition().x, 1.1f, 0.05f);
}

TEST_F(SteeringTest, TheLandingTakesTheControlsAway) {
    scene.run->Play();
    Frames(2);
    scene.run->Land();
    const float before = HeadX();
    Input::SetKey(KeyCode::RightArrow, true);
    Seconds(0.3f);
    EXPECT_LE(std::abs(HeadX()), std::abs(before)) << "no steering while the body is brought to the middle";
}

}  // namespace
}  // namespace wob::test
