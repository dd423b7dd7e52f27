#include <cmath>
#include <string>
#include <vector>

#include "BodyFixture.h"

namespace wob::test {
namespace {

using State = BlobAnimator::State;

// Where the figure's pieces are over the first second and a half of a motion.
std::vector<float> Trace(State state) {
    std::vector<float> out;
    for (float t = 0.1f; t < 1.5f; t += 0.1f) {
        const BlobAnimator::Pose p = BlobAnimator::Evaluate(state, t);
        for (const Vector3& v : {p.rootOffset, p.rootEuler * 0.01f, p.rootScale}) out.insert(out.end(), {v.x, v.y, v.z});
        for (int i = 0; i < BLOB_TYPE_COUNT; ++i) {
            const Vector3 e = p.partEuler[i] * 0.01f;
            out.insert(out.end(), {p.partOffset[i].x, p.partOffset[i].y, p.partOffset[i].z, e.x, e.y, e.z});
        }
    }
    return out;
}

float Distance(const std::vector<float>& a, const std::vector<float>& b) {
    float sum = 0.0f;
    for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(sum);
}

TEST(BlobMotion, EveryTriggerMovesTheFigureItsOwnWay) {
    for (int a = 0; a < BlobAnimator::STATE_COUNT; ++a) {
        const auto ta = Trace(static_cast<State>(a));
        // Each motion moves: the trace is not one frozen pose.
        const auto first = BlobAnimator::Evaluate(static_cast<State>(a), 0.3f);
        const auto later = BlobAnimator::Evaluate(static_cast<State>(a), 0.55f);
        const bool moves = (first.rootOffset - later.rootOffset).Magnitude() > 1e-3f ||
                           (first.rootScale - later.rootScale).Magnitude() > 1e-3f ||
                           (first.partEuler[2] - later.partEuler[2]).Magnitude() > 1.0f;
        EXPECT_TRUE(moves) << BlobAnimator::TriggerName(static_cast<State>(a));
        for (int b = a + 1; b < BlobAnimator::STATE_COUNT; ++b)
            EXPECT_GT(Distance(ta, Trace(static_cast<State>(b))), 1.0f)
                << BlobAnimator::TriggerName(static_cast<State>(a)) << " vs "
                << BlobAnimator::TriggerName(static_cast<State>(b));
    }
    // The shapes the motions are made for.
    const auto run = BlobAnimator::Evaluate(State::Run, 0.125f);
    EXPECT_LT(run.partEuler[4].x * run.partEuler[5].x, 0.0f);  // legs swing in opposition
    EXPECT_LT(BlobAnimator::Evaluate(State::Dead, 1.0f).rootScale.y, 0.5f);  // collapsed
    EXPECT_LT(BlobAnimator::Evaluate(State::Crawl, 0.5f).rootOffset.y, -0.1f);  // low to the road
    const auto win = BlobAnimator::Evaluate(State::Win, 0.2f);
    EXPECT_GT(win.rootOffset.y, 0.2f);  // in the air
    EXPECT_LT(win.partEuler[2].z, -90.0f);  // arms up
    EXPECT_GT(win.partEuler[3].z, 90.0f);
}

using Animation = BodyTest;

TEST_F(Animation, TriggersSwitchStatesAndDriveTheParts) {
    BlobAnimator* anim = blob->Animator();
    ASSERT_NE(anim, nullptr);
    Transform& leg = Part(BlobType::LegLeft)->transform();
    const Quaternion legRest = leg.LocalRotation();
    const Vector3 rootRest = model->transform().LocalPosition();

    anim->SetTrigger("run");
    EXPECT_EQ(anim->CurrentState(), State::Run);
    Seconds(0.6f);
    EXPECT_GT(Quaternion::Angle(leg.LocalRotation(), legRest), 5.0f);

    anim->SetTrigger("win");
    Seconds(0.7f);
    EXPECT_EQ(anim->CurrentState(), State::Win);
    EXPECT_GT(model->transform().LocalPosition().y, rootRest.y + 0.1f);

    anim->SetTrigger("wave");
    EXPECT_EQ(anim->CurrentState(), State::Win);
    EXPECT_TRUE(Log::Contains("no trigger named 'wave'", LogLevel::Warning));

    // Collapsed, the figure does not stand up for parts coming and going; a new run's idle does.
    anim->SetTrigger("dead");
    for (const char* t : {"run", "oneleg", "crawl"}) {
        anim->SetTrigger(t);
        EXPECT_EQ(anim->CurrentState(), State::Dead) << t;
    }
    Seconds(1.0f);
    EXPECT_LT(model->transform().LocalScale().y, 0.5f);
    anim->SetTrigger("idle");
    EXPECT_EQ(anim->CurrentState(), State::Idle);

    // Paused game time freezes the figure.
    Seconds(0.3f);
    engine.time.timeScale = 0.0f;
    const Vector3 frozen = model->transform().LocalScale();
    Seconds(0.3f);
    EXPECT_EQ(model->transform().LocalScale(), frozen);
    engine.time.timeScale = 1.0f;
}

TEST_F(Animation, ANewStateBlendsInFromThePoseBefore) {
    BlobAnimator* anim = blob->Animator();
    anim->SetTrigger("crawl");
    Seconds(1.0f);
    const float low = model->transform().LocalPosition().y;
    anim->SetTrigger("win");
    Seconds(1.0f / 60.0f);
    // One frame into a 0.2 s blend the figure is still near the ground.
    EXPECT_LT(model->transform().LocalPosition().y, low + 0.1f);
}

}  // namespace
}  // namespace wob::test
