/*
 * Checks how coroutine routines started on a component advance with the engine's frames. One test
 * counts four kinds of wait in scaled and stopped time, one ends routines by handle, deactivation
 * and destruction, and one shows that the start itself runs code. Frames are driven by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace wob::test {
namespace {

// The loops have no exit, so these routines end by being stopped or by losing their object. Each
// counter goes up after its wait, so it counts waits completed, not begun.
class Waiter : public Component {
    WOB_COMPONENT(Waiter)
public:
    int gameTicks = 0, realTicks = 0, frames = 0, fixed = 0;
    Routine GameWait() {
        for (;;) {
            co_await WaitForSeconds{0.1f};
            ++gameTicks;
        }
    }
    Routine RealWait() {
        for (;;) {
            co_await WaitForSecondsRealtime{0.1f};
            ++realTicks;
        }
    }
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame{};
            ++frames;
        }
    }
    Routine EveryFixed() {
        for (;;) {
            co_await WaitForFixedUpdate{};
            ++fixed;
        }
    }
};

TEST(Routines, TimeScaleZeroStopsGameTimeButNotRealTime) {
    Engine engine;
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartRoutine(w->GameWait());
    w->StartRoutine(w->RealWait());
    w->StartRoutine(w->EveryFrame());
    w->StartRoutine(w->EveryFixed());
    // A 0.1 s wait spans five frames of 0.02 s, so 30 frames complete six; the fixed step comes
    // once a frame here.
    engine.RunFrames(30, 0.02f);  // 0.6 s
    EXPECT_EQ(w->gameTicks, 6);
    EXPECT_EQ(w->realTicks, 6);
    EXPECT_EQ(w->frames, 30);
    EXPECT_EQ(w->fixed, 30);

    engine.time.timeScale = 0;
    engine.RunFrames(30, 0.02f);
    EXPECT_EQ(w->gameTicks, 6);
    EXPECT_EQ(w->fixed, 30);
    EXPECT_EQ(w->realTicks, 12);
    EXPECT_EQ(w->frames, 60);  // frame waits go on with a frame time of 0
    EXPECT_FLOAT_EQ(engine.time.deltaTime, 0.0f);
}

TEST(Routines, EndWithTheirObjectAndCanBeStopped) {
    Engine engine;
    GameObject* go = GameObject::Create("w");
    auto* w = go->AddComponent<Waiter>();
    RoutineHandle h = w->StartRoutine(w->EveryFrame());
    w->StartRoutine(w->GameWait());
    engine.RunFrames(3);
    EXPECT_EQ(w->frames, 3);
    w->StopRoutine(h);
    engine.RunFrames(3);
    EXPECT_EQ(w->frames, 3);
    // GameWait was not stopped by the handle above, so the count reaches 0 only if deactivation
    // ends it.
    go->SetActive(false);
    EXPECT_EQ(engine.RoutineCount(), 0u);
    go->SetActive(true);
    w->StartRoutine(w->EveryFrame());
    Object::Destroy(go);
    engine.RunFrames(2);
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

TEST(Routines, RunAtOnceUpToTheFirstWait) {
    Engine engine;
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    int steps = 0;
    // The coroutine frame keeps its parameters, but the reference still needs steps to outlive the
    // routine.
    auto body = [](int& s) -> Routine {
        ++s;
        co_await NextFrame{};
        ++s;
    };
    w->StartRoutine(body(steps));
    EXPECT_EQ(steps, 1);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(engine.RoutineCount(), 0u);
}

}  // namespace
}  // namespace wob::test
