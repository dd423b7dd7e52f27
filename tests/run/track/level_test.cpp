/*
 * Plays whole levels frame by frame and checks how Level strings parts together, carries the
 * runner along them and ends the run. Init gathers the parts, lays each at the end of the one
 * before and may append a finish from a template; each frame then advances a distance, switches
 * parts at their ends and moves the runner. Along the way the tests follow the scenery shown, the
 * fog before the finish and the flight over an air line. The last test checks that an authored
 * level file, its copy and its written form keep the same fields.
 */
#include <fstream>

#include "engine/core/ObjectTree.h"
#include "engine/math/Random.h"
#include "run/GameConstanst.h"
#include "run/finish/FinishLine.h"
#include "run/track/EnvironmentPart.h"
#include "run/track/TrackFixture.h"

namespace wob::test {
namespace {

// The tolerance applies to each axis on its own, not to the distance between the points.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class LevelTest : public TrackTest {
protected:
    // Frames of play until the runner is on part `index`.
    int FramesUntilPart(Level* level, int index, int limit = 5000) {
        // Returns 0 if the part is already reached. The limit stops a level that no longer
        // advances; the caller then sees the limit as the count, and its own checks fail instead
        // of the test hanging.
        int frames = 0;
        while (level->iPath < index && frames < limit) {
            PlayFrame(level);
            ++frames;
        }
        return frames;
    }
    // Has to be called before the level's Init, which is where the template is picked up.
    void WriteFinishTemplate(const std::string& json) {
        std::ofstream(root / "FinishLine.json") << json;
    }
};

TEST_F(LevelTest, PartsOfLengthHundredAtSpeedTenTakeNinePointFourSecondsThenTen) {
    Level* level = MakeLevel();
    TestPart* parts[3] = {AddPart(level, "A"), AddPart(level, "B"), AddPart(level, "C")};
    level->Init();
    ASSERT_EQ(level->levelParts.size(), 3u);
    EXPECT_FLOAT_EQ(level->Length(), 300.0f);
    // The runner does not start at 0 but 6 units into the first part, which is why the first part
    // is shorter to run than the others.
    EXPECT_FLOAT_EQ(level->TravelDistance(), 6.0f);

    // 94 units at 1/6 unit a frame: 564 frames (9.4 s), the next one passes the end.
    const int first = FramesUntilPart(level, 1);
    // One frame of slack, because adding a sixth 564 times in floats may land just below or just
    // above 100.
    EXPECT_NEAR(first, 565, 1);
    EXPECT_EQ(parts[0]->exited, 1);
    EXPECT_EQ(parts[1]->entered, 1);
    // What was run past the end is not carried over: the second part starts at exactly 0, and the
    // global distance grows by the full length of the first.
    EXPECT_FLOAT_EQ(level->TravelDistance(), 0.0f);
    EXPECT_FLOAT_EQ(level->GlobalTravelDistance(), 100.0f);
    // The switching frame stands: the runner is still at the first part's end.
    ExpectNear(runner->transform().Position(), Vector3(0, 0, 100), 0.5f);

    // 100 units take 600 frames (10 s), plus the standing frame of the switch.
    const int second = FramesUntilPart(level, 2);
    EXPECT_NEAR(second, 601, 1);
    EXPECT_EQ(parts[2]->entered, 1);
    EXPECT_EQ(host.wins, 0);
}

TEST_F(LevelTest, RunnerFollowsTheCurrentPartAndTakesItsSpeed) {
    Level* level = MakeLevel();
    // Changed before Init, so the layout below already uses 10 and not the default 100.
    AddPart(level, "A")->length = 10.0f;
    TestPart* second = AddPart(level, "B");
    second->speed = 20.0f;
    level->Init();
    // The second part is laid out at the first one's end.
    ExpectNear(second->transform().Position(), Vector3(0, 0, 10));

    host.speed = 60.0f;  // one unit a frame
    PlayFrame(level);
    // 6 units of head start plus one frame of 1 unit.
    ExpectNear(runner->transform().Position(), Vector3(0, 0, 7));
    // The travel time is a fraction of the part, 7 / 10, and not a number of seconds.
    EXPECT_NEAR(level->TravelTime(), 0.7f, 1e-4f);
    // Takes effect without another frame: 7 - 2 = 5, and the runner is moved right away.
    level->ThrowBack(2.0f);
    ExpectNear(runner->transform().Position(), Vector3(0, 0, 5));
    FramesUntilPart(level, 1);
    // The 60 set above is replaced as soon as the second part, with its own speed of 20, becomes
    // current.
    EXPECT_FLOAT_EQ(host.speed, 20.0f);
}

TEST_F(LevelTest, FogFadesOnTheLastPartBeforeTheFinishAndPassingTheEndWinsOnce) {
    Level* level = MakeLevel();
    std::vector<TestPart*> parts;
    for (const char* name : {"A", "B", "C", "D", "Finish"}) {
        parts.push_back(AddPart(level, name));
        parts.back()->length = 10.0f;
    }
    level->Init();
    // Set after Init and well away from the near distances, so that a fade is visible as a drop
    // from 300.
    RenderSettings::fogStartDistance = 300.0f;
    RenderSettings::fogEndDistance = 400.0f;
    host.speed = 60.0f;

    FramesUntilPart(level, 3);
    ASSERT_EQ(level->iPath, 3);
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, 300.0f) << "no fade before part 3";
    // Five units at most on a part of 10, so the runner is still on part 3 when the fog is read.
    // The value has to lie strictly between the two ends, which rules out a jump.
    for (int i = 0; i < 5; ++i) PlayFrame(level);
    EXPECT_LT(RenderSettings::fogStartDistance, 300.0f);
    EXPECT_GT(RenderSettings::fogStartDistance, GameConstanst::FogStartDistanceNear);
    // These are engine frames without the level's step: the runner stands still while the fade
    // runs on, and 240 frames give it 4 seconds to finish.
    engine->RunFrames(4 * 60);
    EXPECT_NEAR(RenderSettings::fogStartDistance, GameConstanst::FogStartDistanceNear, 1e-3f);
    EXPECT_NEAR(RenderSettings::fogEndDistance, GameConstanst::FogEndDistanceNear, 1e-3f);

    FramesUntilPart(level, 4);
    EXPECT_EQ(host.wins, 0);
    // Index 5 is one past the last of the five parts. It marks the track as completed, while
    // CurrentPart keeps returning the finish.
    FramesUntilPart(level, 5);
    EXPECT_EQ(host.wins, 1);
    EXPECT_EQ(parts[4]->exited, 1);
    EXPECT_EQ(parts[4]->entered, 1) << "the finish is entered once, not again on leaving it";
    EXPECT_EQ(level->CurrentPart(), parts[4]);
    // Two more seconds beyond the end must not report the win again.
    for (int i = 0; i < 120; ++i) PlayFrame(level);
    EXPECT_EQ(host.wins, 1);
    EXPECT_EQ(level->CurrentPart(), parts[4]);
}

TEST_F(LevelTest, OnlyTheCurrentAndTheNextPartShowTheirScenery) {
    Level* level = MakeLevel();
    // Chosen before Init, because Init switches the theme sets on and off.
    level->theme = EnvironmentTheme::Abstract;
    std::vector<GameObject*> scenery;
    std::vector<GameObject*> abstractSets;
    for (const char* name : {"A", "B", "C", "D"}) {
        TestPart* part = AddPart(level, name);
        part->length = 10.0f;
        GameObject* dressing = GameObject::Create("Scenery", &part->transform());
        auto* environment = dressing->AddComponent<EnvironmentPart>();
        // One object per theme, in the order of the enum, since the theme's number is the index
        // into this list. Index 2 below is the set expected for Abstract.
        for (int theme = 0; theme < ENVIRONMENT_THEME_COUNT; ++theme)
            environment->themes.emplace_back(GameObject::Create("Theme", &dressing->transform()));
        scenery.push_back(dressing);
        abstractSets.push_back(environment->themes[2].Get());
    }
    level->Init();
    EXPECT_EQ(level->environmentParts.size(), 4u);
    auto shown = [&] {
        std::vector<bool> s;
        for (GameObject* g : scenery) s.push_back(g->ActiveSelf());
        return s;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false}));
    // ActiveSelf is an object's own flag and ignores its parents. The right set is therefore
    // picked on all four parts, including the two whose scenery is still hidden, and needs no
    // further choice when they are shown.
    for (GameObject* set : abstractSets) {
        ASSERT_TRUE(set->ActiveSelf());
        for (Transform* sibling : set->transform().Parent()->Children()) {
            if (&sibling->gameObject() == set) continue;
            EXPECT_FALSE(sibling->gameObject().ActiveSelf());
        }
    }

    host.speed = 60.0f;
    FramesUntilPart(level, 1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, false}));
    FramesUntilPart(level, 2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, true}));
    FramesUntilPart(level, 3);
    // The last part has no successor, so a single piece of scenery remains.
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(LevelTest, AirLineSpreadsItsElementsAndLandsTheNextPartAheadAtItsHeight) {
    Level* level = MakeLevel();
    TestPart* before = AddPart(level, "Before");
    before->length = 20.0f;
    // The height of 4 has to carry through the whole chain, although just the first part is placed
    // by hand.
    before->transform().SetPosition(Vector3(0, 4, 0));
    AirLine* air = AddPart<AirLine>(level, "Air");
    air->flyHeight = 3.0f;
    std::vector<Marker*> gems;
    for (int i = 0; i < 4; ++i) {
        gems.push_back(GameObject::Create("Gem", &air->transform())->AddComponent<Marker>());
        // The sideways offset is authored; Init is expected to fill in height and distance and
        // leave x alone.
        gems.back()->transform().SetLocalPosition(Vector3(1.5f, 0, 0));
    }
    TestPart* after = AddPart(level, "After");
    level->Init();

    // The flight starts at the end of the first part, z = 20, and lands 100 further on. The end
    // point stays at height 4, without the fly height.
    ExpectNear(air->transform().Position(), Vector3(0, 4, 20));
    ExpectNear(air->EndPoint(), Vector3(0, 4, 120));
    ExpectNear(after->transform().Position(), Vector3(0, 4, 120));
    // The first element sits at 0.2 and each further one 0.15 later, so the second gem hangs at
    // 0.2 + 0.15 = 0.35 of the flight, 35 units out of 100.
    const float fractions[] = {0.2f, 0.35f, 0.5f, 0.65f};
    for (size_t i = 0; i < gems.size(); ++i) {
        const Vector3 local = gems[i]->transform().LocalPosition();
        EXPECT_NEAR(local.z, 100.0f * fractions[i], 1e-3f) << "gem " << i;
        EXPECT_NEAR(local.y, 3.0f, 1e-3f) << "gem " << i;
        EXPECT_FLOAT_EQ(local.x, 1.5f);
    }
    // Halfway: z = 20 + 50 = 70, and y = 4 from the track plus 3 from the fly height.
    ExpectNear(air->GetPointAtTime(0.5f), Vector3(0, 7, 70));
    ExpectNear(air->GetDirectionAtTime(0.9f) * Vector3::forward, Vector3(0, 0, 1));
    EXPECT_TRUE(air->IsAirLine());

    // A part leaving upwards at a slope sends the landing along that slope.
    Level* sloped = MakeLevel();
    RoadCreator::GroupPath* ramp = AddRoad(sloped, "Ramp", {Vector3(0, 0, 0), Vector3(0, 0, 10), Vector3(0, 10, 20)});
    AirLine* jump = AddPart<AirLine>(sloped, "Jump");
    TestPart* landing = AddPart(sloped, "Landing");
    sloped->Init();
    // Taken from the ramp instead of written as a number, so the check does not depend on how the
    // road rounds its bend. At the end of the jump the flight is still 3 above the landing part,
    // hence the added height in the last check.
    const Vector3 out = ramp->OutDirection();
    ExpectNear(landing->transform().Position(), Vector3(0, 10, 20) + out * 100.0f);
    ExpectNear(jump->GetPointAtTime(1.0f), Vector3(0, 10, 20) + out * 100.0f + Vector3(0, 3, 0));
}

TEST_F(LevelTest, AirLineWithoutBothNeighboursLeavesItsElementsAlone) {
    Level* level = MakeLevel();
    AddPart(level, "Before");
    AirLine* air = AddPart<AirLine>(level, "Air");
    Marker* gem = GameObject::Create("Gem", &air->transform())->AddComponent<Marker>();
    gem->transform().SetLocalPosition(Vector3(1, 2, 3));
    // The air line is the last part and has nowhere to land, so there is no flight to spread the
    // gem over and its authored position must survive.
    level->Init();
    ExpectNear(gem->transform().LocalPosition(), Vector3(1, 2, 3));
}

TEST_F(LevelTest, FinishTemplateBecomesTheLastPart) {
    // An ordinary part type serves as the finish, which lets the length check below tell it from
    // real finish gates.
    WriteFinishTemplate(R"({ "name": "FinishLine", "components": [ { "type": "AirLine", "length": 12 } ] })");
    Level* level = MakeLevel();
    AddPart(level, "Road")->length = 30.0f;
    level->Init();
    ASSERT_EQ(level->levelParts.size(), 2u);
    auto* finish = dynamic_cast<AirLine*>(level->levelParts[1].Get());
    ASSERT_NE(finish, nullptr);
    // Last among the children too, not just in the list of parts.
    EXPECT_EQ(finish->transform().GetSiblingIndex(), level->transform().ChildCount() - 1);
    ExpectNear(finish->transform().Position(), Vector3(0, 0, 30));
    // 30 for the road plus 12 for the template part.
    EXPECT_FLOAT_EQ(level->Length(), 42.0f) << "only the finish gates' flight stays out of the length";
}

TEST_F(LevelTest, FinishGatesStayOutOfTheLengthAndAMissingTemplateIsSilent) {
    Level* level = MakeLevel();
    AddPart(level, "Road")->length = 30.0f;
    // The gates count as a part of the level, but their 10 units are left out of its length.
    AddPart<FinishLine>(level, "Gates")->length = 10.0f;
    level->Init();
    EXPECT_EQ(level->levelParts.size(), 2u);
    EXPECT_FLOAT_EQ(level->Length(), 30.0f);
    // The scratch root holds no template at this point, and its absence has to go unmentioned.
    EXPECT_FALSE(Log::Contains("FinishLine"));

    // A damaged template is named in the log and the level goes on without it.
    WriteFinishTemplate("{ \"name\": ");
    // A new level is needed, because the template is looked for during Init and the first level is
    // already set up.
    Level* damaged = MakeLevel();
    AddPart(damaged, "Road");
    damaged->Init();
    EXPECT_EQ(damaged->levelParts.size(), 1u);
    EXPECT_TRUE(Log::Contains("FinishLine"));
}

TEST_F(LevelTest, ThemesAndFogColour) {
    Level* level = MakeLevel();
    // A fixed seed makes the 200 draws the same on each run.
    Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        level->RandomTheme();
        EXPECT_NE(level->theme, EnvironmentTheme::Water);
    }
    level->theme = EnvironmentTheme::BlueCity;
    level->changeFogColor();
    EXPECT_EQ(RenderSettings::fogColor, Color(0, 132.0f / 255.0f, 2.0f / 255.0f, 1));
    // Water is not drawn at random but can still be set by hand or by a level file, so it needs a
    // colour as well: black. The fog follows the theme when changeFogColor is called, which is why
    // each assignment is followed by that call.
    level->theme = EnvironmentTheme::Water;
    level->changeFogColor();
    EXPECT_EQ(RenderSettings::fogColor, Color::black);
}

TEST_F(LevelTest, LevelFileSetsEveryAuthoredFieldByName) {
    // The themes list refers to objects by id, and the object with id 10 appears later in the text
    // than the reference to it, so references can be resolved only once the tree is built. The
    // null entry has to be kept, because the position in the list selects the theme.
    const auto json = nlohmann::json::parse(R"({
      "name": "Level1",
      "components": [ { "type": "Level", "theme": 4, "flySpeedMultiply": 3 } ],
      "children": [
        { "name": "Road", "components": [ { "type": "GroupPath", "speed": 12, "thickness": 2,
            "turnCurvePercent": 0.3, "points": [[0,0,0],[0,0,30],[10,0,40]] } ] },
        { "name": "Air", "components": [ { "type": "AirLine", "length": 50, "flyHeight": 6, "flyTime": 1,
            "flyCurve": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 1 }, { "time": 1, "value": 0 } ] } ] },
        { "name": "Dressing", "id": 9, "components": [ { "type": "EnvironmentPart", "themes": [10, null] } ],
          "children": [ { "name": "Blue", "id": 10 } ] }
      ] })");
    // This local root is the loaded object and hides the fixture's directory of the same name.
    GameObject* root = ObjectTree::Load(json, {.context = "test level"});
    ASSERT_NE(root, nullptr);
    auto* level = root->GetComponent<Level>();
    ASSERT_NE(level, nullptr);
    // The theme is stored as a number in the file, and 4 has to arrive as Water.
    EXPECT_EQ(level->theme, EnvironmentTheme::Water);
    EXPECT_FLOAT_EQ(level->flySpeedMultiply, 3.0f);
    auto* road = root->transform().Find("Road")->gameObject().GetComponent<RoadCreator::GroupPath>();
    ASSERT_NE(road, nullptr);
    EXPECT_FLOAT_EQ(road->speed, 12.0f);
    EXPECT_FLOAT_EQ(road->thickness, 2.0f);
    EXPECT_FLOAT_EQ(road->turnCurvePercent, 0.3f);
    ASSERT_EQ(road->points.size(), 3u);
    auto* air = root->transform().Find("Air")->gameObject().GetComponent<AirLine>();
    ASSERT_NE(air, nullptr);
    EXPECT_FLOAT_EQ(air->length, 50.0f);
    EXPECT_FLOAT_EQ(air->flyHeight, 6.0f);
    EXPECT_EQ(air->flyCurve.Length(), 3);
    EXPECT_NEAR(air->flyCurve.Evaluate(0.5f), 1.0f, 1e-4f);
    auto* dressing = root->transform().Find("Dressing")->gameObject().GetComponent<EnvironmentPart>();
    // Two entries, not one: the null still takes its place.
    ASSERT_EQ(dressing->themes.size(), 2u);
    EXPECT_EQ(dressing->themes[0].Get(), &root->transform().Find("Dressing/Blue")->gameObject());

    // A copy, as the run makes of a level template, keeps the curve and the points.
    GameObject* copy = Instantiate(*root);
    auto* copiedAir = copy->transform().Find("Air")->gameObject().GetComponent<AirLine>();
    // 0.25 lies between two keys, so this compares the interpolation as well as the keys. The
    // original's value is the reference, since the exact shape between keys is not what is tested.
    EXPECT_NEAR(copiedAir->flyCurve.Evaluate(0.25f), air->flyCurve.Evaluate(0.25f), 1e-6f);
    EXPECT_EQ(copy->transform().Find("Road")->gameObject().GetComponent<RoadCreator::GroupPath>()->points.size(), 3u);
    // Written back, the curve is named as it was read.
    const nlohmann::json written = ObjectTree::WriteFields(*air);
    // Stops here if the key is missing, because reading an absent key from a const JSON object is
    // undefined.
    ASSERT_TRUE(written.contains("flyCurve"));
    EXPECT_EQ(written["flyCurve"].size(), 3u);
    // The middle of the three keys, authored at time 0.5.
    EXPECT_FLOAT_EQ(written["flyCurve"][1]["time"].get<float>(), 0.5f);
}

}  // namespace
}  // namespace wob::test
