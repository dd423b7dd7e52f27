/*
 * Drives the run's states, first alone and then inside a StateManager, against a fake that is run
 * controller and runner in one. The states reach the run through the owner passed to Enter, and
 * what they call on it lands in a single journal, so the order of frame and steering can be
 * compared directly. Vibrations do not pass through the fake; they are read from the recorder of
 * the engine's haptics service. The fog fade is checked on its own as plain arithmetic.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/Haptics.h"
#include "progress/Profile.h"
#include "run/GameState.h"
#include "run/InitState.h"
#include "run/LoseState.h"
#include "run/PlayState.h"
#include "run/StateManager.h"
#include "run/WinState.h"

namespace wob::test {
namespace {

// Stands in for the run controller and its runner, writing each call into a journal.
class FakeRun : public Object, public RunController, public Steerable {
public:
    void Init() override { journal.push_back("Init"); }
    // The entry is written before the hook runs, so whatever the hook sets off follows "DoFrame"
    // in the journal.
    void DoFrame() override {
        journal.push_back("DoFrame");
        if (onFrame) onFrame();
    }
    bool RunFinished() const override { return finished; }
    // Null stands for a run without a runner. Returning itself puts steering calls in the same
    // journal as the controller's.
    Steerable* SteerInput() override { return hasRunner ? this : nullptr; }
    void DoSwpie() override { journal.push_back("DoSwpie"); }

    std::vector<std::string> journal;
    bool finished = false;
    bool hasRunner = true;
    std::function<void()> onFrame;
};

class RunStates : public ::testing::Test {
protected:
    std::vector<HapticKind> Buzzes() { return engine.Service<Haptics>().Recorder()->played; }

    // Declared before the run, so it is built first and destroyed last.
    Engine engine;
    FakeRun run;
};

TEST_F(RunStates, GameIsTheOwnerOnlyWhenItIsARunController) {
    struct Plain : Object {} plain;
    using Make = std::function<std::unique_ptr<GameStateBase>()>;
    // Factories rather than states, so each pass of the loop gets a fresh state that has not been
    // entered.
    const Make states[] = {
        [] { return std::make_unique<InitState>(); },
        [] { return std::make_unique<PlayState>(); },
        [] { return std::make_unique<WinState>(); },
        [] { return std::make_unique<LoseState>(); },
    };
    for (const Make& make : states) {
        auto state = make();
        state->Enter(&run);
        EXPECT_EQ(state->game, &run);
        // One object that is no RunController and one null owner. The same state was just entered
        // with a valid run, so Enter has to clear the old pointer and not merely skip the
        // assignment.
        for (Object* notARun : {static_cast<Object*>(&plain), static_cast<Object*>(nullptr)}) {
            state->Enter(notARun);
            EXPECT_EQ(state->game, nullptr);
            state->Execute();  // nothing to drive, and nothing breaks
        }
    }
}

TEST_F(RunStates, InitSetsUpTheRunAndLetsThePlayerSteer) {
    InitState init;
    init.Enter(&run);
    init.Execute();
    init.Execute();
    // Two Executes give two steering calls but a single Init, so the set-up is not repeated per
    // frame.
    EXPECT_EQ(run.journal, (std::vector<std::string>{"Init", "DoSwpie", "DoSwpie"}));
    run.hasRunner = false;
    init.Execute();
    // The count stays at three: without a runner Execute adds nothing, not even a second Init.
    EXPECT_EQ(run.journal.size(), 3u);
}

TEST_F(RunStates, PlayRunsAFrameThenSteersUntilTheLanding) {
    PlayState play;
    play.Enter(&run);
    // Entering play does not touch the run; the first call comes with Execute.
    EXPECT_TRUE(run.journal.empty());
    play.Execute();
    EXPECT_EQ(run.journal, (std::vector<std::string>{"DoFrame", "DoSwpie"}));
    run.journal.clear();
    run.onFrame = [this] { run.finished = true; };  // the landing starts during this frame
    play.Execute();
    // The flag was still false when Execute began and turned true inside DoFrame, yet steering is
    // already missing. The state therefore has to ask RunFinished after the frame, not before it.
    EXPECT_EQ(run.journal, (std::vector<std::string>{"DoFrame"}));
}

TEST_F(RunStates, ALossFoundDuringPlayEndsTheRunAndThatFrameStillSteers) {
    StateManager machine;
    machine.AddState(GameState::Init, std::make_unique<InitState>());
    machine.AddState(GameState::Play, std::make_unique<PlayState>());
    machine.AddState(GameState::Win, std::make_unique<WinState>());
    machine.AddState(GameState::Lose, std::make_unique<LoseState>());
    // The owner set here is what the states receive in Enter, so it comes before the first change.
    machine.Configure(&run);
    machine.ChangeState(GameState::Init);
    machine.UpdateExecute();
    machine.ChangeState(GameState::Play);
    // The change happens inside PlayState's Execute: Lose is entered at once, then the interrupted
    // Execute resumes. RunFinished is still false, so "DoSwpie" is written after the loss.
    run.onFrame = [&] { machine.ChangeState(GameState::Lose); };
    machine.UpdateExecute();
    EXPECT_EQ(run.journal, (std::vector<std::string>{"Init", "DoSwpie", "DoFrame", "DoSwpie"}));
    EXPECT_TRUE(machine.CurrentStateKey()->Is(GameState::Lose));
    EXPECT_EQ(Buzzes(), (std::vector<HapticKind>{HapticKind::Failure}));
    run.journal.clear();
    machine.UpdateExecute();  // the lose state is final and idle
    EXPECT_TRUE(run.journal.empty());
}

TEST_F(RunStates, WinAndLoseBuzzTheirOwnWay) {
    WinState win;
    win.Enter(&run);
    LoseState lose;
    lose.Enter(&run);
    // No machine and no Execute are involved, so the vibration comes from Enter itself.
    EXPECT_EQ(Buzzes(), (std::vector<HapticKind>{HapticKind::Success, HapticKind::Failure}));
    EXPECT_TRUE(run.journal.empty());
}

TEST_F(RunStates, AWinAtTheLastLevelNumberStaysThere) {
    // Counting one level further from the largest int would overflow, which is undefined for
    // signed numbers; the level has to stay put instead.
    Profile::Instance()->SetLevel(std::numeric_limits<int>::max());
    WinState win;
    win.Enter(&run);
    EXPECT_EQ(Profile::Instance()->Level(), std::numeric_limits<int>::max());
}

// Both distances are changed in place by a linear step towards 80 and 150, with v limited to 0
// through 1. For v = 0.5 from 40 and 100: 40 + 0.5 * (80 - 40) = 60 and 100 + 0.5 * (150 - 100) =
// 125.
TEST_F(RunStates, WinFogFadeMovesTheCurrentFogTowardsTheFarDistances) {
    struct Case {
        float v, start, end, wantStart, wantEnd;
    };
    const Case cases[] = {
        {0.5f, 40, 100, 60, 125},   // halfway from where the fog is now
        {1.0f, 40, 100, 80, 150},   // the end of the fade lands on the far distances
        {1.7f, 40, 100, 80, 150},   // overshoot is clamped, never past them
        {-0.5f, 40, 100, 40, 100},  // undershoot is clamped, no move backwards
        {0.3f, 80, 150, 80, 150},   // already there: unchanged
        {0.5f, 120, 300, 100, 225}, // from beyond, it comes back
    };
    for (const Case& c : cases) {
        float s = c.start, e = c.end;
        WinState::FogFadeStep(c.v, s, e);
        EXPECT_FLOAT_EQ(s, c.wantStart) << "v=" << c.v;
        EXPECT_FLOAT_EQ(e, c.wantEnd) << "v=" << c.v;
    }
    // Each step starts from the fog in force, so two half steps go three quarters of the way.
    float s = 0, e = 0;
    // The start goes 0, 40, 60 and the end 0, 75, 112.5.
    WinState::FogFadeStep(0.5f, s, e);
    WinState::FogFadeStep(0.5f, s, e);
    EXPECT_FLOAT_EQ(s, 60);
    EXPECT_FLOAT_EQ(e, 112.5f);
}

}  // namespace
}  // namespace wob::test
