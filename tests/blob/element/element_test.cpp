/*
 * Checks how elements are placed along a road and how they read their distances. Elements are
 * added as children of a GroupPath, and the road's Init then samples its points, places the
 * elements beneath it and initialises them. Later moves go through SetPosition, which stores a
 * distance, and UpdatePosition, which applies it. The remaining tests cover distances summed
 * through nested groups, the placeholder kinds that throw, and component values loaded from JSON
 * and carried into copies.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "blob/element/Element.h"
#include "blob/element/ElementInfo.h"
#include "blob/element/GroupElement.h"
#include "blob/element/Placeholders.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "run/track/GroupPath.h"

namespace wob::test {
namespace {

using RoadCreator::GroupPath;

// The smallest concrete kind: counts its set-ups and hits.
class MarkerElement final : public Element {
    WOB_COMPONENT(MarkerElement)
public:
    int inits = 0;
    int hits = 0;
    void Init() override { ++inits; }
    void OnHit(IPlayerCollider*) override { ++hits; }
    // Opens the inherited lastPosition to the tests, which use it to see whether a placement has
    // been recorded.
    float LastPlaced() const { return lastPosition; }
};
// Registration lets the JSON in the content test create this kind by its type name.
WOB_REGISTER(MarkerElement);

class Elements : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        engine.CreateScene("Gameplay");
    }
    // A straight road 10 units long along +x, 3 up: 21 samples, `Length` 10.5.
    GroupPath* Road() {
        GameObject* obj = GameObject::Create("Road");
        obj->transform().SetPosition({0, 3, 0});
        auto* path = obj->AddComponent<GroupPath>();
        path->points = {{0, 0, 0}, {10, 0, 0}};
        return path;
    }
    // Parks the new object at (-50, -50, -50), far from the road, so a test can tell an element
    // that was never placed from one placed at the road's start. The distance is only stored here;
    // the object does not move yet.
    template <class T = MarkerElement>
    T* Add(Transform* parent, float position, const char* name = "Element") {
        GameObject* obj = GameObject::Create(name, parent);
        obj->transform().SetPosition({-50, -50, -50});
        T* e = obj->AddComponent<T>();
        e->SetPosition(position);
        return e;
    }
    Engine engine;
};

// PathTime turns a distance into a fraction of the road from 0 to 1: 5 on a length of 10 gives
// 0.5, 25 is held at 1 and -3 at 0. A zero or negative length gives 0 rather than a division
// result.
TEST(ElementPathTime, ClampsToTheRoadAndSurvivesAnEmptyRoad) {
    struct Case {
        float distance, length, t;
    };
    const Case cases[] = {{0, 10, 0},  {5, 10, 0.5f}, {10, 10, 1},  {25, 10, 1},
                          {-3, 10, 0}, {4, 0, 0},     {-4, 0, 0},   {4, -2, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Element::PathTime(c.distance, c.length), c.t) << c.distance << " on " << c.length;
}

TEST_F(Elements, TheRoadPlacesByDistanceWithEndsPilingUpAndStartsEachElementOnce) {
    GroupPath* road = Road();
    auto* start = Add(&road->transform(), 0.0f);
    // Half of the 10.5 length, so this element must land exactly on the sample at time 0.5.
    auto* middle = Add(&road->transform(), 5.25f);
    // 40 lies beyond the end and is held at time 1, the road's last point. The -2 below is held at
    // the first point in the same way.
    auto* past = Add(&road->transform(), 40.0f);
    auto* negative = Add(&road->transform(), -2.0f);
    road->Init();
    ASSERT_FLOAT_EQ(road->Length(), 10.5f);

    EXPECT_EQ(start->transform().Position(), Vector3(0, 3, 0));
    EXPECT_EQ(middle->transform().Position(), road->GetPointAtTime(0.5f));
    EXPECT_EQ(past->transform().Position(), Vector3(10, 3, 0));
    EXPECT_EQ(negative->transform().Position(), Vector3(0, 3, 0));
    EXPECT_EQ(middle->transform().Rotation(), road->GetDirectionAtTime(0.5f));
    for (auto* e : {start, middle, past, negative}) EXPECT_EQ(e->inits, 1);
}

TEST_F(Elements, UpdatePositionWaitsForTheRoadThenMovesOnlyForANewDistance) {
    GroupPath* road = Road();
    auto* e = Add(&road->transform(), 0.0f);
    Transform* t = &e->transform();
    t->SetPosition({-50, -50, -50});

    // The road has not started: nothing is placed (a fresh element remembers 0.001).
    e->UpdatePosition();
    EXPECT_EQ(t->Position(), Vector3(-50, -50, -50));
    EXPECT_FLOAT_EQ(e->LastPlaced(), 0.001f);

    road->Init();
    // Moves the element off the road again, so the next check shows UpdatePosition itself placing
    // it. Its distance 0 still differs from the remembered 0.001, which is what lets this first
    // call through.
    t->SetPosition({-50, -50, -50});
    // First placement once the road stands, then none while the distance stays the same.
    e->UpdatePosition();
    EXPECT_EQ(t->Position(), Vector3(0, 3, 0));
    // A spot off the road shows whether the second call moves anything: the distance is unchanged,
    // so the element must stay here.
    t->SetPosition({7, 7, 7});
    e->UpdatePosition();
    EXPECT_EQ(t->Position(), Vector3(7, 7, 7));

    // 10.5 is the full length, so the fraction is 1 and the element goes to the end at (10, 3, 0).
    e->SetPosition(10.5f);
    EXPECT_EQ(t->Position(), Vector3(7, 7, 7));  // SetPosition alone does not move it
    e->UpdatePosition();
    EXPECT_EQ(t->Position(), Vector3(10, 3, 0));

    // Without a road above it an element stays where the author put it.
    auto* loose = Add(nullptr, 3.0f, "Loose");
    loose->UpdatePosition();
    EXPECT_EQ(loose->transform().Position(), Vector3(-50, -50, -50));
}

TEST_F(Elements, AnEmptyRoadPlacesNothing) {
    GroupPath* road = Road();
    // A single point gives a road of length 0. Init then neither places its elements nor
    // initialises them, so the element keeps its parking spot and its count stays 0.
    road->points = {{0, 0, 0}};
    auto* e = Add(&road->transform(), 2.0f);
    road->Init();
    EXPECT_FLOAT_EQ(road->Length(), 0.0f);
    EXPECT_EQ(e->transform().Position(), Vector3(-50, -50, -50));
    EXPECT_EQ(e->inits, 0);
}

TEST_F(Elements, NestedGroupsAddTheirDistancesAndTheGroupLengthIsItsLastMember) {
    GroupPath* road = Road();
    auto* outer = Add<GroupElement>(&road->transform(), 2.0f, "Outer");
    auto* inner = Add<GroupElement>(&outer->transform(), 1.5f, "Inner");
    auto* deep = Add(&inner->transform(), 0.5f, "Deep");
    auto* shallow = Add(&outer->transform(), 4.0f, "Shallow");
    auto* empty = Add<GroupElement>(&road->transform(), 6.0f, "Empty");
    road->Init();

    EXPECT_FLOAT_EQ(deep->Position(), 4.0f);  // 2 + 1.5 + 0.5
    EXPECT_FLOAT_EQ(deep->LocalPosition(), 0.5f);
    EXPECT_FLOAT_EQ(shallow->Position(), 6.0f);
    EXPECT_EQ(deep->transform().Position(), road->GetPointAtTime(4.0f / 10.5f));
    // Hierarchy order, depth first: the outer group's last element is `shallow`.
    EXPECT_FLOAT_EQ(outer->GetLength(), 6.0f);
    EXPECT_FLOAT_EQ(inner->GetLength(), 4.0f);
    EXPECT_FLOAT_EQ(empty->GetLength(), 6.0f);  // the group itself is its subtree's only element
    // With no road, no parent group and no members, the length falls back to the group's own
    // default distance of 0.
    auto* bare = GameObject::Create("Bare")->AddComponent<GroupElement>();
    bare->Init();
    EXPECT_FLOAT_EQ(bare->GetLength(), 0.0f);

    // A group is never hit itself.
    outer->OnHit(nullptr);
    EXPECT_EQ(deep->hits + shallow->hits, 0);
}

// Both kinds throw from Init as well as from OnHit, so content that uses one fails loudly instead
// of doing nothing.
TEST_F(Elements, PlaceholderKindsRefuseToWork) {
    auto* obstacle = GameObject::Create("O")->AddComponent<Obstacle>();
    auto* item = GameObject::Create("I")->AddComponent<Item>();
    EXPECT_THROW(obstacle->Init(), NotImplementedError);
    EXPECT_THROW(obstacle->OnHit(nullptr), NotImplementedError);
    EXPECT_THROW(item->Init(), NotImplementedError);
    EXPECT_THROW(item->OnHit(nullptr), NotImplementedError);
}

TEST_F(Elements, DistancesAndAuthoringLabelsComeFromContentAndSurviveCopies) {
    const auto tree = nlohmann::json::parse(R"({
        "name": "Pattern",
        "components": [ { "type": "GroupElement", "position": 12.5 },
                        { "type": "ElementInfo", "id": "row", "difficulty": 0.4, "rate": 2 } ],
        "children": [ { "name": "A", "components": [ { "type": "MarkerElement", "position": 3 } ] } ]
    })");
    GameObject* root = ObjectTree::Load(tree, {.context = "pattern test"});
    ASSERT_NE(root, nullptr);
    // The copy is made from the loaded object, so running the same checks on both shows that the
    // group's distance, the child's distance and the labels are all carried over. LocalPosition is
    // read because it is the authored value and needs no road.
    GameObject* copy = Instantiate(*root);
    for (GameObject* g : {root, copy}) {
        EXPECT_FLOAT_EQ(g->GetComponent<GroupElement>()->LocalPosition(), 12.5f);
        EXPECT_FLOAT_EQ(g->transform().GetChild(0)->gameObject().GetComponent<MarkerElement>()->LocalPosition(), 3.0f);
        const auto* info = g->GetComponent<ElementInfo>();
        EXPECT_EQ(info->id, "row");
        EXPECT_FLOAT_EQ(info->difficulty, 0.4f);
        EXPECT_FLOAT_EQ(info->rate, 2.0f);
    }
}

}  // namespace
}  // namespace wob::test
