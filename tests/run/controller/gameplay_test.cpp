/*
 * Plays runs of the controller in a scene that BuildRun makes and checks what they leave behind:
 * the state, the profile, the speed, the fog, the sounds and the widgets. A test sets the profile,
 * the templates and any stale globals before BuildRun, because set-up reads or resets them at
 * once. It then calls Play, Win, Lose or Land by hand and moves time on with Frames and Seconds,
 * since movement, fades, timed effects and loaded screens need frames to show. The reward and the
 * arrow's position are checked as plain functions without a scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RunSceneFixture.h"
#include "foundation/EventManager.h"
#include "blob/pickups/BonusCoinElement.h"
#include "blob/pickups/CoinElement.h"
#include "engine/render/Renderer.h"
#include "engine/math/Mathf.h"
#include "run/GameConstanst.h"
#include "run/track/LevelPart.h"

namespace wob::test {
namespace {

class GameplayTest : public RunTest {};

// The profile's level, the fog and the bonus factor are given odd values before the scene is
// built, so the checks below show that set-up itself read or replaced them.
TEST_F(GameplayTest, InitSetsUpTheRunAndOpensTheHomeScreen) {
    Profile::Instance()->data.level = 7;
    RenderSettings::fogStartDistance = 10.0f;
    RenderSettings::fogEndDistance = 20.0f;
    BonusCoinElement::XCount = 4;
    scene = BuildRun();
    Gameplay* run = scene.run;

    EXPECT_EQ(Gameplay::Instance(), run);
    EXPECT_TRUE(StateIs(GameState::Init));
    ASSERT_NE(run->GetLevel(), nullptr);
    EXPECT_EQ(run->GetLevel()->transform().Parent(), &run->transform()) << "the level copy sits below the controller";
    EXPECT_NE(run->GetLevel()->gameObject().Name(), "Level") << "a copy, not the pattern";
    EXPECT_EQ(run->GetLevel()->host, run);
    // Placed 6 units into the first road, which runs along +z from the origin.
    EXPECT_NEAR(scene.runner->transform().Position().z, GameConstanst::StartPosition, 0.05f);
    // The speed is in force already in Init, although the runner stands still until Play.
    EXPECT_FLOAT_EQ(run->Speed(), 10.0f);
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, GameConstanst::FogStartDistanceFar);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, GameConstanst::FogEndDistanceFar);
    EXPECT_EQ(BonusCoinElement::XCount, 1);
    EXPECT_EQ(run->EarnedGem, 0);
    EXPECT_FALSE(run->Finished);
    EXPECT_EQ(scene.levelText->text, "7");
    EXPECT_FALSE(scene.bar->ActiveSelf());
    EXPECT_FALSE(scene.stage->gameObject().ActiveSelf());
    // The radius comes off the width so that the blob's side, not its centre, stops at the road's
    // edge. This is the 3 - 0.2 = 2.8 to which steering is held.
    EXPECT_FLOAT_EQ(scene.runner->roadWith, LevelPart::WIDTH - Character::RADIUS);
    // The camera jumped straight to its chase pose.
    EXPECT_EQ(scene.camera->transform().Position(), scene.anchor->Position());
    // The home screen is looked for after a frame, not straight after set-up.
    Frames(1);
    EXPECT_TRUE(Loaded("Home"));
}

TEST_F(GameplayTest, PlayRunsTheRunUntilItIsLostAndThenNothingEndsItAgain) {
    scene = BuildRun();
    Gameplay* run = scene.run;
    Frames(1);
    const float before = scene.runner->transform().Position().z;
    // Half a second of frames at 60 a second. At speed 10 a runner that moved would be about 5
    // units further on.
    Frames(30);
    EXPECT_NEAR(scene.runner->transform().Position().z, before, 1e-4f) << "no running before the start";

    run->Play();
    EXPECT_TRUE(StateIs(GameState::Play));
    EXPECT_TRUE(run->IsPlaying());
    EXPECT_TRUE(scene.buttonPause->ActiveSelf());
    EXPECT_TRUE(scene.bar->ActiveSelf());
    EXPECT_STREQ(scene.blob->Animator()->CurrentTrigger(), "run");
    Frames(60);
    EXPECT_FALSE(Loaded("Home"));
    // Sixty frames make one second, so 10 units. The margin of 0.3 allows for one frame more or
    // less, which is 10 / 60 = 0.17 units.
    EXPECT_NEAR(scene.runner->transform().Position().z, before + 10.0f, 0.3f) << "one second at speed 10";
    EXPECT_GT(scene.arrow->anchoredPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(scene.arrow->anchoredPosition.y, 12.0f) << "the arrow keeps its height";

    run->Play();  // a second start does nothing
    EXPECT_TRUE(StateIs(GameState::Play));

    // Kept from before the loss: neither Lose nor the late Win below may raise the level.
    const int level = Profile::Instance()->Level();
    run->Lose();
    EXPECT_TRUE(StateIs(GameState::Lose));
    EXPECT_FALSE(scene.buttonPause->ActiveSelf());
    EXPECT_TRUE(scene.bar->ActiveSelf()) << "a lost run keeps its progress bar";
    EXPECT_STREQ(scene.blob->Animator()->CurrentTrigger(), "dead");
    EXPECT_EQ(Sounds("DM-CGS-44"), 1u);
    EXPECT_EQ(Buzzes(HapticKind::Failure), 1u);
    Frames(1);
    EXPECT_TRUE(Loaded("Result"));

    run->Win();  // a landing finishing after the loss, say
    run->Lose();
    EXPECT_TRUE(StateIs(GameState::Lose));
    // The first ending stands. A Win let through here would show as a higher level and a success
    // buzz, and a second Lose as a second sound.
    EXPECT_EQ(Profile::Instance()->Level(), level);
    EXPECT_EQ(Buzzes(HapticKind::Success), 0u);
    EXPECT_EQ(Sounds("DM-CGS-44"), 1u);
}

// The reward is the size times 100 on top of what the run has collected: 1.2 pays 120, which with
// the 6 already earned makes 126.
TEST_F(GameplayTest, AWinRaisesTheLevelPaysForTheSizeAndFadesTheFog) {
    Profile::Instance()->data.level = 3;
    scene = BuildRun();
    Gameplay* run = scene.run;
    run->Play();
    Frames(1);
    run->EarnedGem = 6;
    scene.blob->currentSize = 1.2f;
    // The fog is brought nearer by hand, so the fade after the win has a way to go and can be
    // caught in the middle.
    RenderSettings::fogStartDistance = 20.0f;
    RenderSettings::fogEndDistance = 40.0f;
    run->Win();
    EXPECT_TRUE(StateIs(GameState::Win));
    EXPECT_EQ(run->EarnedGem, 6 + 120);
    EXPECT_EQ(Profile::Instance()->Level(), 4);
    EXPECT_FALSE(scene.buttonPause->ActiveSelf());
    EXPECT_FALSE(scene.bar->ActiveSelf());
    EXPECT_EQ(Buzzes(HapticKind::Success), 1u);
    // Each step of the fade pulls the fog in force a share of the way: it starts gently.
    Frames(3);
    EXPECT_TRUE(Loaded("Result"));
    EXPECT_GT(RenderSettings::fogStartDistance, 20.0f);
    EXPECT_LT(RenderSettings::fogStartDistance, 40.0f);
    // A fade that covers a share of the remaining way slows down as it nears its goal, so it gets
    // ample time and is compared with a small margin.
    Seconds(6.0f);
    EXPECT_NEAR(RenderSettings::fogStartDistance, GameConstanst::FogStartDistanceFar, 1e-3f);
    EXPECT_NEAR(RenderSettings::fogEndDistance, GameConstanst::FogEndDistanceFar, 1e-3f);

    // A second reward would make 246 gems and level 5.
    run->Win();
    EXPECT_EQ(Profile::Instance()->Level(), 4) << "a run is won once";
    EXPECT_EQ(run->EarnedGem, 126);
}

// Hears what the run tells the screens' widgets, in order.
class RunNews : public Component {
    WOB_COMPONENT(RunNews)
public:
    // Has to be called before the run is built, because the warm-up event goes out during set-up
    // and would be missed by a later listener.
    void Listen() {
        for (GameEvent e : {GameEvent::OnLevelWarmup, GameEvent::OnLevelStart, GameEvent::OnLevelEnd,
                            GameEvent::OnPreviewCoin})
            EventManager::Instance()->AddListener(e, OnEvent(this, &RunNews::Hear));
    }
    // Notes an event as its number in the enum, a colon and its value, so that one comparison of
    // the list checks kinds, values and order together.
    void Hear(GameEvent e, Component*, const std::any& param) {
        // The pointer form of any_cast gives null for another type instead of throwing, so an
        // event that carries no int is noted with a question mark and shows up in the comparison.
        const int* value = std::any_cast<int>(&param);
        heard.push_back(std::to_string(static_cast<int>(e)) + ":" + (value ? std::to_string(*value) : "?"));
    }
    std::vector<std::string> heard;
};

// Previews carry the stored coins plus the run's gems: 100 + 7 = 107 after the pickup, then 100 +
// 7 + 100 = 207 once the win has paid for size 1.
TEST_F(GameplayTest, TheRunTellsTheWidgetsItsLevelAndTheGemsItIsHeadingFor) {
    Profile::Instance()->data.level = 4;
    Profile::Instance()->SetCoins(100);
    auto* news = GameObject::Create("News")->AddComponent<RunNews>();
    news->Listen();
    scene = BuildRun();
    Gameplay* run = scene.run;
    EXPECT_EQ(news->heard, std::vector<std::string>{"2:4"}) << "warm-up as the run is set up";
    run->Play();
    Frames(1);
    run->EarnedGem = 7;
    // Two frames with the same 7 gems must give one preview, so the second frame proves that an
    // unchanged count is not sent again.
    Frames(1);
    Frames(1);
    scene.blob->currentSize = 1.0f;
    // No frame runs between the win and the check of the list, so the last preview and the end of
    // the level have to be sent from within Win, in that order.
    run->Win();
    // Start, one preview per change of the run's gems, and the end of level 4 (not 5, which
    // the win has moved the profile on to).
    EXPECT_EQ(news->heard, (std::vector<std::string>{"2:4", "3:4", "5:107", "5:207", "4:4"}));
    EXPECT_EQ(Profile::Instance()->Level(), 5);
}

// A half goes to the even neighbour: 62.5 becomes 62 and 63.5 becomes 64. Rounding halves up would
// give 63 for the first, and cutting off the fraction would give 63 for the second.
TEST(GameplayRules, WinGemsRoundHalvesToEven) {
    struct Case {
        float size;
        int gems;
    };
    // 0.625 gives 62.5 and 0.635 gives 63.5 in single precision, as the reward is counted.
    for (Case c : {Case{0.5f, 50}, Case{0.625f, 62}, Case{0.635f, 64}, Case{1.0f, 100}, Case{0.0f, 0},
                   Case{1.2f, 120}}) {
        EXPECT_EQ(Gameplay::WinGems(c.size), c.gems) << "size " << c.size;
    }
}

// The arrow's place is the travelled share of a bar 610 long, so 50 of 100 gives 305.
TEST(GameplayRules, ProgressArrowStaysOnTheBar) {
    struct Case {
        float travelled, length, x;
    };
    // The other cases are the edges: too far stays at 610, a negative way stays at 0, and a length
    // of zero counts as a full bar instead of dividing by zero.
    for (Case c : {Case{0, 100, 0}, Case{50, 100, 305}, Case{100, 100, 610}, Case{250, 100, 610},
                   Case{-5, 100, 0}, Case{10, 0, 610}, Case{1e9f, 100, 610}}) {
        EXPECT_FLOAT_EQ(Gameplay::ProgressArrowX(c.travelled, c.length), c.x)
            << c.travelled << " of " << c.length;
    }
}

// The run starts 6 units into 60 units of road, so at speed 10 it ends after about 5.4 seconds.
// The 8 seconds of frames cover the win, and the limits are still checked after it.
TEST_F(GameplayTest, ProgressArrowNeverPassesTheEndOfTheBar) {
    scene = BuildRun(RunSetup{{30.0f, 30.0f}, 10.0f});
    scene.run->Play();
    float highest = 0.0f;
    for (int i = 0; i < 60 * 8; ++i) {
        Frames(1);
        highest = std::max(highest, scene.arrow->anchoredPosition.x);
        ASSERT_LE(scene.arrow->anchoredPosition.x, Gameplay::PROGRESS_BAR_LENGTH);
        ASSERT_GE(scene.arrow->anchoredPosition.x, 0.0f);
    }
    EXPECT_TRUE(StateIs(GameState::Win)) << "the end of the last road without a finish stretch wins";
    // Without this the limits above would also hold for an arrow that never moved.
    EXPECT_GT(highest, 600.0f);
}

// The boost takes the speed from 10 to 17. Five seconds at that speed need some 85 units, so the
// road of 400 cannot end first.
TEST_F(GameplayTest, ASpeedBoostHoldsForFiveSecondsOfGameTime) {
    scene = BuildRun(RunSetup{{400.0f}, 10.0f});
    Gameplay* run = scene.run;
    run->Play();
    run->SpeedUp();
    EXPECT_FLOAT_EQ(run->Speed(), 17.0f);
    EXPECT_EQ(Sounds("DM-CGS-15"), 1u);
    Seconds(2.0f);
    // Paused time does not count towards the boost.
    Time::SetTimeScale(0.0f);
    // These three seconds pass at time scale 0. Counted in real time the boost would be over by
    // the next check.
    Seconds(3.0f);
    Time::SetTimeScale(1.0f);
    // Game time now stands at 2 + 2.9 = 4.9 seconds, just short of the end. The 0.2 seconds
    // further down take it to 5.1, just past it.
    Seconds(2.9f);
    EXPECT_FLOAT_EQ(run->Speed(), 17.0f);
    // The speed it falls back to is the part's at that moment.
    run->GetLevel()->CurrentPart()->speed = 12.0f;
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(run->Speed(), 12.0f);
}

// A second slow-down while the first is running must neither lower the speed below 8 nor start the
// time again.
TEST_F(GameplayTest, SlowDownsNeverStack) {
    scene = BuildRun(RunSetup{{400.0f}, 10.0f});
    Gameplay* run = scene.run;
    run->Play();
    run->SpeedDown();
    EXPECT_FLOAT_EQ(run->Speed(), 8.0f);
    const RoutineHandle first = run->speedDownRoutine;
    run->SpeedDown();  // already at the target
    // The same handle means that the first routine is still the one running and was not replaced
    // by a new one.
    EXPECT_EQ(run->speedDownRoutine, first);
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(run->Speed(), 10.0f);
}

// An open pause holds the global time scale at 0, which would freeze whatever comes next. Closing
// the panel, restarting, going home and setting up a run each have to put it back to 1.
TEST_F(GameplayTest, ThePausePanelStopsGameTimeAndEveryWayOnRepairsIt) {
    scene = BuildRun();
    Gameplay* run = scene.run;
    run->Play();
    run->panelPauseShow(true);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(scene.panelPause->ActiveSelf());
    // Never-stored toggles read as on: opening the pause does not silence a new player.
    EXPECT_EQ(scene.musicToggle->sprite, scene.pictures[0]);
    // The pictures come in pairs, on before off: 0 and 1 belong to the music, 2 and 3 to the
    // sound.
    EXPECT_EQ(scene.soundToggle->sprite, scene.pictures[2]);
    run->panelPauseShow(false);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(scene.panelPause->ActiveSelf());

    run->panelPauseShow(true);
    run->RestartGame();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    run->panelPauseShow(true);
    run->backToHome();
    EXPECT_EQ(Time::TimeScale(), 1.0f);

    // A run set up while the pause was left open starts unfrozen.
    Time::SetTimeScale(0.0f);
    run->Init();
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(GameplayTest, SoundTogglesFlipTheirStoredKeysAndThePictures) {
    scene = BuildRun();
    Gameplay* run = scene.run;
    // A never-stored key reads as on, as the home screen reads it: the first press turns it off.
    run->ToggleMusic();
    // The default of -1 tells a stored 0 from a key that was never written, so this proves that
    // the press stored its result.
    EXPECT_EQ(PlayerPrefs::GetInt("Music", -1), 0);
    EXPECT_EQ(scene.musicToggle->sprite, scene.pictures[1]);
    run->ToggleMusic();
    EXPECT_EQ(PlayerPrefs::GetInt("Music"), 1);
    EXPECT_EQ(scene.musicToggle->sprite, scene.pictures[0]);
    run->ToggleSound();
    EXPECT_EQ(PlayerPrefs::GetInt("Sound", -1), 0);
    EXPECT_EQ(scene.soundToggle->sprite, scene.pictures[3]);
    EXPECT_EQ(scene.musicToggle->sprite, scene.pictures[0]) << "the other toggle is left alone";
}

// Children 1 to 3 of the counter are the key slots, and the first child of a slot is shown while
// that key is held. With two keys, slots 1 and 2 show theirs and slot 3 does not.
TEST_F(GameplayTest, TheKeyCounterShowsTheKeysHeldAndFadesAway) {
    scene = BuildRun();
    Profile::Instance()->SetKeyAmount(2);
    scene.run->ShowKeyAmount();
    Transform& slots = scene.keys->transform();
    EXPECT_EQ(scene.keys->alpha, 0.0f);
    EXPECT_TRUE(slots.GetChild(1)->GetChild(0)->gameObject().ActiveSelf());
    EXPECT_TRUE(slots.GetChild(2)->GetChild(0)->gameObject().ActiveSelf());
    EXPECT_FALSE(slots.GetChild(3)->GetChild(0)->gameObject().ActiveSelf());
    // Only the slot of the newest key starts at scale zero; the key held before it stays at full
    // size.
    EXPECT_EQ(slots.GetChild(2)->LocalScale(), Vector3::zero) << "the new key pops in";
    EXPECT_EQ(slots.GetChild(1)->LocalScale(), Vector3::one);
    // One second is enough for the counter to fade in and the new key to grow. Three more see it
    // fade out again.
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(scene.keys->alpha, 1.0f);
    EXPECT_NEAR(slots.GetChild(2)->LocalScale().x, 1.0f, 1e-4f);
    Seconds(3.0f);
    EXPECT_FLOAT_EQ(scene.keys->alpha, 0.0f);
}

// Profile levels against the templates they load: the shipped 110 wrap around, and a level of 0
// (which the profile's own wrap can produce) loads number 0.
TEST_F(GameplayTest, LevelsWrapAfterOneHundredAndTen) {
    // Just the numbers that the cases should reach are written, each with its number in its name,
    // so the name of the copy tells which template was loaded.
    for (int n : {0, 1, 110})
        content.Write("Levels/Level" + std::to_string(n) + ".json",
                      R"({"name": "L)" + std::to_string(n) +
                          R"(", "components": [{"type": "Level"}], "children": [
                             {"name": "Road", "components": [{"type": "GroupPath", "points": [[0,0,0],[0,0,50]]}]}]})");
    struct Case {
        int profile;
        const char* loaded;
    };
    // 111 starts again at 1, while 220, twice the number of levels, has to give 110 and not 0.
    for (Case c : {Case{110, "L110 (Clone)"}, Case{111, "L1 (Clone)"}, Case{220, "L110 (Clone)"}, Case{0, "L0 (Clone)"},
                   Case{1, "L1 (Clone)"}}) {
        Profile::Instance()->data.level = c.profile;
        RunSetup setup;
        // Without the fixture's own level the run has to find one by the profile's number.
        setup.authoredLevel = false;
        scene = BuildRun(setup);
        ASSERT_NE(scene.run->GetLevel(), nullptr) << c.profile;
        EXPECT_EQ(scene.run->GetLevel()->gameObject().Name(), c.loaded) << "profile level " << c.profile;
        // The old run goes, and a frame passes, before the next case builds its own.
        Object::Destroy(&scene.run->gameObject());
        Frames(1);
    }
}

// A missing or damaged level never leaves a run that cannot end: the nearest shipped level
// below it (else above it) is played, and the log says which.
TEST_F(GameplayTest, AMissingOrDamagedLevelGivesWayToTheNearestOneThatLoads) {
    // Levels 3 and 7 are the only ones that load. The numbers around them are absent or broken in
    // different ways.
    for (int n : {3, 7})
        content.Write("Levels/Level" + std::to_string(n) + ".json",
                      R"({"name": "L)" + std::to_string(n) +
                          R"(", "components": [{"type": "Level"}], "children": [
                             {"name": "Road", "components": [{"type": "GroupPath", "points": [[0,0,0],[0,0,50]]}]}]})");
    content.Write("Levels/Level4.json", "{ this is not a level");
    // This one is readable but has no Level component, so parsing alone is not enough to accept a
    // level.
    content.Write("Levels/Level6.json", R"({"name": "NoLevel", "components": []})");
    struct Case {
        int profile;
        const char* played;
        const char* said;
    };
    // Level 6 falls back past 5 and 4 to 3, although 7 is nearer, because lower numbers are tried
    // first. Levels 2 and -4 have nothing below them and go up to 3.
    for (Case c : {Case{5, "L3 (Clone)", "level 5 (\"Levels/Level5\") is missing or unreadable; playing level 3"},
                   Case{4, "L3 (Clone)", "playing level 3"}, Case{6, "L3 (Clone)", "playing level 3"},
                   Case{2, "L3 (Clone)", "playing level 3"}, Case{-4, "L3 (Clone)", "playing level 3"},
                   Case{7, "L7 (Clone)", nullptr}}) {
        // The log is emptied for each case, or a warning from an earlier one would satisfy the
        // check.
        Log::Clear();
        Profile::Instance()->data.level = c.profile;
        RunSetup setup;
        setup.authoredLevel = false;
        scene = BuildRun(setup);
        ASSERT_NE(scene.run->GetLevel(), nullptr) << c.profile;
        EXPECT_EQ(scene.run->GetLevel()->gameObject().Name(), c.played) << "profile level " << c.profile;
        // Level 7 loads as asked, so its case names no warning to look for.
        if (c.said) {
            EXPECT_TRUE(Log::Contains(c.said, LogLevel::Warning)) << c.profile;
        }
        Object::Destroy(&scene.run->gameObject());
        Frames(1);
    }

    // The run plays on to its end.
    Profile::Instance()->data.level = 5;
    RunSetup setup;
    setup.authoredLevel = false;
    scene = BuildRun(setup);
    scene.run->Play();
    Frames(30);
    EXPECT_TRUE(StateIs(GameState::Play));
}

// Play, the frames, Land and Win all have to cope with a null level here. The state must still
// move on, so that even a run without a track can end.
TEST_F(GameplayTest, WithNoLevelAtAllTheRunSaysSoAndStandsWithoutATrack) {
    Profile::Instance()->data.level = 5;
    RunSetup setup;
    setup.authoredLevel = false;
    scene = BuildRun(setup);
    EXPECT_EQ(scene.run->GetLevel(), nullptr);
    EXPECT_TRUE(Log::Contains("no shipped level to fall back on", LogLevel::Error));
    scene.run->Play();
    Frames(30);
    EXPECT_TRUE(StateIs(GameState::Play));
    scene.run->Land();
    scene.run->Win();
    EXPECT_TRUE(StateIs(GameState::Win));
}

// The landing: at speed 20 with the stage 40 units away the carry takes 2 seconds of game
// time, and the camera switches half way through in real time, whatever the time scale.
TEST_F(GameplayTest, LandingCarriesTheRunnerOntoTheStageThenWins) {
    scene = BuildRun(RunSetup{{400.0f}, 20.0f});
    Gameplay* run = scene.run;
    run->Play();
    Frames(10);
    // The stage appears 10 below and 35 ahead in the runner's frame; a runner scaled by this
    // much has it 40 units away.
    const float scale = 40.0f / std::sqrt(10.0f * 10.0f + 35.0f * 35.0f);
    // The offset is sqrt(10 * 10 + 35 * 35) = 36.4 units long, so a scale of about 1.1 stretches
    // it to 40. At speed 20 that gives a carry of exactly 2 seconds.
    scene.runner->transform().SetLocalScale(Vector3(scale, scale, scale));
    // The body starts off the middle and in bubble form, so that the landing has something to
    // undo: it must end centred and human.
    scene.head->SetLocalPosition(Vector3(1.5f, 0.7f, 0));
    BonusCoinElement::XCount = 3;
    scene.blob->BubbleMode();

    // Compared again during the carry, to show that the level no longer advances while the landing
    // moves the runner.
    const float travelled = run->GetLevel()->TravelDistance();
    run->Land();
    EXPECT_TRUE(run->Finished);
    EXPECT_EQ(scene.xText->text, "X3");
    EXPECT_TRUE(scene.stage->gameObject().ActiveSelf());
    EXPECT_EQ(scene.runner->transform().Parent(), &scene.stage->transform());
    EXPECT_NEAR(Vector3::Distance(scene.runner->transform().Position(), scene.stage->transform().Position()), 40.0f,
                1e-3f);
    ASSERT_TRUE(run->LandingTween().IsActive());
    EXPECT_NEAR(run->LandingTween().Duration(), 2.0f, 1e-4f);
    run->Land();  // ignored
    EXPECT_NEAR(run->LandingTween().Duration(), 2.0f, 1e-4f);

    // Half speed: two seconds of carry last four real seconds; the camera still goes at one.
    Time::SetTimeScale(0.5f);
    // The camera switch is due after one real second. It is checked at 0.95 and again at 1.05,
    // when only about half a second of game time has passed.
    Seconds(0.95f);
    EXPECT_TRUE(scene.chase->ChaseEnable());
    EXPECT_FALSE(scene.finishCamera->Enabled());
    Seconds(0.1f);
    EXPECT_FALSE(scene.chase->ChaseEnable());
    EXPECT_FALSE(scene.chase->gameObject().ActiveSelf());
    EXPECT_TRUE(scene.finishCamera->Enabled());
    EXPECT_NEAR(scene.head->LocalPosition().x, 0.0f, 1e-4f) << "the body is back in the middle";
    EXPECT_NEAR(scene.head->LocalPosition().y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(run->GetLevel()->TravelDistance(), travelled) << "the level stands still while landing";

    Seconds(2.8f);  // 1.9 s of game time so far
    EXPECT_TRUE(StateIs(GameState::Play));
    // 4.15 real seconds at half speed are 2.07 of game time, just past the carry's 2 seconds, so
    // the win has to follow now.
    Seconds(0.3f);
    EXPECT_TRUE(StateIs(GameState::Win));
    EXPECT_NEAR(scene.runner->transform().LocalPosition().Magnitude(), 0.0f, 1e-4f);
    EXPECT_STREQ(scene.blob->Animator()->CurrentTrigger(), "win");
    for (int i = 0; i < BLOB_TYPE_COUNT; ++i)
        EXPECT_TRUE(scene.blob->Muscle(static_cast<BlobType>(i))->alive) << "human again";
}

// The stage waits under the floor of the stretch being landed from: that floor goes, so the
// chase camera keeps the blob in sight; what stands on it, and the parts behind, stay.
TEST_F(GameplayTest, LandingPutsAwayTheFloorTheBlobGoesDownThrough) {
    scene = BuildRun(RunSetup{{200.0f, 200.0f}, 10.0f});
    Gameplay* run = scene.run;
    LevelPart* current = run->GetLevel()->CurrentPart();
    ASSERT_NE(current, nullptr);
    // Gives an object something visible whose enabled flag can be checked after the landing.
    auto drawn = [](GameObject* object) { return object->AddComponent<MeshRenderer>(); };
    MeshRenderer* floor = drawn(GameObject::Create("Floor", &current->transform()));
    GameObject* balloon = GameObject::Create("Balloon", &current->transform());
    // The pickup component sits on the parent and the renderer on a child, so the landing must
    // recognise a whole pickup and not only the object that is drawn.
    balloon->AddComponent<CoinElement>();
    MeshRenderer* balloonLook = drawn(GameObject::Create("Look", &balloon->transform()));
    LevelPart* next = nullptr;
    // The level has two roads, so the part that is not the current one is the other road.
    for (LevelPart* part : run->GetLevel()->GetComponentsInChildren<LevelPart>())
        if (part != current) next = part;
    ASSERT_NE(next, nullptr);
    MeshRenderer* nextFloor = drawn(GameObject::Create("Floor", &next->transform()));

    run->Play();
    Frames(10);
    run->Land();
    // Only the drawing of the current part's own floor is switched off. Hiding everything below
    // that part, or every floor in the level, would fail the next two checks.
    EXPECT_FALSE(floor->Enabled());
    EXPECT_TRUE(balloonLook->Enabled());
    EXPECT_TRUE(nextFloor->Enabled());
    EXPECT_TRUE(scene.stage->gameObject().ActiveSelf());
}

// ChaseImmediate places the camera at once, Chase moves it part of the way, and a disabled chase
// leaves it where it is.
TEST_F(GameplayTest, ChaseCameraFollowsByExponentialSmoothing) {
    scene = BuildRun();
    CameraController* chase = scene.chase;
    chase->offset = Vector3(0, 1, 0);
    chase->ChaseImmediate(scene.anchor);
    EXPECT_EQ(chase->transform().Position(), scene.anchor->Position() + Vector3(0, 1, 0));
    EXPECT_TRUE(Quaternion::Dot(chase->transform().Rotation(), scene.anchor->Rotation()) > 0.99999f);

    Frames(10);  // steady frames: the smoothed frame time is 1/60
    const Vector3 start = chase->transform().Position();
    scene.runner->transform().SetPosition(scene.runner->transform().Position() + Vector3(0, 0, 6));
    chase->Chase(scene.anchor);
    // The share covered in a frame is 50 times the frame time, here 50 / 60 = 0.83, so a gap of 6
    // units shrinks by 5.
    const float k = 50.0f / 60.0f;
    const Vector3 expected = start + (scene.anchor->Position() + Vector3(0, 1, 0) - start) * k;
    EXPECT_NEAR(Vector3::Distance(chase->transform().Position(), expected), 0.0f, 1e-3f);

    chase->SetChaseEnable(false);
    const Vector3 held = chase->transform().Position();
    // The target moves away again, so a camera that still followed would show it.
    scene.runner->transform().SetPosition(scene.runner->transform().Position() + Vector3(0, 0, 6));
    chase->Chase(scene.anchor);
    EXPECT_EQ(chase->transform().Position(), held);
}

}  // namespace
}  // namespace wob::test
