// The home screen and the flying-icons widget.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/EventManager.h"
#include "app/home/CollectAnimation.h"
#include "app/home/Pulse.h"
#include "app/home/HomeScene.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/Profile.h"
#include "progress/UserSettings.h"

namespace wob {
namespace {

// The store, content root and an empty log are in place before the engine is built. Teardown drops
// the engine first, then the input state and the store it may still have been using.
class HomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        Resources::SetRoot(WOB_CONTENT_DIR);
        Log::Clear();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        engine.reset();
        Input::Reset();
        PlayerPrefs::Use(nullptr);
    }

    static Text* Label(const char* name, Transform* parent) {
        GameObject* go = GameObject::Create(name, parent);
        RectTransform::Of(*go);
        return go->AddComponent<Text>();
    }
    // A canvas with a home screen, its two labels and one button of its own at the top left.
    HomeScene* MakeHome(bool active = true) {
        GameObject* root = GameObject::Create("Home");
        // Built while inactive, so the screen is first enabled after its labels are assigned.
        // Enabling it earlier would run it with null label pointers. With `active` false the
        // caller turns it on.
        root->SetActive(false);
        root->AddComponent<Canvas>();
        Text* level = Label("Level", &root->transform());
        Text* gems = Label("Gems", &root->transform());
        GameObject* button = GameObject::Create("Shop", &root->transform());
        RectTransform& r = RectTransform::Of(*button);
        // Anchors and pivot all at (0, 1) pin the button's top-left corner to that of the canvas,
        // and its size extends right and down from there.
        r.anchorMin = r.anchorMax = Vector2(0, 1);
        r.pivot = Vector2(0, 1);
        r.sizeDelta = Vector2(200, 200);
        button->AddComponent<Image>();
        button->AddComponent<Button>();
        auto* home = root->AddComponent<HomeScene>();
        home->levelText = level;
        home->globalGemText = gems;
        if (active) root->SetActive(true);
        return home;
    }
    // Holds the button down for one frame and releases it in the next, so the UI sees both the
    // press and the release.
    void Press(Vector2 at) {
        Input::SetMousePosition(at);
        Input::SetMouseButton(0, true);
        engine->Frame(1.0f / 60.0f);
        Input::SetMouseButton(0, false);
        engine->Frame(1.0f / 60.0f);
    }

    std::unique_ptr<Engine> engine;
};

TEST_F(HomeTest, ShowsTheLevelAndFollowsTheBalanceWhileShown) {
    Profile* profile = Profile::Instance();
    profile->SetLevel(12);
    profile->SetCoins(250);
    HomeScene* home = MakeHome();
    EXPECT_EQ(home->levelText->text, "LEVEL 12");
    EXPECT_EQ(home->globalGemText->text, "250");
    // No frame runs between the change and the check: the label has to follow within the SetCoins
    // call itself.
    profile->SetCoins(275);
    EXPECT_EQ(home->globalGemText->text, "275");
    // Hidden, it keeps what it showed last and no longer listens.
    home->gameObject().SetActive(false);
    profile->SetCoins(300);
    EXPECT_EQ(home->globalGemText->text, "275");
    // The change to 300 was missed while hidden, so enabling must read the current balance and not
    // merely start listening again.
    home->gameObject().SetActive(true);
    EXPECT_EQ(home->globalGemText->text, "300");
}

TEST_F(HomeTest, ATapCountsOnlyOutsideTheScreensOwnButtons) {
    HomeScene* home = MakeHome();
    engine->Frame(1.0f / 60.0f);
    // The button covers the top-left corner of the 540x960 window (200 canvas units, scale 0.5).
    Press(Vector2(20, 940));
    EXPECT_FALSE(home->clicked);
    // In pixels the button spans x from 0 to 100 and y from 860 to 960, counted from the bottom.
    // The first press was inside it; this one is well clear.
    Press(Vector2(270, 300));
    EXPECT_TRUE(home->clicked);
}

class CollectTest : public HomeTest {
protected:
    // The root stays inactive until amount and target are set, because the icons are made from the
    // template child when it wakes. The target lies outside the root, so it is not taken for part
    // of the effect.
    CollectAnimation* MakeEffect(int amount, Vector3 targetAt) {
        GameObject* root = GameObject::Create("Collect");
        root->SetActive(false);
        GameObject::Create("Icon", &root->transform());
        GameObject* target = GameObject::Create("Counter");
        target->transform().SetPosition(targetAt);
        auto* fx = root->AddComponent<CollectAnimation>();
        fx->amount = amount;
        fx->radius = 5.0f;
        fx->target = &target->transform();
        root->SetActive(true);
        return fx;
    }
    // Small fixed steps of 0.01 seconds. Callbacks land on a frame and the sum of steps carries
    // rounding, so the timing checks allow 0.03.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.01f) engine->Frame(0.01f);
    }
};

TEST_F(CollectTest, IconsBurstFlyInTurnAndTheWholeCompletesOnTheStatedClock) {
    CollectAnimation* fx = MakeEffect(10, Vector3(100, 0, 0));
    ASSERT_EQ(fx->icons.size(), 10u);
    // Child 0 is the template the icons are copied from. It stays hidden, as do the copies until
    // Collect is called.
    EXPECT_FALSE(fx->transform().GetChild(0)->gameObject().ActiveSelf());
    for (const auto& icon : fx->icons) EXPECT_FALSE(icon->gameObject().ActiveSelf());

    std::vector<float> steps;
    bool done = false;
    float doneAt = -1.0f;
    // 100 units at 1000 per second: a 0.1 s flight, so the completion is due at 0.1 + 0.6 + 0.5.
    fx->Collect([&] { done = true; doneAt = Time::RealtimeSinceStartup(); }, [&](float p) { steps.push_back(p); },
                1000.0f);
    const float start = Time::RealtimeSinceStartup();
    for (const auto& icon : fx->icons) EXPECT_TRUE(icon->gameObject().ActiveSelf());
    Run(1.5f);
    ASSERT_TRUE(done);
    EXPECT_NEAR(doneAt - start, 1.2f, 0.03f);
    // The last icon leaves at 0.6 + 0.72 and lands 0.1 later, after the completion.
    Run(0.5f);
    ASSERT_EQ(steps.size(), 10u);
    // Each icon reports its index divided by the count less one: of ten icons the first gives 0,
    // the second 1/9 and the last exactly 1.
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_FLOAT_EQ(steps[i], static_cast<float>(i) / 9.0f);
    for (const auto& icon : fx->icons) EXPECT_FALSE(icon->gameObject().ActiveSelf());
    EXPECT_EQ(fx->icons.back()->Position(), Vector3(100, 0, 0));
}

// Reduced motion: the same burst in the same order, every time cut to the same share, and a
// breathing prompt that stands still.
TEST_F(CollectTest, ReducedMotionPlaysTheBurstFasterAndStillsThePulse) {
    UserSettings::SetReducedMotion(true);
    CollectAnimation* fx = MakeEffect(10, Vector3(100, 0, 0));
    int steps = 0;
    float doneAt = -1.0f;
    fx->Collect([&] { doneAt = Time::RealtimeSinceStartup(); }, [&](float) { ++steps; }, 1000.0f);
    const float start = Time::RealtimeSinceStartup();
    // One second is shorter than the full 1.2, so if the times were not cut, doneAt would still be
    // -1 and the check below would fail.
    Run(1.0f);
    EXPECT_NEAR(doneAt - start, 1.2f * UserSettings::REDUCED_MOTION_SHARE, 0.03f);
    EXPECT_EQ(steps, 10);

    GameObject* prompt = GameObject::Create("Prompt");
    prompt->AddComponent<Pulse>();
    Run(0.5f);
    EXPECT_EQ(prompt->transform().LocalScale(), Vector3(1, 1, 1));
    UserSettings::SetReducedMotion(false);
    // Switching the object off and on enables the pulse afresh, now under the changed setting.
    prompt->SetActive(false);
    prompt->SetActive(true);
    Run(0.35f);
    EXPECT_GT(prompt->transform().LocalScale().x, 1.01f) << "with motion on it breathes";
}

// With a single icon the progress is 0 / (1 - 1), which in floating point is not a number. Callers
// that use the value must be ready for it. The flight is 50 / 500 = 0.1 seconds, so completion is
// again due at 1.2.
TEST_F(CollectTest, OneIconStepsWithNotANumberAndStillCompletes) {
    CollectAnimation* fx = MakeEffect(1, Vector3(0, 50, 0));
    std::vector<float> steps;
    bool done = false;
    fx->Collect([&] { done = true; }, [&](float p) { steps.push_back(p); }, 500.0f);
    Run(1.5f);
    EXPECT_TRUE(done);
    ASSERT_EQ(steps.size(), 1u);
    // Tested with isnan because such a value compares unequal even to itself.
    EXPECT_TRUE(std::isnan(steps[0]));
}

// At speed 0, distance over speed would be infinite and the icons would never land. The flight
// counts as no time instead, so completion is due at 0.6 + 0.5 = 1.1 seconds, inside the 1.2 run
// here.
TEST_F(CollectTest, AStandStillSpeedLandsAtOnceInsteadOfNever) {
    CollectAnimation* fx = MakeEffect(3, Vector3(0, 50, 0));
    int steps = 0;
    bool done = false;
    fx->Collect([&] { done = true; }, [&](float) { ++steps; }, 0.0f);
    Run(1.2f);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace wob
