/*
 * Pins down the order in which StateManager calls its states and what it keeps when a change
 * fails. Probes registered under the run's state keys write each call into one shared journal, and
 * the tests compare that journal with the expected sequence. The fixture registers the probes
 * first, then sets the owner, and leaves the machine without a current state until a test makes
 * the first change. Keys from two further enums show that a key is identified by its type as well
 * as its number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/core/Object.h"
#include "run/GameState.h"
#include "run/StateManager.h"

namespace wob::test {
namespace {

// Shared by all probes, because the order between different states matters as much as the calls of
// one. SetUp clears it, since it outlives a single test.
std::vector<std::string> journal;

// Writes "name:Step" for every call; its Execute can run a hook in the middle.
class Probe : public State {
public:
    explicit Probe(std::string name) : name_(std::move(name)) {}
    void Enter(Object* data) override {
        lastData = data;
        journal.push_back(name_ + ":Enter");
    }
    void Exit() override { journal.push_back(name_ + ":Exit"); }
    void Execute() override {
        journal.push_back(name_ + ":Execute");
        // The second entry is written after the hook returns and still uses name_, so a state has
        // to stay alive when it is left in the middle of its own Execute.
        if (duringExecute) {
            duringExecute();
            journal.push_back(name_ + ":ExecuteGoesOn");
        }
    }
    Object* lastData = nullptr;
    std::function<void()> duringExecute;

private:
    std::string name_;
};

enum class Other { Zero = 0, One = 1 };
// Null means the value has no name, as for Zero.
const char* EnumName(Other v) { return v == Other::One ? "One" : nullptr; }
// Has no EnumName of its own, so a key made from X can be shown just by its number, 1.
enum class Bare { X = 1 };

class StateMachine : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        Log::Clear();
        // The order of this list fixes the indexes that init(), play() and win() use below.
        for (GameState s : {GameState::Init, GameState::Play, GameState::Win, GameState::Lose}) {
            auto probe = std::make_unique<Probe>(EnumName(s));
            // The raw pointer is taken before the move, because the machine owns the probe
            // afterwards. It stays usable as long as the machine keeps the state.
            probes.push_back(probe.get());
            machine.AddState(s, std::move(probe));
        }
        machine.Configure(&owner);
    }
    Probe* init() { return probes[0]; }
    Probe* play() { return probes[1]; }
    Probe* win() { return probes[2]; }

    // Declared before the machine, so the owner outlives it.
    struct Owner : Object {} owner;
    StateManager machine;
    std::vector<Probe*> probes;
};

TEST_F(StateMachine, NothingHappensBeforeTheFirstChange) {
    machine.UpdateExecute();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(machine.CurrentState(), nullptr);
    EXPECT_FALSE(machine.CurrentStateKey().has_value());
}

TEST_F(StateMachine, ChangeExitsOldEntersNewWithOwnerThenLogs) {
    machine.ChangeState(GameState::Init);
    machine.ChangeState(GameState::Play);
    // The first change has no state to leave, so the journal starts with an Enter and no Exit.
    EXPECT_EQ(journal, (std::vector<std::string>{"Init:Enter", "Init:Exit", "Play:Enter"}));
    EXPECT_EQ(play()->lastData, &owner);
    EXPECT_EQ(machine.CurrentState(), play());
    EXPECT_EQ(machine.LastState(), init());
    EXPECT_TRUE(machine.CurrentStateKey()->Is(GameState::Play));
    EXPECT_TRUE(Log::Contains("Change state to: Init", LogLevel::Info));
    EXPECT_TRUE(Log::Contains("Change state to: Play", LogLevel::Info));
    machine.UpdateExecute();
    EXPECT_EQ(journal.back(), "Play:Execute");
}

TEST_F(StateMachine, ChangingToTheCurrentStateRunsExitThenEnterAgain) {
    machine.ChangeState(GameState::Init);
    machine.ChangeState(GameState::Play);
    journal.clear();
    machine.ChangeState(GameState::Play);
    EXPECT_EQ(journal, (std::vector<std::string>{"Play:Exit", "Play:Enter"}));
    // The change is not skipped for an equal key, so Play is now its own predecessor and Init is
    // forgotten as the last state.
    EXPECT_EQ(machine.LastState(), machine.CurrentState());
    EXPECT_EQ(machine.CurrentState(), play());
}

TEST_F(StateMachine, StatesWithoutObjectFailByNameAndLeavePlayCurrent) {
    machine.ChangeState(GameState::Init);
    machine.ChangeState(GameState::Play);
    journal.clear();
    // The key type accepts values of different enums, which lets one table mix GameState, Other
    // and Bare.
    struct Case {
        StateKey key;
        std::string message;
    };
    const Case cases[] = {
        {GameState::Pause, "State Pause selectionMode exist in state stack"},
        {GameState::Resume, "State Resume selectionMode exist in state stack"},
        {GameState::Revive, "State Revive selectionMode exist in state stack"},
        // Same number as Play but another enum: keys compare by type too.
        {Other::One, "State One selectionMode exist in state stack"},
        // A value without a name, and an enum without names, are named by number.
        {static_cast<GameState>(42), "State 42 selectionMode exist in state stack"},
        {Bare::X, "State 1 selectionMode exist in state stack"},
    };
    // All cases run on the same machine without a reset, so a failed change that altered anything
    // would also upset the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            machine.ChangeState(c.key);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_TRUE(machine.CurrentStateKey()->Is(GameState::Play));
        EXPECT_EQ(machine.CurrentState(), play());
        EXPECT_EQ(machine.LastState(), init());
    }
    // Not even Play's Exit ran, so the lookup has to fail before the current state is left.
    EXPECT_TRUE(journal.empty());
    // The two entries belong to the successful changes at the top; a failed change must not log
    // one.
    EXPECT_EQ(Log::Count("Change state to:"), 2u);
}

TEST_F(StateMachine, KeysOfAnotherEnumLiveBesideTheRunStates) {
    // Registered after Configure, so states can still be added once the owner is set.
    machine.AddState(Other::One, std::make_unique<Probe>("OtherOne"));
    machine.ChangeState(Other::One);
    EXPECT_EQ(journal, (std::vector<std::string>{"OtherOne:Enter"}));
    EXPECT_TRUE(machine.CurrentStateKey()->Is(Other::One));
    EXPECT_FALSE(machine.CurrentStateKey()->Is(GameState::Play));
}

TEST_F(StateMachine, RegisteringAKeyTwiceFailsAndKeepsTheFirst) {
    // The exception has to come before the stored entry is touched: the change below must still
    // find the probe from SetUp.
    EXPECT_THROW(machine.AddState(GameState::Play, std::make_unique<Probe>("Second")), std::invalid_argument);
    machine.ChangeState(GameState::Play);
    EXPECT_EQ(machine.CurrentState(), play());
}

TEST_F(StateMachine, ChangeFromInsideExecuteHappensAtOnceAndExecuteFinishes) {
    machine.ChangeState(GameState::Play);
    play()->duringExecute = [this] { machine.ChangeState(GameState::Win); };
    journal.clear();
    machine.UpdateExecute();
    // Play's Exit and Win's Enter fall between the two halves of Play's Execute. The change is
    // neither queued until the frame ends nor does it cut the running Execute short.
    EXPECT_EQ(journal, (std::vector<std::string>{"Play:Execute", "Play:Exit", "Win:Enter", "Play:ExecuteGoesOn"}));
    EXPECT_EQ(machine.CurrentState(), win());
    journal.clear();
    machine.UpdateExecute();
    // Win did not execute in the frame that entered it; its first Execute comes with the next
    // update.
    EXPECT_EQ(journal, (std::vector<std::string>{"Win:Execute"}));
}

}  // namespace
}  // namespace wob::test
