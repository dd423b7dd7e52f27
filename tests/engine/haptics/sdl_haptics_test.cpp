/*
 * Runs the SDL haptics output against a virtual controller whose rumble callback writes into a
 * shared list. A haptic request travels from the static Haptics call through the installed
 * SdlHaptics into SDL and arrives in RecordRumble, so Motors() shows what a real pad would have
 * been told. Controllers are found either at Install or later through HandleEvent. SDL must be up
 * before a pad is attached.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <utility>
#include <vector>

#include "engine/backend/sdl/SdlHaptics.h"
#include "engine/core/Engine.h"
#include "engine/device/Haptics.h"

namespace wob {
namespace {

// What the motors of a (virtual) controller were told, in order.
std::vector<std::pair<Uint16, Uint16>>& Motors() {
    // Static because the SDL callback and the tests share it; it outlives a single test, so SetUp
    // clears it.
    static std::vector<std::pair<Uint16, Uint16>> motors;
    return motors;
}

int SDLCALL RecordRumble(void*, Uint16 low, Uint16 high) {
    Motors().emplace_back(low, high);
    // Zero tells SDL that the rumble succeeded.
    return 0;
}

int AttachVirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // The type, with the full set of axes and buttons, lets SDL open the pad as a game controller
    // and not just as a plain joystick.
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Wobbleway test pad";
    desc.Rumble = RecordRumble;
    return SDL_JoystickAttachVirtualEx(&desc);
}

class SdlHapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hint has to be set before SDL_Init, which is when the joystick drivers start.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");  // only our virtual pad, never the host's devices
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        Motors().clear();
    }
    void TearDown() override { SDL_Quit(); }
    Engine engine;
};

TEST_F(SdlHapticsTest, RumblesAConnectedControllerWithAPatternPerKind) {
    // Attached before Install, so the controller must be found without a device event being
    // handled.
    int pad = AttachVirtualPad();
    ASSERT_GE(pad, 0) << SDL_GetError();
    SdlHaptics::Install(engine);
    Haptics& haptics = engine.Service<Haptics>();
    auto* sdl = dynamic_cast<SdlHaptics*>(&haptics.Output());
    ASSERT_NE(sdl, nullptr);
    ASSERT_TRUE(sdl->HasController());

    Haptics::Light();
    Haptics::Failure();
    ASSERT_EQ(Motors().size(), 2u);
    const auto light = SdlHaptics::PatternFor(HapticKind::Light);
    const auto failure = SdlHaptics::PatternFor(HapticKind::Failure);
    EXPECT_EQ(Motors()[0], std::make_pair(light.low, light.high));
    EXPECT_EQ(Motors()[1], std::make_pair(failure.low, failure.high));
    // A loss must feel heavier and longer than a lost arm.
    EXPECT_GT(failure.low, light.low);
    EXPECT_GT(failure.milliseconds, light.milliseconds);

    // Uninstalling puts the recorder back, and it happens before TearDown shuts SDL down.
    SdlHaptics::Uninstall(engine);
    EXPECT_NE(haptics.Recorder(), nullptr);
    SDL_JoystickDetachVirtual(pad);
}

TEST_F(SdlHapticsTest, NoControllerMeansNothingAndAPlugInIsPickedUp) {
    SdlHaptics::Install(engine);
    auto* sdl = dynamic_cast<SdlHaptics*>(&engine.Service<Haptics>().Output());
    ASSERT_NE(sdl, nullptr);
    EXPECT_FALSE(sdl->HasController());
    Haptics::Success();  // nowhere to go, and no crash
    EXPECT_TRUE(Motors().empty());

    int pad = AttachVirtualPad();
    ASSERT_GE(pad, 0) << SDL_GetError();
    SDL_Event ev;
    bool added = false;
    while (SDL_PollEvent(&ev)) {
        added |= ev.type == SDL_CONTROLLERDEVICEADDED;
        SdlHaptics::HandleEvent(engine, ev);
    }
    ASSERT_TRUE(added);
    EXPECT_TRUE(sdl->HasController());
    Haptics::Selection();
    EXPECT_EQ(Motors().size(), 1u);

    // Detaching only queues the removal; the output lets go of the controller once the events have
    // been handed to it.
    SDL_JoystickDetachVirtual(pad);
    while (SDL_PollEvent(&ev)) SdlHaptics::HandleEvent(engine, ev);
    EXPECT_FALSE(sdl->HasController());
    SdlHaptics::Uninstall(engine);
}

}  // namespace
}  // namespace wob
