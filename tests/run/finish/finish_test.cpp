/*
 * Checks how a run ends: the stretch of gates with its win trigger, the bonus stage with its
 * balloons, and the landing that the trigger starts. FinishGates writes a finish template into the
 * test's content, which has to happen before BuildRun so that the level picks it up. Some tests
 * then let the runner travel through it by frames, while others create a single part and call its
 * methods directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "blob/obstacles/GateElement.h"
#include "blob/pickups/BonusCoinElement.h"
#include "engine/core/ObjectTree.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Renderer.h"
#include "run/controller/RunSceneFixture.h"
#include "run/finish/FinishLine.h"
#include "run/finish/FinishLinePlus.h"
#include "run/finish/WinTrigger.h"

namespace wob::test {
namespace {

// A "FinishLine" template: `gates` gates 4 units apart (no colliders of their own, so the
// blob flies through them untouched), and a win trigger across the road.
std::string FinishGates(int gates) {
    // The template is put together as text. Every gate ends with a comma, which is valid because
    // the win trigger always follows as the last child.
    std::ostringstream out;
    out << R"({"name": "FinishLine", "components": [{"type": "FinishLine", "length": 60, "flyHeight": 0, "winTrigger": 900}],
               "children": [)";
    for (int i = 0; i < gates; ++i) {
        // Gate i stands 4 * (i + 1) units in and uses the ids 100 + 2i and 101 + 2i to point at
        // its own two children. Gate 2 gets 104 and 105, well clear of the trigger's 900.
        out << R"({"name": "Gate)" << i << R"(", "layer": 10, "position": [0, 0, )" << 4 * (i + 1)
            << R"(], "components": [{"type": "GateElement", "blobModel": )" << 100 + 2 * i << R"(, "maceModel": )"
            << 101 + 2 * i << R"(}], "children": [{"name": "Feed", "id": )" << 100 + 2 * i
            << R"(}, {"name": "Mace", "id": )" << 101 + 2 * i << "}]},";
    }
    out << R"({"name": "WinTrigger", "id": 900, "layer": 10, "position": [0, 0, 55],
               "components": [{"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [8, 4, 1]},
                              {"type": "WinTrigger", "playerLayer": 9}]}]})";
    return out.str();
}

class FinishTest : public RunTest {
protected:
    // Looked up afresh on each call, so it follows the scene when a test builds a new run. It
    // needs a run that has a level.
    FinishLine* Finish() { return scene.run->GetLevel()->GetComponentInChildren<FinishLine>(true); }
    Transform* Trigger() { return &Finish()->winTrigger->transform(); }
};

// With 8 gates the number shown lies between 5 and 7. Sixteen fixed seeds make the draws
// repeatable and still varied enough to show more than one number.
TEST_F(FinishTest, ARunShowsFiveToOneLessThanAllGatesWithTheTriggerOnTheLastShown) {
    content.Write("FinishLine.json", FinishGates(8));
    std::set<int> shown;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        Random::InitState(seed);
        scene = BuildRun(RunSetup{{30.0f}, 10.0f});
        FinishLine* finish = Finish();
        ASSERT_NE(finish, nullptr);
        ASSERT_EQ(finish->elements.size(), 8u);
        EXPECT_GE(finish->amount, 5);
        EXPECT_LE(finish->amount, 7);
        shown.insert(finish->amount);
        for (const Ref<GateElement>& gate : finish->elements)
            EXPECT_FALSE(gate->gameObject().ActiveSelf()) << "gates wait hidden for the runner";
        // The last gate shown has the index amount - 1: with 5 shown it is number 4, which stands
        // 20 units in. The trigger moves there from the template's 55.
        const Vector3 last = finish->elements[static_cast<size_t>(finish->amount - 1)]->transform().Position();
        EXPECT_NEAR(Vector3::Distance(Trigger()->Position(), last), 0.0f, 1e-4f);
        EXPECT_NEAR(Vector3::Dot(Trigger()->Forward(), finish->OutDirection()), 1.0f, 1e-5f);
        Object::Destroy(&scene.run->gameObject());
        Frames(1);
    }
    EXPECT_GT(shown.size(), 1u) << "the number is drawn";
}

// Six gates leave just one possible number, 5, so the sixth gate has to stay hidden when the
// runner arrives.
TEST_F(FinishTest, TheRunnerTurnsBubbleAtTheGatesAndTheTriggerLandsIt) {
    content.Write("FinishLine.json", FinishGates(6));
    scene = BuildRun(RunSetup{{30.0f}, 10.0f});
    Gameplay* run = scene.run;
    FinishLine* finish = Finish();
    run->Play();
    while (run->GetLevel()->CurrentPart() != finish && StateIs(GameState::Play)) Frames(1);
    // The loop above also stops if the run ends early, so this makes sure that the gates were
    // really reached.
    ASSERT_EQ(run->GetLevel()->CurrentPart(), finish);
    EXPECT_FLOAT_EQ(scene.arrow->anchoredPosition.x, Gameplay::PROGRESS_BAR_LENGTH)
        << "the gates' flight is not part of the level's length";
    for (size_t i = 0; i < finish->elements.size(); ++i)
        EXPECT_EQ(finish->elements[i]->gameObject().ActiveSelf(), static_cast<int>(i) < finish->amount) << i;
    EXPECT_EQ(Sounds("DM-CGS-46"), 1u);
    EXPECT_TRUE(scene.blob->bubbleOnly);

    // The trigger is about 20 units in, some 2 seconds at speed 10. The limit of 8 seconds keeps a
    // missed trigger from hanging the test.
    for (int i = 0; i < 60 * 8 && !run->Finished; ++i) Frames(1);
    ASSERT_TRUE(run->Finished) << "the blob met the win trigger";
    EXPECT_FALSE(finish->winTrigger->ActiveSelf());
    // The stage lies sqrt(10 * 10 + 35 * 35) = 36.4 units away, so the carry takes 3.64 seconds.
    Seconds(3.7f);  // about 36.4 units to the stage at speed 10
    EXPECT_TRUE(StateIs(GameState::Win));
}

// The amount stays at 5 although the list holds 3 gates, so it must not be used as an index here.
// The trigger has no last shown gate to move to and keeps its 55.
TEST_F(FinishTest, FewerThanFiveGatesLeaveTheTriggerWhereTheTemplatePutIt) {
    content.Write("FinishLine.json", FinishGates(3));
    scene = BuildRun(RunSetup{{30.0f}, 10.0f});
    FinishLine* finish = Finish();
    EXPECT_EQ(finish->amount, FinishLine::MIN_GATES);
    EXPECT_TRUE(Log::Contains("fewer than the 5 a run shows", LogLevel::Warning));
    EXPECT_NEAR(finish->transform().InverseTransformPoint(Trigger()->Position()).z, 55.0f, 1e-3f);
}

TEST_F(FinishTest, FinishStretchesFlyStraightAlongTheirForwardAxis) {
    GameObject* plain = GameObject::Create("Gates");
    auto* gates = plain->AddComponent<FinishLine>();
    gates->length = 10.0f;
    gates->flyHeight = 3.0f;
    plain->transform().SetPosition(Vector3(1, 2, 3));
    // A quarter turn about y points forward along +x, so 10 units lead from (1, 2, 3) to (11, 2,
    // 3). Half way along, x is 6 and the fly height lifts y from 2 to 5.
    plain->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_NEAR(Vector3::Distance(gates->EndPoint(), Vector3(11, 2, 3)), 0.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(gates->GetPointAtTime(0.5f), Vector3(6, 5, 3)), 0.0f, 1e-4f);
    EXPECT_EQ(gates->flyingPosition, gates->GetPointAtTime(0.5f));
    EXPECT_NEAR(Vector3::Dot(gates->GetDirectionAtTime(0.2f) * Vector3::forward, Vector3::right), 1.0f, 1e-5f);
    EXPECT_TRUE(gates->IsAirLine());

    auto* bonus = GameObject::Create("Bonus")->AddComponent<FinishLinePlus>();
    EXPECT_FALSE(bonus->IsAirLine());
    EXPECT_EQ(bonus->EndPoint(), Vector3(0, 0, 10));
}

TEST(FinishLinePlusRules, BalloonsFadeInBetweenTwentyFiveAndTwentyUnits) {
    // Opacity needs just the two distances, so the stage can be used without an object or a scene.
    // At 22.5 it gives (25 - 22.5) / (25 - 20) = 0.5.
    FinishLinePlus stage;
    struct Case {
        float distance, opacity;
    };
    for (Case c : {Case{22.5f, 0.5f}, Case{30.0f, 0.0f}, Case{10.0f, 1.0f}, Case{20.0f, 1.0f}, Case{25.0f, 0.0f}})
        EXPECT_FLOAT_EQ(stage.Opacity(c.distance), c.opacity) << c.distance;
    stage.minFogDistance = stage.maxFogDistance = 20.0f;
    EXPECT_FLOAT_EQ(stage.Opacity(19.0f), 1.0f) << "equal distances: a hard edge, not a division by zero";
    EXPECT_FLOAT_EQ(stage.Opacity(21.0f), 0.0f);
}

TEST_F(FinishTest, TheBonusStageJumpsTheRunnerInAndFadesItsBalloons) {
    // The balloon's real template is copied into the test's content, since the fade works on the
    // renderer and material that it brings along.
    std::ifstream balloon(fs::path(WOB_CONTENT_DIR) / "Elements" / "Balloon.json");
    ASSERT_TRUE(balloon) << "the balloon template";
    content.Write("Elements/Balloon.json", std::string(std::istreambuf_iterator<char>(balloon), {}));
    scene = BuildRun();
    GameObject* stageObject = GameObject::Create("Bonus");
    auto* stage = stageObject->AddComponent<FinishLinePlus>();
    GameObject* tpl = Resources::LoadTemplate("Elements/Balloon");
    ASSERT_NE(tpl, nullptr);
    const Vector3 head = scene.head->Position();
    // One balloon hangs in the middle of the fade and one far beyond it. Both start inactive, so
    // that Enter has to switch them on.
    for (float ahead : {22.5f, 40.0f}) {
        GameObject* copy = Instantiate(*tpl, &stageObject->transform());
        copy->transform().SetPosition(head + Vector3(0, 0, ahead));
        copy->SetActive(false);
        stage->bonusElements.emplace_back(copy->GetComponent<BonusCoinElement>());
    }
    auto alpha = [&](size_t i) { return stage->bonusElements[i]->balloonRender->GetMaterials()[0]->color.a; };

    stage->Enter();
    EXPECT_TRUE(stage->active);
    EXPECT_TRUE(stage->bonusElements[0]->gameObject().ActiveSelf());
    EXPECT_TRUE(scene.runner->jumping);
    EXPECT_EQ(Sounds("DM-CGS-46"), 1u);
    Frames(1);
    EXPECT_NEAR(alpha(0), 0.5f, 0.05f) << "22.5 units from the body, give or take the first frame of the jump";
    EXPECT_FLOAT_EQ(alpha(1), 0.0f);

    stage->Exit();
    EXPECT_FALSE(stage->active);
    // The far balloon is moved right onto the body, where a stage that still faded would make it
    // fully opaque.
    stage->bonusElements[1]->transform().SetPosition(scene.head->Position());
    Frames(1);
    EXPECT_FLOAT_EQ(alpha(1), 0.0f) << "left behind, the stage no longer fades";
}

// The callback is called by hand, so no physics step is involved. The crate on another layer has
// to leave both the run and the trigger untouched before the player's part sets off the landing.
TEST_F(FinishTest, TheWinTriggerLandsOnlyForTheRunnersLayer) {
    scene = BuildRun();
    scene.run->Play();
    GameObject* triggerObject = GameObject::Create("WinTrigger");
    auto* trigger = triggerObject->AddComponent<WinTrigger>();
    GameObject* stranger = GameObject::Create("Crate");
    stranger->SetLayer(10);
    auto* strangerCollider = stranger->AddComponent<BoxCollider>();
    GameObject* part = GameObject::Create("Leg");
    part->SetLayer(GameConstanst::Player);
    auto* partCollider = part->AddComponent<SphereCollider>();

    trigger->OnTriggerEnter(strangerCollider);
    EXPECT_FALSE(scene.run->Finished);
    EXPECT_TRUE(triggerObject->ActiveSelf());
    trigger->OnTriggerEnter(partCollider);
    EXPECT_TRUE(scene.run->Finished);
    // The trigger switches itself off once it has been used.
    EXPECT_FALSE(triggerObject->ActiveSelf());
}

}  // namespace
}  // namespace wob::test
