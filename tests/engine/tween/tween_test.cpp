/*
 * Follows tweens through their whole life: delay, stepping, loops, pause, kill, completion and the
 * loss of their target. Each test gets a fresh Engine from the fixture, starts tweens through
 * Tweens, advances in quarter-second frames, and then checks values, callback counts and handles.
 * Several tests also ask TweenService how many tweens are left, to see that finished or killed
 * ones are really removed. The later tests let callbacks kill, start or throw while the service is
 * in the middle of its pass.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"

namespace wob::test {
namespace {

// Frames of a quarter second: exact in binary, so times add up without drift.
constexpr float STEP = 0.25f;

// Destroys its victim from Update, as game code does.
class Destroyer : public Component {
    WOB_COMPONENT(Destroyer)
public:
    GameObject* victim = nullptr;
    void Update() override {
        if (victim) Object::Destroy(victim);
        // Cleared so that Destroy is called once and no pointer is kept to an object that will be
        // freed.
        victim = nullptr;
    }
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }
    void Frames(int n) { engine.RunFrames(n, STEP); }
    TweenService& Service() { return engine.Service<TweenService>(); }

    // Has to be declared before go and t, whose initialisers run in this order and need a living
    // engine.
    Engine engine;
    GameObject* go = GameObject::Create("mover");
    Transform& t = go->transform();
};

TEST_F(TweenTest, MoveIsEasedOnTheWayAndCompletesOnceAtTheEnd) {
    int updates = 0, completes = 0;
    TweenHandle h = Tweens::Move(t, Vector3(4, 0, 8), 1.0f)
                        .OnUpdate([&] { ++updates; })
                        .OnComplete([&] {
                            ++completes;
                            EXPECT_EQ(t.Position(), Vector3(4, 0, 8));  // after the last value
                        });
    EXPECT_TRUE(h.IsActive());
    Frames(2);
    // Default ease OutQuad: 0.75 of the way at half time.
    EXPECT_EQ(t.Position(), Vector3(3, 0, 6));
    EXPECT_FLOAT_EQ(h.Elapsed(), 0.5f);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(completes, 0);

    Frames(2);
    EXPECT_EQ(t.Position(), Vector3(4, 0, 8));
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(h.IsActive());
    Frames(4);
    // One update per frame, the finishing frame included; the four frames after the end add none.
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Service().ActiveCount(), 0u);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds) {
    int updates = 0;
    Tweens::LocalMoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnUpdate([&] { ++updates; });
    Frames(1);
    EXPECT_EQ(updates, 0);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.0f);
    t.SetLocalPosition(Vector3(6, 1, 0));  // moved by something else while the tween waits
    Frames(1);
    // The second frame lands exactly on the end of the delay, so the tween has read 6 as its start
    // but has not moved yet.
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 6.0f);
    Frames(2);
    // Half of the one-second run is done: 6 + (10 - 6) * 0.5 = 8. A start read at creation would
    // give 5.
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 8.0f);
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 1.0f);  // one axis only
    EXPECT_GT(updates, 0);
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillTrueCompletes) {
    int completes = 0;
    TweenHandle stopped = Tweens::LocalMoveX(t, 4.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
    Frames(2);
    stopped.Kill();
    EXPECT_FALSE(stopped.IsActive());
    Frames(4);
    // Half of the way to 4, where the kill left it; a plain Kill neither sets the end value nor
    // calls OnComplete.
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 2.0f);
    EXPECT_EQ(completes, 0);

    TweenHandle finished = Tweens::LocalMoveX(t, -1.0f, 1.0f).OnComplete([&] { ++completes; });
    Frames(1);
    finished.Kill(true);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, -1.0f);
    EXPECT_EQ(completes, 1);
    finished.Kill(true);  // already gone: nothing more
    EXPECT_EQ(completes, 1);

    // Still waiting out its delay: completing reads the start and lands on the end.
    GameObject* other = GameObject::Create("other");
    Tweens::Scale(other->transform(), 3.0f, 1.0f).SetDelay(5.0f).Kill(true);
    EXPECT_EQ(other->transform().LocalScale(), Vector3(3, 3, 3));

    // An endless tween finishes the cycle it is in.
    float value = -1.0f;
    TweenHandle endless = Tweens::Float(0, 1, 1.0f, [&](float v) { value = v; }).SetLoops(-1).OnComplete([&] { ++completes; });
    // 1.5 s puts the tween in the middle of its second cycle. Kill(true) then sets the end value 1
    // and calls OnComplete, which an endless tween does not reach by itself.
    Frames(6);
    EXPECT_TRUE(endless.IsActive());
    endless.Kill(true);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, LoopsRestartOrYoyoAndEndlessNeverCompletes) {
    // -1 lies outside the tweened range 0 to 1, so a setter that was never called would show.
    float restart = -1, yoyo = -1, endless = -1;
    int completes = 0;
    Tweens::Float(0, 1, 1.0f, [&](float v) { restart = v; }).SetEase(Ease::Linear).SetLoops(2);
    TweenHandle y = Tweens::Float(0, 1, 1.0f, [&](float v) { yoyo = v; })
                        .SetEase(Ease::Linear)
                        .SetLoops(2, LoopType::Yoyo)
                        .OnComplete([&] { ++completes; });
    TweenHandle forever = Tweens::Float(0, 1, 1.0f, [&](float v) { endless = v; }).SetLoops(-1).OnComplete([&] {
        ++completes;
    });
    Frames(5);  // 1.25 s
    EXPECT_FLOAT_EQ(restart, 0.25f);
    // The second yoyo loop runs backwards: 0.25 s into it the value is 1 - 0.25 = 0.75, while the
    // restarting tween is at 0.25.
    EXPECT_FLOAT_EQ(yoyo, 0.75f);
    EXPECT_EQ(y.CompletedLoops(), 1);
    // With false only the time within the current loop counts: 1.25 s less one full loop of 1 s.
    EXPECT_FLOAT_EQ(y.Elapsed(false), 0.25f);
    Frames(3);  // 2 s
    EXPECT_FLOAT_EQ(restart, 1.0f);
    // An even number of yoyo loops ends on the start value, so completing must not force the value
    // to 1.
    EXPECT_FLOAT_EQ(yoyo, 0.0f);
    EXPECT_EQ(completes, 1);
    Frames(40);
    EXPECT_TRUE(forever.IsActive());
    EXPECT_EQ(completes, 1);
    EXPECT_GE(endless, 0.0f);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenQuietly) {
    int calls = 0;
    Tweens::Move(t, Vector3(10, 0, 0), 2.0f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    // A value tween that belongs to the object through SetTarget.
    Tweens::Float(0, 1, 2.0f, [&](float) { ++calls; }).SetTarget(go);
    Frames(2);
    // Two frames for each of two tweens: OnUpdate of the move and the setter of the value tween.
    EXPECT_EQ(calls, 4);
    // The value tween was given the game object as its target, not the transform, so it is not
    // counted here.
    EXPECT_EQ(Service().CountTweensOf(&t), 1);

    // Destroy during the frame's updates: the tween pass of that frame already leaves it alone.
    GameObject::Create("destroyer")->AddComponent<Destroyer>()->victim = go;
    Frames(1);
    EXPECT_EQ(calls, 4);
    // Already zero in the frame of the Destroy call, so tweens end as soon as their object is
    // marked, without waiting for it to be freed. The value tween goes too, though it never
    // touches the object.
    EXPECT_EQ(Service().ActiveCount(), 0u);
    Frames(10);  // the object is freed now; nothing touches it
    EXPECT_EQ(calls, 4);
}

TEST_F(TweenTest, RealTimeTweenGoesOnWhileTimeIsStopped) {
    float game = -1, real = -1;
    Tweens::Float(0, 1, 1.0f, [&](float v) { game = v; }).SetEase(Ease::Linear);
    // SetUpdate(true) makes the tween follow real time, so a time scale of 0 does not hold it.
    Tweens::Float(0, 1, 1.0f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(true);
    engine.time.timeScale = 0.0f;
    Frames(2);
    // Still the initial value: a tween that gets no game time does not even write its start value.
    EXPECT_EQ(game, -1.0f);
    EXPECT_FLOAT_EQ(real, 0.5f);
    engine.time.timeScale = 1.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(game, 0.25f);
    EXPECT_FLOAT_EQ(real, 0.75f);
}

TEST_F(TweenTest, KillTweensOfCountsOnlyThatTargetsTweens) {
    GameObject* other = GameObject::Create("other");
    Tweens::Move(t, Vector3(1, 0, 0), 1.0f);
    Tweens::Scale(t, 2.0f, 1.0f);
    Tweens::Float(0, 1, 1.0f, [](float) {}).SetTarget(&t);
    TweenHandle kept = Tweens::Move(other->transform(), Vector3(5, 0, 0), 1.0f);
    TweenHandle noTarget = Tweens::Float(0, 1, 1.0f, [](float) {});
    Frames(1);

    EXPECT_EQ(Tweens::KillTweensOf(&t), 3);
    EXPECT_EQ(Tweens::KillTweensOf(&t), 0);
    // Null matches nothing, not even tweens without a target; noTarget is still active below.
    EXPECT_EQ(Tweens::KillTweensOf(nullptr), 0);
    EXPECT_TRUE(kept.IsActive());
    EXPECT_TRUE(noTarget.IsActive());
    const Vector3 frozen = t.Position();
    Frames(2);
    // The position reached after one frame stays, since these tweens were killed without
    // completing.
    EXPECT_EQ(t.Position(), frozen);

    // Completing: end values are set and OnComplete runs for each.
    int completes = 0;
    Tweens::LocalMove(t, Vector3(0, 2, 0), 1.0f).OnComplete([&] { ++completes; });
    Tweens::Scale(t, 0.5f, 1.0f).OnComplete([&] { ++completes; });
    EXPECT_EQ(Service().KillTweensOf(&t, true), 2);
    EXPECT_EQ(t.LocalPosition(), Vector3(0, 2, 0));
    EXPECT_EQ(t.LocalScale(), Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensSafely) {
    GameObject* other = GameObject::Create("other");
    // Declared ahead of the tweens because the callbacks refer to the handles themselves. When a's
    // callback is created b is still empty, but it is filled before the first frame runs.
    TweenHandle a, b, c, d, later;
    int aUpdates = 0, bUpdates = 0, dUpdates = 0, selfCompletes = 0;
    a = Tweens::LocalMoveX(t, 1.0f, 1.0f).OnUpdate([&] {
        ++aUpdates;
        b.Kill();  // later in the list: never steps
        a.Kill();  // itself, mid-callback
        Tweens::KillTweensOf(&other->transform());
    });
    b = Tweens::LocalMoveY(t, 1.0f, 1.0f).OnUpdate([&] { ++bUpdates; });
    c = Tweens::Scale(other->transform(), 2.0f, 1.0f);  // killed by a's KillTweensOf
    // Lasts a single frame, so its OnComplete runs in the same pass in which a kills b and c.
    d = Tweens::Float(0, 1, 0.25f, [](float) {}).OnUpdate([&] { ++dUpdates; }).OnComplete([&] {
        // A new tween from inside the pass waits for the next frame.
        later = Tweens::LocalMoveZ(t, 4.0f, 1.0f).SetEase(Ease::Linear);
    });
    TweenHandle self = Tweens::Float(0, 1, 1.0f, [](float) {});
    // Completing from inside its own update must not start the cycle again: the count below has to
    // be exactly 1.
    self.OnUpdate([&] { self.Kill(true); }).OnComplete([&] { ++selfCompletes; });

    Frames(1);
    EXPECT_EQ(aUpdates, 1);
    EXPECT_EQ(bUpdates, 0);
    EXPECT_FALSE(c.IsActive());
    EXPECT_EQ(dUpdates, 1);
    EXPECT_EQ(selfCompletes, 1);
    ASSERT_TRUE(later.IsActive());
    EXPECT_FLOAT_EQ(later.Elapsed(), 0.0f);
    EXPECT_FLOAT_EQ(t.LocalPosition().z, 0.0f);
    Frames(1);
    // The first step of the new tween: a quarter of the way to 4.
    EXPECT_FLOAT_EQ(t.LocalPosition().z, 1.0f);
    EXPECT_EQ(aUpdates, 1);
    // Only the tween started by d is left; a, b and c were killed, and d and self have completed.
    EXPECT_EQ(Service().ActiveCount(), 1u);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    int completes = 0;
    float plain = 0;
    // OnUpdate throws on every step, yet the value must still reach its end and OnComplete must
    // still run, once, although it throws as well.
    Tweens::LocalMoveX(t, 1.0f, 0.5f).OnUpdate([] { throw std::runtime_error("update went wrong"); }).OnComplete([&] {
        ++completes;
        throw std::runtime_error("complete went wrong");
    });
    // Started after the throwing tween, so it shows that an exception does not cut short the pass
    // for the tweens behind it.
    Tweens::Float(0, 1, 0.5f, [&](float v) { plain = v; }).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_TRUE(Log::Contains("update went wrong", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("complete went wrong", LogLevel::Error));
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 1.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(plain, 1.0f);
    EXPECT_EQ(Service().ActiveCount(), 0u);
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    TweenHandle h = Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear);
    Frames(1);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    // Paused frames are not made up later: after Play one frame leads from 0.25 to 0.5, not
    // straight to the end.
    Frames(3);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.25f);
    h.Play();
    Frames(1);
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.5f);
}

}  // namespace
}  // namespace wob::test
