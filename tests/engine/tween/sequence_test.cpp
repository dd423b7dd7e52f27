#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/tween/Tweens.h"

namespace wob::test {
namespace {

constexpr float STEP = 0.25f;

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }
    void Frames(int n) { engine.RunFrames(n, STEP); }
    float X() const { return t.LocalPosition().x; }
    float Y() const { return t.LocalPosition().y; }

    Engine engine;
    GameObject* go = GameObject::Create("patrol");
    Transform& t = go->transform();
};

// A patrol: out to x = 2 and back, each leg after a half-second pause, with a joined rise in y
// and a callback at the end of each pass; two passes from the start. One pass is 3 s.
TEST_F(SequenceTest, LoopingPatrolAtTimesAcrossTwoPasses) {
    int passes = 0, completes = 0;
    SequenceHandle seq = Tweens::Sequence()
                             .Append(Tweens::LocalMoveX(t, 2.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f))
                             .Join(Tweens::LocalMoveY(t, 4.0f, 1.0f).SetEase(Ease::Linear))
                             .Append(Tweens::LocalMoveX(t, 0.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f))
                             .AppendCallback([&] { ++passes; })
                             .SetLoops(2)
                             .OnComplete([&] { ++completes; });
    EXPECT_FLOAT_EQ(seq.Duration(false), 3.0f);
    EXPECT_FLOAT_EQ(seq.Duration(), 6.0f);

    struct Sample {
        int frames;  // frames to run before looking
        float x, y;
    };
    const Sample samples[] = {
        {1, 0.0f, 1.0f},  // 0.25: x waits out its delay, y rises
        {3, 1.0f, 4.0f},  // 1.00: x half way out
        {3, 2.0f, 4.0f},  // 1.75: pause at the far end
        {4, 0.5f, 4.0f},  // 2.75: 3/4 of the way back
        {2, 0.0f, 1.0f},  // 3.25: second pass, everything restarted from the start values
        {3, 1.0f, 4.0f},  // 4.00
        {5, 1.5f, 4.0f},  // 5.25: 1/4 of the way back
    };
    float at = 0.0f;
    for (const Sample& s : samples) {
        Frames(s.frames);
        at += s.frames * STEP;
        SCOPED_TRACE("at " + std::to_string(at) + " s");
        EXPECT_NEAR(X(), s.x, 1e-5f);
        EXPECT_NEAR(Y(), s.y, 1e-5f);
    }
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(completes, 0);
    Frames(3);  // 6.00
    EXPECT_NEAR(X(), 0.0f, 1e-5f);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, EaseRemapsTheWholeTimelineAndYoyoPlaysBack) {
    Tweens::Sequence().Append(Tweens::LocalMoveX(t, 2.0f, 2.0f).SetEase(Ease::Linear)).SetEase(Ease::OutQuad);
    GameObject* other = GameObject::Create("other");
    Transform& o = other->transform();
    Tweens::Sequence()
        .Append(Tweens::LocalMoveX(o, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::LocalMoveX(o, 3.0f, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    Frames(4);  // 1 s
    EXPECT_NEAR(X(), 1.5f, 1e-5f);  // OutQuad at half time, not the linear 1
    EXPECT_NEAR(o.LocalPosition().x, 3.0f, 1e-5f);
    Frames(1);  // 1.25 s: back through the second leg
    EXPECT_NEAR(o.LocalPosition().x, 2.0f, 1e-5f);
    Frames(2);  // 1.75 s: back through the first leg
    EXPECT_NEAR(o.LocalPosition().x, 0.5f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(o.LocalPosition().x, 0.0f, 1e-5f);
    EXPECT_EQ(engine.Service<TweenService>().ActiveCount(), 0u);
}

TEST_F(SequenceTest, NestedTweensAreDrivenByTheSequenceOnly) {
    TweenHandle leg = Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear);
    SequenceHandle seq = Tweens::Sequence().AppendInterval(0.5f).Append(leg).SetLoops(-1);
    EXPECT_EQ(engine.Service<TweenService>().ActiveCount(), 1u);
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 0.0f);  // not stepped on its own during the interval

    leg.Kill();
    EXPECT_TRUE(Log::Contains("inside a sequence", LogLevel::Warning));
    EXPECT_TRUE(leg.IsActive());
    Frames(3);
    EXPECT_FLOAT_EQ(X(), 0.5f);

    // The layout is fixed once playing; the refused tween plays on its own instead.
    TweenHandle refused = Tweens::LocalMoveY(t, 1.0f, 1.0f);
    seq.Append(refused);
    EXPECT_TRUE(Log::Contains("after the sequence has started", LogLevel::Warning));
    EXPECT_FALSE(refused.Lock()->IsNested());

    // The sequence took its first tween's target: killing the transform's tweens ends it.
    EXPECT_EQ(Tweens::KillTweensOf(&t), 2);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(leg.IsActive());
}

TEST_F(SequenceTest, DestroyedObjectEndsAnEndlessSequenceQuietly) {
    int callbacks = 0;
    GameObject* spinner = GameObject::Create("spinner", &t);
    SequenceHandle seq = Tweens::Sequence()
                             .Append(Tweens::LocalRotate(spinner->transform(), Vector3(0, 360, 0), 0.5f,
                                                         RotateMode::FastBeyond360))
                             .AppendCallback([&] { ++callbacks; })
                             .SetLoops(-1)
                             .OnUpdate([&] { ++callbacks; });
    Frames(4);
    const int before = callbacks;
    EXPECT_GT(before, 0);
    Object::Destroy(go);  // the spinner goes with its parent
    Frames(4);
    EXPECT_EQ(callbacks, before);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(engine.Service<TweenService>().ActiveCount(), 0u);
}

TEST_F(SequenceTest, CallbackKillingItsSequenceStopsTheRest) {
    int after = 0;
    SequenceHandle seq;
    seq = Tweens::Sequence()
              .AppendCallback([&] { seq.Kill(); })
              .AppendCallback([&] { ++after; })
              .Append(Tweens::LocalMoveX(t, 1.0f, 0.5f));
    Frames(2);
    EXPECT_EQ(after, 0);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_FALSE(seq.IsActive());

    // Kill(true) from inside still plays everything to the end once.
    int ends = 0;
    SequenceHandle done;
    done = Tweens::Sequence()
               .AppendCallback([&] { done.Kill(true); })
               .Append(Tweens::LocalMoveY(t, 2.0f, 1.0f))
               .AppendCallback([&] { ++ends; })
               .OnComplete([&] { ++ends; });
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 2.0f);
    EXPECT_EQ(ends, 2);
}

TEST_F(SequenceTest, SceneUnloadedByACallbackMidStepIsNeverTouched) {
    Scene* scene = go->GetScene();
    int calls = 0;
    Tweens::Sequence()
        .AppendCallback([&] { engine.UnloadScene(scene); })  // frees the objects at once
        .Append(Tweens::LocalMoveX(t, 1.0f, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; }))
        .OnUpdate([&] { ++calls; });
    Frames(6);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(engine.Service<TweenService>().ActiveCount(), 0u);
}

// Track obstacles sleep while far away: a woken one must stand exactly (bit for bit) where
// stepping every frame would have put it, whatever the frame times were, or a run would change.
TEST(SleepingTween, WakesExactlyWhereEveryFrameStepsWouldHaveLeftIt) {
    struct Motion {
        Transform* spin;
        Transform* walk;
        SequenceHandle spinning, walking;
    };
    auto make = [](const char* name) {
        Motion m;
        m.spin = &GameObject::Create(std::string(name) + "-spin")->transform();
        m.walk = &GameObject::Create(std::string(name) + "-walk")->transform();
        m.walk->SetLocalPosition({-1.3f, 0.0f, 0.0f});
        m.spinning = Tweens::Sequence()
                         .Append(Tweens::LocalRotate(*m.spin, {0.0f, 360.0f, 0.0f}, 1.7f, RotateMode::FastBeyond360)
                                     .SetEase(Ease::InOutSine))
                         .SetLoops(-1, LoopType::Restart)
                         .SetEase(Ease::InOutSine);
        m.walking = Tweens::Sequence()
                        .Append(Tweens::LocalMove(*m.walk, {1.3f, 0.0f, 0.4f}, 0.9f).SetEase(Ease::InOutQuad).SetDelay(0.37f))
                        .Append(Tweens::LocalMove(*m.walk, {-1.3f, 0.0f, 0.0f}, 0.9f).SetEase(Ease::InOutQuad).SetDelay(0.37f))
                        .SetLoops(-1, LoopType::Restart)
                        .SetEase(Ease::OutQuad);
        return m;
    };
    Engine engine;
    Motion stepped = make("stepped");
    Motion slept = make("slept");
    // Uneven frame times, as a window has; a frame of no game time now and then.
    float dts[] = {0.0166667f, 0.021f, 0.0f, 0.0133f, 0.05f, 0.0166667f, 0.0071f};
    int frame = 0;
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i, ++frame) engine.Frame(dts[frame % 7]);
    };
    auto same = [](const Transform& a, const Transform& b) {
        const Quaternion qa = a.LocalRotation(), qb = b.LocalRotation();
        const Vector3 pa = a.LocalPosition(), pb = b.LocalPosition();
        return std::memcmp(&qa, &qb, sizeof qa) == 0 && std::memcmp(&pa, &pb, sizeof pa) == 0;
    };
    // Asleep from before its first step, then again after running a while.
    slept.spinning.Sleep();
    slept.walking.Sleep();
    EXPECT_TRUE(slept.walking.IsSleeping());
    run(500);
    EXPECT_EQ(slept.walk->LocalPosition(), Vector3(-1.3f, 0.0f, 0.0f)) << "a sleeper is left alone";
    slept.spinning.WakeUp();
    slept.walking.WakeUp();
    EXPECT_FALSE(slept.walking.IsSleeping());
    EXPECT_TRUE(same(*stepped.spin, *slept.spin));
    EXPECT_TRUE(same(*stepped.walk, *slept.walk));
    // Awake and asleep by turns, each stretch a different number of frames.
    for (int leg = 0; leg < 6; ++leg) {
        run(37 + leg * 11);
        if (leg % 2 == 0) {
            EXPECT_TRUE(same(*stepped.spin, *slept.spin)) << "stepping along, leg " << leg;
            EXPECT_TRUE(same(*stepped.walk, *slept.walk)) << "stepping along, leg " << leg;
            slept.spinning.Sleep();
            slept.walking.Sleep();
        } else {
            slept.spinning.WakeUp();
            slept.walking.WakeUp();
            EXPECT_TRUE(same(*stepped.spin, *slept.spin)) << "woken, leg " << leg;
            EXPECT_TRUE(same(*stepped.walk, *slept.walk)) << "woken, leg " << leg;
        }
    }
    // A sleeper whose object went dies quietly as it wakes.
    slept.walking.Sleep();
    Object::Destroy(&slept.walk->gameObject());
    run(1);
    slept.walking.WakeUp();
    EXPECT_FALSE(slept.walking.IsActive());
}

}  // namespace
}  // namespace wob::test
