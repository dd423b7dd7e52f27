// The debug overlay and the small scene behaviours.
#include <gtest/gtest.h>

#include <memory>

#include "app/dressing/AntiDoubleClick.h"
#include "app/dressing/GameDebug.h"
#include "app/dressing/SceneBehaviours.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/device/DebugUi.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "foundation/EventManager.h"
#include "progress/Profile.h"

namespace wob {
namespace {

// A sixtieth of a second is 16.67 ms, shown as 16.7. A zero frame time has no rate to divide out,
// so it must read 0 fps.
TEST(GameDebugLabel, ReadsTheFrameTimeAndTheRateAndZeroWithoutAFrame) {
    EXPECT_EQ(GameDebug::FrameLabel(1.0f / 60.0f), "16.7 ms (60 fps)");
    EXPECT_EQ(GameDebug::FrameLabel(0.05f), "50.0 ms (20 fps)");
    EXPECT_EQ(GameDebug::FrameLabel(0.0f), "0.0 ms (0 fps)");
}

class DebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The memory store goes in before the engine exists and is taken away only after the
        // engine is gone, so anything saved while starting or shutting down stays in memory.
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        Log::Clear();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        engine.reset();
        PlayerPrefs::Use(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60.0f);
    }
    DebugUi& Overlay() { return engine->Service<DebugUi>(); }
    std::unique_ptr<Engine> engine;
};

TEST_F(DebugTest, HiddenOverlayDrawsNothingAndShownOneHasTheLabelAndTheButtons) {
    auto* overlay = GameObject::Create("Debug")->AddComponent<GameDebug>();
    // The debug flag has not been touched here, so these frames also check that the overlay is off
    // by default.
    Frames(3);
    EXPECT_TRUE(Overlay().LastFrame().empty());

    overlay->debug = true;
    // Seeded with the same step as the next frame, so the label's text, by which Find looks it up,
    // is known exactly.
    overlay->deltaTime = 1.0f / 60.0f;
    engine->Frame(1.0f / 60.0f);
    const DebugUiCall* label = Overlay().Find("16.7 ms (60 fps)");
    ASSERT_NE(label, nullptr);
    // Two hundredths of the screen height in whole numbers, rounded down: a height of 960 gives
    // 1920 / 100 = 19. The same expression order is needed to match the style's integer font size.
    const int h = (2 * DebugUi::ScreenHeight()) / 100;
    EXPECT_EQ(label->style.fontSize, h);
    EXPECT_EQ(label->rect.height, static_cast<float>(h));
    EXPECT_EQ(label->style.textColor, Color(0, 0, 0.5f, 1));
    const DebugUiCall* next = Overlay().Find("Next");
    const DebugUiCall* prev = Overlay().Find("Prev");
    ASSERT_NE(next, nullptr);
    ASSERT_NE(prev, nullptr);
    EXPECT_EQ(next->rect.x, DebugUi::ScreenWidth() - 150.0f);
    EXPECT_EQ(next->rect.y, DebugUi::ScreenHeight() - 70.0f);
    EXPECT_EQ(prev->rect.x, 0.0f);
    EXPECT_EQ(DebugUi::ButtonFontSize(), GameDebug::BUTTON_FONT_SIZE);
}

TEST_F(DebugTest, NextAndPrevStepTheLevelAndPrevStopsAtTheFirst) {
    // Set before the component is added, so that the new overlay comes up already shown.
    GameDebug::ShowAtStart(true);
    // Kept across the run's reloads, as on the boot object.
    GameObject* keeper = GameObject::Create("GameManager");
    Object::DontDestroyOnLoad(keeper);
    keeper->AddComponent<GameDebug>();
    Profile* profile = Profile::Instance();
    profile->SetLevel(2);
    Frames(1);
    // The press takes effect in the frame that follows, when the overlay draws its buttons, so
    // each Press here is paired with one frame.
    Overlay().Press("Next");
    Frames(1);
    EXPECT_EQ(profile->Level(), 3);
    // More presses than there are levels to go back: from 3 the level goes 2, 1, 1, 1.
    for (int i = 0; i < 4; ++i) {
        Overlay().Press("Prev");
        Frames(1);
    }
    EXPECT_EQ(profile->Level(), 1) << "never below the first level";
}

TEST_F(DebugTest, AGuardedControlComesBackAfterItsTimeEvenWhilePaused) {
    GameObject* control = GameObject::Create("Button");
    auto* graphic = control->AddComponent<Image>();
    auto* guard = control->AddComponent<AntiDoubleClick>();
    // The test never assigns hitGraphic. The guard picks up the Image on its own object, which is
    // why the Image is added first.
    EXPECT_EQ(guard->hitGraphic.Get(), graphic);
    PointerEventData click;
    guard->OnPointerClick(click);
    EXPECT_FALSE(graphic->raycastTarget) << "a second click within the second is not received";
    Time::SetTimeScale(0.0f);
    // 30 frames of a sixtieth are half a second, still inside the guard's time. The 35 that follow
    // make 65 frames, about 1.08 seconds, just past it.
    Frames(30);
    EXPECT_FALSE(graphic->raycastTarget);
    Frames(35);
    EXPECT_TRUE(graphic->raycastTarget) << "the guard counts real time, so a pause does not hold it";
    Time::SetTimeScale(1.0f);
}

// Both objects stand at the origin, where there is no direction from one to the other. The sign
// must therefore copy the camera's rotation rather than turn towards its position. The camera is
// found by its tag, so the tag is set before the frame runs.
TEST_F(DebugTest, BillboardFacesTheWayTheMainCameraFacesAndDepthIsAskedFor) {
    GameObject* eye = GameObject::Create("Main Camera");
    auto* camera = eye->AddComponent<Camera>();
    eye->SetTag("MainCamera");
    eye->transform().SetRotation(Quaternion::Euler(10, 40, 0));
    eye->AddComponent<EnableDepth>();
    auto* sign = GameObject::Create("Sign")->AddComponent<BillboardObject>();
    Frames(1);
    EXPECT_EQ(sign->transform().Rotation(), eye->transform().Rotation());
    EXPECT_EQ(camera->depthTextureMode, DepthTextureMode::Depth);
}

}  // namespace
}  // namespace wob
