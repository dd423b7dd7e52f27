/*
 * Runs tweens of position, rotation, scale and plain values through a real Engine and compares the
 * results at chosen times. A test starts its tweens, steps the engine in quarter seconds and reads
 * the transform or variable back. Every tween here lasts one second, so four frames finish it
 * unless it has a delay. Midway checks use a linear ease, which keeps the expected numbers easy to
 * work out by hand.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/tween/JumpTween.h"
#include "engine/tween/Tweens.h"

namespace wob::test {
namespace {

constexpr float STEP = 0.25f;

class TweenShapes : public ::testing::Test {
protected:
    void Frames(int n) { engine.RunFrames(n, STEP); }

    // Members are initialised in the order declared, so the engine must come first: it has to
    // exist before the object is created, and t is taken from go.
    Engine engine;
    GameObject* go = GameObject::Create("mover");
    Transform& t = go->transform();
};

TEST_F(TweenShapes, JumpRisesByItsPowerAndLandsOnTheEnd) {
    t.SetLocalPosition(Vector3(0, 1, 0));
    // Start and end are both at height 1, so any extra height comes from the arc. After one frame
    // the single jump is half way up: 2 * 0.75 = 1.5, which gives y = 2.5.
    Tweens::LocalJump(t, Vector3(4, 1, 0), 2.0f, 1, 1.0f).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_NEAR(t.LocalPosition().y, 1.0f + 2.0f * 0.75f, 1e-5f);  // rising half eased OutQuad
    EXPECT_NEAR(t.LocalPosition().x, 1.0f, 1e-5f);                 // ground track linear
    Frames(1);
    EXPECT_NEAR(t.LocalPosition().y, 3.0f, 1e-5f);  // apex: start height + power
    Frames(2);
    EXPECT_EQ(t.LocalPosition(), Vector3(4, 1, 0));

    // Several jumps: one apex per jump, touching down in between.
    EXPECT_NEAR(JumpTween::Arc(0.25f, 2.0f, 2), 2.0f, 1e-6f);
    EXPECT_NEAR(JumpTween::Arc(0.5f, 2.0f, 2), 0.0f, 1e-6f);
    EXPECT_NEAR(JumpTween::Arc(0.75f, 2.0f, 2), 2.0f, 1e-6f);

    // World-space jump under a moved parent, with the default ease, ends on the world point.
    GameObject* parent = GameObject::Create("parent");
    // The offset tells world from local: writing (0, 0, 5) as a local position would leave the
    // child at x = 10.
    parent->transform().SetPosition(Vector3(10, 0, 0));
    GameObject* child = GameObject::Create("child", &parent->transform());
    Tweens::Jump(child->transform(), Vector3(0, 0, 5), 3.0f, 2, 1.0f);
    Frames(4);
    EXPECT_EQ(child->transform().Position(), Vector3(0, 0, 5));
}

TEST_F(TweenShapes, RotationBeyond360TakesTheLongWayFastTakesTheShortOne) {
    GameObject* other = GameObject::Create("other");
    Tweens::LocalRotate(t, Vector3(0, 270, 0), 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Tweens::LocalRotate(other->transform(), Vector3(0, 270, 0), 1.0f, RotateMode::Fast).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_NEAR(t.LocalEulerAngles().y, 135.0f, 1e-3f);
    // 270 is the same heading as -90, so half way is -45, which reads back as 315.
    EXPECT_NEAR(other->transform().LocalEulerAngles().y, 315.0f, 1e-3f);  // -90 by the short way
    Frames(2);
    EXPECT_EQ(t.LocalRotation(), Quaternion::Euler(0, 270, 0));
    EXPECT_EQ(other->transform().LocalRotation(), Quaternion::Euler(0, 270, 0));

    // Whole turns count: 720 from 0 is two turns, so a quarter of the time is half a turn.
    GameObject* spinner = GameObject::Create("spinner");
    Tweens::Rotate(spinner->transform(), Vector3(0, 720, 0), 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_EQ(spinner->transform().Rotation(), Quaternion::Euler(0, 180, 0));
}

TEST_F(TweenShapes, AxisMovesCombineAndWorldMovesRespectTheParent) {
    // Both tweens write the same position, so each must leave the other's axis as it finds it.
    Tweens::MoveX(t, 2.0f, 1.0f);
    Tweens::MoveY(t, 3.0f, 1.0f);
    Frames(4);
    EXPECT_EQ(t.Position(), Vector3(2, 3, 0));

    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition(Vector3(10, 0, 0));
    GameObject* child = GameObject::Create("child", &parent->transform());
    Tweens::Move(child->transform(), Vector3(0, 0, 0), 1.0f);
    // Move also brings z to 0 on the last frame, so the 7 expected below needs this tween, started
    // second, to write after it.
    Tweens::LocalMoveZ(child->transform(), 7.0f, 1.0f);
    Frames(4);
    EXPECT_EQ(child->transform().LocalPosition(), Vector3(-10, 0, 7));
}

TEST_F(TweenShapes, RelativeEndCountsFromTheStartValue) {
    t.SetLocalScale(Vector3(2, 2, 2));
    Tweens::Scale(t, Vector3(1, 0, -1), 1.0f).SetRelative();
    t.SetLocalPosition(Vector3(1, 0, 0));
    Tweens::LocalMoveX(t, 2.0f, 1.0f).SetRelative().SetDelay(0.5f);
    Frames(1);
    // The end is therefore 5 + 2 = 7, not 1 + 2 = 3 from the position at the time of the call.
    t.SetLocalPosition(Vector3(5, 0, 0));  // the delay is not over: this is the start
    Frames(6);
    EXPECT_EQ(t.LocalScale(), Vector3(3, 2, 1));
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 7.0f);
}

TEST_F(TweenShapes, GenericToDrivesColoursAndVectors) {
    Color c = Color::black;
    Vector2 v(0, 0);
    // The lambdas refer to c and v, so no frame may run once these locals are gone. Alpha is
    // blended like the other channels: from 1 towards 0 it is 0.5 at half time.
    Tweens::To<Color>([&] { return c; }, [&](Color x) { c = x; }, Color(1, 0.5f, 0, 0), 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return v; }, [&](Vector2 x) { v = x; }, Vector2(2, 4), 1.0f).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_EQ(c, Color(0.5f, 0.25f, 0, 0.5f));
    EXPECT_EQ(v, Vector2(1, 2));
    EXPECT_FALSE(Tweens::To<float>(nullptr, [](float) {}, 1.0f, 1.0f).IsActive());
}

}  // namespace
}  // namespace wob::test
