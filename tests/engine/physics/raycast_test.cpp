/*
 * Tests ray and sphere queries against three colliders lined up on the z axis, each on its own
 * layer so that a mask can pick it out. The fixture builds them anew for each test, and the
 * queries run without a frame having been stepped first, so a collider must be found as soon as it
 * exists. Single rays, disabled or destroyed targets, and queries that return several colliders
 * are covered in turn.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"

namespace wob::test {
namespace {

// Along +z from the origin: a trigger zone at 2 (layer 10), a wall at 5 (layer 8), a ball at 10
// (layer 9).
class Raycasts : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // A unit box at 2 spans 1.5 to 2.5 along z; in the same way the wall spans 4.5 to 5.5 and
        // the ball 9.5 to 10.5.
        zone = Box(Make("zone", {0, 0, 2}), true);
        zone->gameObject().SetLayer(10);
        wall = Box(Make("wall", {0, 0, 5}), false);
        wall->gameObject().SetLayer(8);
        ball = Sphere(Make("ball", {0, 0, 10}), false);
        ball->gameObject().SetLayer(9);
    }
    // These point at components owned by their objects; after a destroyed object is freed, its
    // pointer must not be used.
    Collider* zone = nullptr;
    Collider* wall = nullptr;
    Collider* ball = nullptr;
};

TEST_F(Raycasts, NearestHitHonoursMaskTriggersAndDistance) {
    struct Case {
        const char* what;
        Vector3 origin, direction;
        float maxDistance;
        LayerMask mask;
        bool hitTriggers;
        const char* expected;  // null: no hit
        float distance;
        Vector3 normal;
    };
    // Distances are in world units whatever the length of the direction, so (0, 0, 5) still gives
    // 4.5. The limit is inclusive: 4.5 reaches the wall and 4 does not. A ray starting inside the
    // wall passes through it and meets the ball at 9.5 - 5 = 4.5. From z = 20 going back, the
    // ball's far side at 10.5 is 9.5 away.
    const Case cases[] = {
        {"nearest is the trigger", {0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), true, "zone", 1.5f, {0, 0, -1}},
        {"triggers skipped", {0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), false, "wall", 4.5f, {0, 0, -1}},
        {"only the ball's layer", {0, 0, 0}, {0, 0, 1}, 100, LayerMask::GetMask({9}), true, "ball", 9.5f, {0, 0, -1}},
        {"long direction", {0, 0, 0}, {0, 0, 5}, 100, LayerMask::GetMask({8, 9}), true, "wall", 4.5f, {0, 0, -1}},
        {"too short", {0, 0, 0}, {0, 0, 1}, 4.0f, LayerMask::GetMask({8, 9}), true, nullptr, 0, {}},
        {"exactly long enough", {0, 0, 0}, {0, 0, 1}, 4.5f, LayerMask::GetMask({8}), true, "wall", 4.5f, {0, 0, -1}},
        {"empty mask", {0, 0, 0}, {0, 0, 1}, 100, LayerMask::Nothing(), true, nullptr, 0, {}},
        {"starting inside the wall", {0, 0, 5}, {0, 0, 1}, 100, LayerMask::GetMask({8, 9}), true, "ball", 4.5f, {0, 0, -1}},
        {"from behind", {0, 0, 20}, {0, 0, -1}, 100, LayerMask::Everything(), true, "ball", 9.5f, {0, 0, 1}},
        {"passing beside", {0, 0.8f, 0}, {0, 0, 1}, 100, LayerMask::Everything(), true, nullptr, 0, {}},
        {"no direction", {0, 0, 0}, {0, 0, 0}, 100, LayerMask::Everything(), true, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool found = Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask, hit, c.hitTriggers);
        // A mismatch must stop the test here, because the lines below read hit.collider and
        // compare with a name that may be null.
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->Name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_EQ(hit.normal, c.normal);
        EXPECT_EQ(hit.point, c.origin + c.direction.Normalized() * c.distance);
    }
}

TEST_F(Raycasts, TurnedBoxGivesItsFaceNormal) {
    Collider* turned = Box(Make("turned", {5, 0, 0}), false);
    turned->transform().SetEulerAngles({0, 0, 30});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit));
    EXPECT_EQ(hit.collider, turned);
    const Vector3 right = turned->transform().Right();
    // The ray meets the tilted face 0.5 / cos(30), about 0.577, before the centre, so the distance
    // is about 4.423. It strikes about 0.289 from the middle of the face, well inside its half
    // width of 0.5.
    EXPECT_NEAR(hit.distance, 5.0f - 0.5f / right.x, 1e-4f);
    EXPECT_EQ(hit.normal, -right);
}

TEST_F(Raycasts, OnlyLiveCollidersAreHit) {
    wall->SetEnabled(false);
    ball->gameObject().SetActive(false);
    RaycastHit hit;
    // With triggers skipped the zone cannot answer, so only the disabled wall and the inactive
    // ball could be hit.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), hit, false));
    wall->SetEnabled(true);
    Object::Destroy(&wall->gameObject());  // gone for queries at once, freed at the frame's end
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), hit, false));
    // This frame frees the wall, so the pointer is dead from here on and only the query is
    // repeated.
    engine.Frame(0.02f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::Everything(), hit, false));
}

TEST_F(Raycasts, AllHitsNearestFirstAndSphereOverlap) {
    std::vector<std::string> names;
    std::vector<float> distances;
    for (const RaycastHit& h : Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100)) {
        names.push_back(h.collider->Name());
        distances.push_back(h.distance);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"zone", "wall", "ball"}));
    ASSERT_EQ(distances.size(), 3u);
    EXPECT_NEAR(distances[0], 1.5f, 1e-4f);
    EXPECT_NEAR(distances[2], 9.5f, 1e-4f);

    // Between the zone's far face (2.5) and the wall's near face (4.5).
    auto overlap = [](float radius, LayerMask mask, bool triggers) {
        // The centre at 3.5 is exactly 1 from both faces: a radius of 1.01 reaches the two boxes
        // and 0.99 neither.
        std::vector<std::string> out;
        for (Collider* c : Physics::OverlapSphere({0, 0, 3.5f}, radius, mask, triggers)) out.push_back(c->Name());
        // Sorting by name keeps the checks independent of the order in which the query returns
        // colliders.
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(overlap(1.01f, LayerMask::Everything(), true), (std::vector<std::string>{"wall", "zone"}));
    EXPECT_EQ(overlap(1.01f, LayerMask::Everything(), false), (std::vector<std::string>{"wall"}));
    EXPECT_EQ(overlap(1.01f, LayerMask::GetMask({10}), true), (std::vector<std::string>{"zone"}));
    EXPECT_TRUE(overlap(0.99f, LayerMask::Everything(), true).empty());
}

}  // namespace
}  // namespace wob::test
