// The home screen's widgets: the level bar, the gem counters and the settings panel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/SoundToggles.h"
#include "app/home/GlobalCoin.h"
#include "app/home/LevelBar.h"
#include "app/home/MenuManager.h"
#include "app/home/ProfileUI.h"
#include "engine/core/Engine.h"
#include "engine/device/Haptics.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/EventManager.h"
#include "progress/Profile.h"
#include "progress/UserSettings.h"

namespace wob {
namespace {

// Runs the home screen's widgets inside a real Engine and compares what they show with the level,
// balance or switch behind it. The fixture gives each test a new in-memory PlayerPrefs store and a
// new Engine, and frames pass only when a test calls Frames. MakeBar builds a level bar by hand,
// and Statuses turns its dots into a short string that a test can compare whole. The counter and
// level-end tests go through the shared Profile and EventManager, whose listeners answer at once,
// with no frame between. MenuTest adds a wired settings menu to the same fixture.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store goes in before the engine exists, so nothing the engine starts can read values
        // saved by an earlier test.
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        Resources::SetRoot(WOB_CONTENT_DIR);
        Log::Clear();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        // The engine goes first, so whatever it does while shutting down still finds this test's
        // store.
        engine.reset();
        PlayerPrefs::Use(nullptr);
    }
    // Each frame is 1/60 s, so Frames(30) is half a second and Frames(90) a second and a half.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60.0f);
    }

    // A bar with `dots` dots built like the layout's: to come, passed, current, number, special.
    LevelBar* MakeBar(int dots, int startAppearLevel = 1) {
        GameObject* root = GameObject::Create("LevelBar");
        // The root stays inactive until every field is set; otherwise the bar could wake with a
        // null dotGroup, fill or canvasGroup.
        root->SetActive(false);
        auto* bar = root->AddComponent<LevelBar>();
        bar->startAppearLevel = startAppearLevel;
        GameObject* group = GameObject::Create("Dots", &root->transform());
        for (int i = 0; i < dots; ++i) {
            GameObject* dot = GameObject::Create("Dot" + std::to_string(i + 1), &group->transform());
            // The order of the children matters: they are looked up by index, with the number at 3
            // and the special mark at 4.
            for (const char* child : {"ToCome", "Passed", "Current", "Number", "Special"})
                GameObject::Create(child, &dot->transform());
            dot->transform().GetChild(3)->gameObject().AddComponent<Text>();
        }
        GameObject* groupObject = GameObject::Create("Group", &root->transform());
        bar->canvasGroup = groupObject->AddComponent<CanvasGroup>();
        // Starts hidden, so the level-end test can tell that the event made it appear.
        groupObject->SetActive(false);
        bar->dotGroup = group;
        bar->fill = GameObject::Create("Fill", &root->transform())->AddComponent<Image>();
        root->SetActive(true);
        return bar;
    }
    // Goes through dotGroup, so neither this nor Statuses can be called once a test has set that
    // field to null.
    static GameObject& Dot(LevelBar* bar, int i) { return bar->dotGroup->transform().GetChild(i)->gameObject(); }
    // Reads the child's own flag, not whether its parents are active, so the dots can be checked
    // while the whole bar is hidden.
    static bool Shows(GameObject& dot, int child) { return dot.transform().GetChild(child)->gameObject().ActiveSelf(); }
    static std::string Number(GameObject& dot) {
        return dot.transform().GetChild(3)->gameObject().GetComponent<Text>()->text;
    }
    // "p", "c" or "t" per dot (passed, current, to come), "*" after a special one.
    static std::string Statuses(LevelBar* bar) {
        std::string out;
        for (int i = 0; i < bar->dotGroup->transform().ChildCount(); ++i) {
            GameObject& dot = Dot(bar, i);
            // Passed wins over current, and a dot showing neither counts as to come. Level 7 on
            // five dots reads "pcttt*": 6 passed, 7 current, 8 to 10 to come, the last one
            // special.
            out += Shows(dot, LevelBar::PASSED) ? "p" : Shows(dot, LevelBar::CURRENT) ? "c" : "t";
            // A special dot must show its mark in place of its number; with both visible it gets
            // no star.
            if (Shows(dot, 4) && !Shows(dot, 3)) out += "*";
        }
        return out;
    }

    std::unique_ptr<Engine> engine;
};

TEST_F(WidgetTest, LevelBarLaysOutTheChapterOfTheLevel) {
    struct Case {
        int level;
        std::string first, statuses;
        float fill;
    };
    // Five dots make chapters of five levels. Level 7 lies in 6 to 10, so the first dot reads 6,
    // and one of the four steps between dots is done: 1/4 = 0.25. Level 5 fills its chapter to 1
    // and level 6 starts the next at 0. Levels 0 and -4 look the same as level 1.
    const std::vector<Case> cases = {
        {7, "6", "pcttt*", 0.25f},  {1, "1", "ctttt*", 0.0f},  {5, "1", "ppppc*", 1.0f},
        {6, "6", "ctttt*", 0.0f},   {0, "1", "ctttt*", 0.0f},  {-4, "1", "ctttt*", 0.0f},
        {10, "6", "ppppc*", 1.0f},
    };
    LevelBar* bar = MakeBar(5);
    // One bar serves all the cases, so each Init must also undo the layout before it: going from
    // level 7 to 1 turns the first dot from passed back to current.
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        bar->Init(c.level);
        EXPECT_EQ(Number(Dot(bar, 0)), c.first);
        EXPECT_EQ(Statuses(bar), c.statuses);
        EXPECT_FLOAT_EQ(bar->fill->fillAmount, c.fill);
        EXPECT_TRUE(bar->gameObject().ActiveSelf());
    }
    // These hold for the last case, level 10. Chapters count from 0, so levels 6 to 10 are chapter
    // 1.
    EXPECT_EQ(bar->chapterIndex, 1);
    EXPECT_EQ(bar->dotAmount, 5);
}

TEST_F(WidgetTest, LevelBarHiddenBelowItsFirstLevelStillLaysOut) {
    LevelBar* bar = MakeBar(5, 3);
    // Below startAppearLevel the bar hides itself but still sets its dots. The limit is inclusive:
    // with 3 given, level 2 hides the bar and level 3 shows it.
    bar->Init(2);
    EXPECT_FALSE(bar->gameObject().ActiveSelf());
    EXPECT_EQ(Statuses(bar), "pcttt*");
    bar->Init(3);
    EXPECT_TRUE(bar->gameObject().ActiveSelf());
}

TEST_F(WidgetTest, LevelBarWithoutDotsOrWithOneSaysSoAndNeverDividesByZero) {
    LevelBar* bar = MakeBar(1);
    // With one dot there are no steps between first and last, so the fill has nothing to divide by
    // and must be 0. Each level is then a chapter of its own, and the dot reads 4.
    bar->Init(4);
    EXPECT_EQ(bar->fill->fillAmount, 0.0f);
    EXPECT_EQ(Number(Dot(bar, 0)), "4");
    EXPECT_EQ(LevelBar::FillFor(3, 0), 0.0f);

    // Init must log the missing group and return instead of reaching through the null pointer.
    bar->dotGroup = nullptr;
    bar->Init(2);
    EXPECT_TRUE(Log::Contains("Error: dotGroup is null!"));
}

TEST_F(WidgetTest, LevelBarTakesTheProfilesLevelAndPulsesTheCurrentDotAtTheLevelsEnd) {
    // The level is set before the bar exists and Init isn't called here: the bar has to fetch 3
    // from the profile by itself by the end of its first frame.
    Profile::Instance()->SetLevel(3);
    LevelBar* bar = MakeBar(5);
    Frames(1);
    EXPECT_EQ(Statuses(bar), "ppctt*");
    EXPECT_FALSE(bar->canvasGroup->gameObject().ActiveSelf());

    EventManager::Instance()->PostNotification(GameEvent::OnLevelEnd, nullptr, 3);
    EXPECT_TRUE(bar->canvasGroup->gameObject().ActiveSelf()) << "shown at the level's end";
    // The event takes effect at once: the dot of level 3, index 2, already has the pulse's
    // starting scale before a frame has run.
    EXPECT_NEAR(Dot(bar, 2).transform().LocalScale().x, LevelBar::PULSE_FROM, 1e-5f);
    Frames(30);
    EXPECT_EQ(Statuses(bar), "ppctt*") << "the pulse waits a second";
    // With the 30 frames before, this makes 1.5 s: the one-second wait, then enough time for the
    // pulse to finish and turn the dot to passed.
    Frames(60);
    EXPECT_NEAR(Dot(bar, 2).transform().LocalScale().x, LevelBar::PULSE_TO, 1e-5f);
    EXPECT_EQ(Statuses(bar), "ppptt*") << "the level just ended is passed";

    // Disabled, it hears no more level ends.
    bar->SetEnabled(false);
    // A direct Init still works on a disabled bar. The 90 frames below are as long as the pulse
    // needed above, so a bar that still listened would show the fourth dot as passed.
    bar->Init(4);
    EventManager::Instance()->PostNotification(GameEvent::OnLevelEnd, nullptr, 4);
    Frames(90);
    EXPECT_EQ(Statuses(bar), "pppct*");
}

// A gem counter and a profile panel side by side, as the home screen's settings card has them.
TEST_F(WidgetTest, CountersFollowTheBalanceAndAProfilePanelLeavingTakesOnlyItsOwnListener) {
    Profile* profile = Profile::Instance();
    profile->SetCoins(40);
    auto* counter = GameObject::Create("Counter")->AddComponent<GlobalCoin>();
    // The object is active from the start, so the counter is switched off until it has a text to
    // write to; enabling it then triggers the first refresh.
    counter->SetEnabled(false);
    counter->coinText = GameObject::Create("Count")->AddComponent<Text>();
    counter->SetEnabled(true);
    EXPECT_EQ(counter->coinText->text, "40") << "shows the balance as soon as it is enabled";

    auto* panel = GameObject::Create("Panel")->AddComponent<ProfileUI>();
    panel->coinText = GameObject::Create("PanelCount")->AddComponent<Text>();
    panel->OnShow();
    EXPECT_EQ(panel->coinText->text, "40") << "OnShow refreshes every counter";

    // Both texts change with no frame between, so SetCoins notifies its listeners before it
    // returns.
    profile->SetCoins(55);
    EXPECT_EQ(counter->coinText->text, "55");
    EXPECT_EQ(panel->coinText->text, "55");

    // The balance stays at 55. The counter takes 80 from the event, while the panel doesn't react
    // to previews.
    EventManager::Instance()->PostNotification(GameEvent::OnPreviewCoin, nullptr, 80);
    EXPECT_EQ(counter->coinText->text, "80") << "a preview shows the number it carries";
    EXPECT_EQ(panel->coinText->text, "55");

    panel->SetEnabled(false);
    // Both widgets listen for the same change, so the panel must remove its own listener and not
    // all those of the event. The real balance also replaces the counter's preview of 80.
    profile->SetCoins(60);
    EXPECT_EQ(counter->coinText->text, "60") << "the panel's leaving leaves the counter listening";
    EXPECT_EQ(panel->coinText->text, "55");

    counter->SetEnabled(false);
    profile->SetCoins(70);
    EXPECT_EQ(counter->coinText->text, "60") << "while disabled it shows what it showed last";
}

// Adds a settings menu to the widget fixture, with real sprites loaded from the content folder.
class MenuTest : public WidgetTest {
protected:
    // Builds the menu under an inactive root and activates it last, so it wakes with all its
    // images and sprites in place.
    MenuManager* MakeMenu() {
        GameObject* root = GameObject::Create("Home");
        root->SetActive(false);
        auto* menu = root->AddComponent<MenuManager>();
        menu->PanelSettings = GameObject::Create("PanelSettings", &root->transform());
        // Slot 0 shows the music switch and slot 1 the sound switch.
        for (int i = 0; i < 2; ++i)
            menu->musicSFX.emplace_back(GameObject::Create("Toggle", &root->transform())->AddComponent<Image>());
        // The sprites lie in pairs, on before off: slot 0 uses 0 and 1, slot 1 uses 2 and 3.
        // Changing this order swaps the pictures.
        for (const char* name : {"MusicOn", "MusicOff", "SoundOn", "SoundOff"})
            menu->sfxMusic.push_back(Resources::Load<Sprite>(std::string("UI/") + name));
        menu->vibrateImage = GameObject::Create("Vibrate", &root->transform())->AddComponent<Image>();
        for (const char* name : {"VibrateOn", "VibrateOff"})
            menu->vibratePictures.push_back(Resources::Load<Sprite>(std::string("UI/") + name));
        root->SetActive(true);
        return menu;
    }
};

TEST_F(MenuTest, TogglesStartOnAndTheFirstPressTurnsThemOff) {
    MenuManager* menu = MakeMenu();
    Frames(1);
    // Without this check, sprites that failed to load would make the comparisons below pass as
    // null equal to null.
    for (const auto& picture : menu->sfxMusic) ASSERT_NE(picture, nullptr);
    EXPECT_EQ(menu->musicSFX[0]->sprite, menu->sfxMusic[0]) << "a new profile hears the music";
    EXPECT_EQ(menu->musicSFX[1]->sprite, menu->sfxMusic[2]);
    EXPECT_EQ(menu->vibrateImage->sprite, menu->vibratePictures[0]);

    menu->ToggleMusic();
    // The default of -1 tells a stored 0 from a key that was not written at all.
    EXPECT_EQ(PlayerPrefs::GetInt(SoundToggles::MUSIC_KEY, -1), 0);
    EXPECT_EQ(menu->musicSFX[0]->sprite, menu->sfxMusic[1]);
    menu->ToggleSound();
    EXPECT_EQ(PlayerPrefs::GetInt(SoundToggles::SOUND_KEY, -1), 0);
    EXPECT_EQ(menu->musicSFX[1]->sprite, menu->sfxMusic[3]);
    menu->ToggleMusic();
    EXPECT_EQ(PlayerPrefs::GetInt(SoundToggles::MUSIC_KEY, -1), 1);
    EXPECT_EQ(menu->musicSFX[0]->sprite, menu->sfxMusic[0]);

    menu->panelSettingShow(true);
    EXPECT_TRUE(menu->PanelSettings->ActiveSelf());
    menu->panelSettingShow(false);
    EXPECT_FALSE(menu->PanelSettings->ActiveSelf());
}

TEST_F(MenuTest, VibrationSwitchGatesEveryHapticPulse) {
    MenuManager* menu = MakeMenu();
    RecordingHaptics& felt = *engine->Service<Haptics>().Recorder();
    // The setting must change before the switch gives its own pulse, so that turning it off is
    // silent.
    menu->ToggleVibrate();
    EXPECT_FALSE(UserSettings::VibrateOn());
    EXPECT_EQ(menu->vibrateImage->sprite, menu->vibratePictures[1]);
    Haptics::Failure();
    EXPECT_TRUE(felt.played.empty()) << "switched off: no pulse, not even the switch's own";

    menu->ToggleVibrate();
    EXPECT_TRUE(UserSettings::VibrateOn());
    Haptics::Light();
    // Turning vibration on plays Selection by itself; Light then follows, so the order of the two
    // matters.
    EXPECT_EQ(felt.played, (std::vector<HapticKind>{HapticKind::Selection, HapticKind::Light}));
}

}  // namespace
}  // namespace wob
