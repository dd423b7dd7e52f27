/*
 * Checks collision geometry at three levels: exact shape tests on hand-placed pairs, the contact
 * step's broad phase against a count over every pair, and the bounds and kept world shapes of
 * single colliders. Part describes one collider, BoxAt and SphereAt fill it in, and Build turns it
 * into a live object. The random scene does the same job in bulk, moving its colliders before each
 * step and comparing the world's contact count with a fresh one.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "PhysicsFixture.h"

namespace wob::test {
namespace {

using Overlap = PhysicsTest;

// Position, euler and scale go to the object's local transform, center to the collider itself. The
// radius is read only for spheres; a box keeps its default size, so its dimensions are changed
// through scale.
struct Part {
    Vector3 position;
    Vector3 euler;
    Vector3 scale = Vector3::one;
    bool sphere = false;
    Vector3 center;
    float radius = 0.5f;
    // Optional parent, to check that the whole chain of transforms is applied.
    bool parented = false;
    Vector3 parentEuler;
    Vector3 parentScale = Vector3::one;
};

// Sets local values, not world ones, so that a parent's rotation and scale act on top of them. The
// returned collider belongs to its object, and the caller reaches that object through it.
Collider* Build(const Part& p, const std::string& name) {
    Transform* parent = nullptr;
    if (p.parented) {
        GameObject* holder = GameObject::Create(name + "-parent");
        holder->transform().SetLocalEulerAngles(p.parentEuler);
        holder->transform().SetLocalScale(p.parentScale);
        parent = &holder->transform();
    }
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(p.position);
    go->transform().SetLocalEulerAngles(p.euler);
    go->transform().SetLocalScale(p.scale);
    if (p.sphere) {
        auto* s = go->AddComponent<SphereCollider>();
        s->center = p.center;
        s->radius = p.radius;
        return s;
    }
    auto* b = go->AddComponent<BoxCollider>();
    b->center = p.center;
    return b;
}

Part BoxAt(Vector3 pos, Vector3 euler = {}, Vector3 scale = Vector3::one) {
    Part p;
    p.position = pos;
    p.euler = euler;
    p.scale = scale;
    return p;
}

Part SphereAt(Vector3 pos, float radius, Vector3 scale = Vector3::one) {
    Part p;
    p.position = pos;
    p.scale = scale;
    p.sphere = true;
    p.radius = radius;
    return p;
}

// Where the corner (1, 1, 1) direction of a unit box turned 30 degrees about y at (1, 2, 3)
// points, `beyond` past the corner along each axis.
Vector3 PastTurnedCorner(float beyond) {
    // The distance from the corner is beyond * sqrt(3): 0.28 gives 0.485, within a radius of 0.5,
    // and 0.30 gives 0.520, just outside it.
    return Quaternion::Euler(0, 30, 0) * (Vector3::one * (0.5f + beyond)) + Vector3(1, 2, 3);
}

TEST_F(Overlap, ExactTestsAtEdgePositions) {
    // The parent doubles the offset (1, 0, 0) to (2, 0, 0) and its quarter turn about y swings
    // that to (0, 0, -2). The box is then 2 wide, so it spans z from -3 to -1 and x from -1 to 1.
    Part scaledParentChild = BoxAt({0, 0, 0});
    scaledParentChild.center = {1, 0, 0};
    scaledParentChild.parented = true;
    scaledParentChild.parentEuler = {0, 90, 0};
    scaledParentChild.parentScale = {2, 2, 2};

    struct Case {
        const char* what;
        Part a, b;
        // Touching counts as overlapping: faces exactly 1 apart give true.
        bool overlap;
    };
    // The distances sit just either side of the limit. A unit box turned 45 degrees reaches 0.707
    // along x, so against another box the limit is 1.207, between 1.19 and 1.22. On the diagonal
    // the turned face is 0.5 out and the other box's corner 0.707, again 1.207: centres at (1, 1)
    // are 1.414 apart, at (0.8, 0.8) 1.131. Crossed edges meet at 2 * 0.707 = 1.414. A scale of -2
    // counts as 2, giving 1 + 0.5 = 1.5. A sphere takes its largest scale, so 0.5 * 3 + 0.5 = 2.
    const Case cases[] = {
        {"unit boxes 0.99 apart", BoxAt({0, 0, 0}), BoxAt({0.99f, 0, 0}), true},
        {"unit boxes 1.01 apart", BoxAt({0, 0, 0}), BoxAt({1.01f, 0, 0}), false},
        {"faces exactly touching", BoxAt({0, 0, 0}), BoxAt({1, 0, 0}), true},
        {"turned box corner reaches", BoxAt({0, 0, 0}, {0, 45, 0}), BoxAt({1.19f, 0, 0}), true},
        {"turned box corner falls short", BoxAt({0, 0, 0}, {0, 45, 0}), BoxAt({1.22f, 0, 0}), false},
        // Boxes around them overlap; the turned face keeps them apart.
        {"diagonal past a turned face", BoxAt({0, 0, 0}, {0, 45, 0}), BoxAt({1, 0, 1}), false},
        {"diagonal into a turned face", BoxAt({0, 0, 0}, {0, 45, 0}), BoxAt({0.8f, 0, 0.8f}), true},
        // Only the cross product of the two crossing edges separates these.
        {"crossed edges apart", BoxAt({0, 0, 0}, {0, 0, 45}), BoxAt({0, 1.43f, 0}, {45, 0, 0}), false},
        {"crossed edges touching", BoxAt({0, 0, 0}, {0, 0, 45}), BoxAt({0, 1.40f, 0}, {45, 0, 0}), true},
        {"stretched box reaches", BoxAt({0, 0, 0}, {}, {3, 1, 1}), BoxAt({1.98f, 0, 0}), true},
        {"stretched box falls short", BoxAt({0, 0, 0}, {}, {3, 1, 1}), BoxAt({2.02f, 0, 0}), false},
        {"mirrored box reaches", BoxAt({0, 0, 0}, {}, {-2, 1, 1}), BoxAt({1.45f, 0, 0}), true},
        {"mirrored box falls short", BoxAt({0, 0, 0}, {}, {-2, 1, 1}), BoxAt({1.55f, 0, 0}), false},
        {"offset box under a scaled, turned parent", scaledParentChild, SphereAt({0, 0, -2.95f}, 0.1f), true},
        {"beyond the offset box's far face", scaledParentChild, SphereAt({0, 0, -3.15f}, 0.1f), false},
        {"beside the offset box", scaledParentChild, SphereAt({1.05f, 0, -2}, 0.1f), true},
        {"where the unparented box would be", scaledParentChild, SphereAt({1, 0, 0}, 0.1f), false},
        {"sphere touches a turned corner", BoxAt({1, 2, 3}, {0, 30, 0}), SphereAt(PastTurnedCorner(0.28f), 0.5f), true},
        {"sphere just off a turned corner", BoxAt({1, 2, 3}, {0, 30, 0}), SphereAt(PastTurnedCorner(0.30f), 0.5f), false},
        {"sphere grows with its largest scale", BoxAt({0, 0, 0}), SphereAt({1.9f, 0, 0}, 0.5f, {1, 3, 1}), true},
        {"grown sphere still short", BoxAt({0, 0, 0}), SphereAt({2.1f, 0, 0}, 0.5f, {1, 3, 1}), false},
        {"spheres 0.99 apart", SphereAt({0, 0, 0}, 0.5f), SphereAt({0, 0.99f, 0}, 0.5f), true},
        {"spheres 1.01 apart", SphereAt({0, 0, 0}, 0.5f), SphereAt({0, 1.01f, 0}, 0.5f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine for each case keeps the colliders of earlier cases out of its contact
        // step.
        Engine local;
        // The journal is static and outlives each engine, so lines left from the previous case are
        // dropped here.
        TriggerProbe::Journal().clear();
        Collider* a = Build(c.a, "a");
        Collider* b = Build(c.b, "b");
        EXPECT_EQ(ShapesOverlap(a->ComputeWorldShape(), b->ComputeWorldShape()), c.overlap);
        // Swapped arguments must agree, which matters most for mixed pairs of box and sphere.
        EXPECT_EQ(ShapesOverlap(b->ComputeWorldShape(), a->ComputeWorldShape()), c.overlap);
        // The same answer through the contact step (broad phase included).
        a->gameObject().AddComponent<Rigidbody>();
        // A pair is reported only if one side is a trigger and one has a body. The probe sits on b
        // alone, so an overlap writes exactly one line.
        b->isTrigger = true;
        Probe(&b->gameObject());
        local.Frame(0.02f);
        EXPECT_EQ(TakeJournal().size(), c.overlap ? 1u : 0u);
    }
}

// The sweep (sorting, axis changes, newcomers, leavers) must find exactly the pairs that testing
// every pair would.
TEST_F(Overlap, BroadPhaseFindsWhatTestingEveryPairFinds) {
    // The standard fixes the output of mt19937 but not that of uniform_real_distribution, so
    // scenes may differ between standard libraries; this is why contacts are counted afresh and
    // not compared with stored numbers.
    std::mt19937 rng(7);
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<Collider*> all;
    auto addCollider = [&](Transform* parent) {
        GameObject* go = GameObject::Create("c", parent);
        Collider* c = nullptr;
        if (uniform(0, 1) < 0.5f) {
            auto* b = go->AddComponent<BoxCollider>();
            // Braced lists are evaluated left to right, so the order of the draws is fixed; as
            // plain function arguments they could be drawn in any order.
            b->size = {uniform(0.2f, 2), uniform(0.2f, 2), uniform(0.2f, 2)};
            c = b;
        } else {
            auto* sp = go->AddComponent<SphereCollider>();
            sp->radius = uniform(0.1f, 1);
            c = sp;
        }
        c->isTrigger = uniform(0, 1) < 0.5f;
        // About a fifth go to layer 3, so that ignoring the pair (0, 3) below has something to
        // leave out. Pairs within one layer still count.
        go->SetLayer(uniform(0, 1) < 0.2f ? 3 : 0);
        all.push_back(c);
    };
    std::vector<Transform*> bodies;
    for (int i = 0; i < 10; ++i) {
        GameObject* body = GameObject::Create("body");
        body->AddComponent<Rigidbody>();
        bodies.push_back(&body->transform());
        // Two colliders on one body produce same-body pairs, which must not become contacts.
        for (int k = 0; k < 2; ++k) addCollider(bodies.back());
    }
    for (int i = 0; i < 150; ++i) addCollider(nullptr);
    Physics::IgnoreLayerCollision(0, 3);

    // Counts contacts straight from the rules, with no sorting or sweep: both colliders live, at
    // least one trigger, at least one body, not the same body, layers not ignored, shapes
    // overlapping. Starting j at i + 1 visits each pair once.
    auto expected = [&all] {
        size_t pairs = 0;
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                Collider* a = all[i];
                Collider* b = all[j];
                if (!a->IsLive() || !b->IsLive() || (!a->isTrigger && !b->isTrigger)) continue;
                Rigidbody* ra = a->AttachedRigidbody();
                Rigidbody* rb = b->AttachedRigidbody();
                // Two colliders without a body are ruled out first, so equality here can only mean
                // the same body.
                if ((!ra && !rb) || ra == rb) continue;
                if (Physics::GetIgnoreLayerCollision(a->gameObject().Layer(), b->gameObject().Layer())) continue;
                // Uses shapes computed afresh, so a kept shape gone stale inside the world would
                // also show up as a wrong count.
                if (ShapesOverlap(a->ComputeWorldShape(), b->ComputeWorldShape())) ++pairs;
            }
        return pairs;
    };

    PhysicsWorld& world = engine.Service<PhysicsWorld>();
    size_t contactsSeen = 0;
    for (int step = 0; step < 30; ++step) {
        // Spread along x first, then along z, so the sweep changes axis on the way.
        const Vector3 spread = step < 15 ? Vector3(30, 2, 4) : Vector3(4, 2, 30);
        for (Collider* c : all) {
            Transform& t = c->transform();
            // Colliders on a body stay within 1 of it on each axis, while free ones are scattered
            // over the whole spread.
            if (t.Parent()) {
                t.SetLocalPosition({uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)});
            } else {
                t.SetPosition({uniform(-spread.x, spread.x), uniform(-spread.y, spread.y), uniform(-spread.z, spread.z)});
            }
            t.SetLocalEulerAngles({uniform(0, 360), uniform(0, 360), uniform(0, 360)});
            // About one in twenty switches on or off at each step, which gives the sweep both
            // leavers and returners.
            if (uniform(0, 1) < 0.05f) c->SetEnabled(!c->Enabled());
        }
        // Bodies move after their colliders were placed; the colliders hold local positions and
        // must follow through the parent.
        for (Transform* b : bodies)
            b->SetPosition({uniform(-spread.x, spread.x), 0, uniform(-spread.z, spread.z)});
        if (step == 10)
            for (int i = 0; i < 40; ++i) addCollider(nullptr);  // a crowd joins: full re-sort
        if (step == 20)
            for (int i = 0; i < 3; ++i) addCollider(bodies[static_cast<size_t>(i)]);  // a few slide in
        // Stepping the world directly means that the count read next belongs to the positions just
        // set.
        world.Step();
        SCOPED_TRACE("step " + std::to_string(step));
        EXPECT_EQ(world.ContactCount(), expected());
        contactsSeen += world.ContactCount();
    }
    // Without this, a scene with no contacts would pass by comparing 0 with 0 at each step.
    EXPECT_GT(contactsSeen, 30u);  // the scene really has contacts to find
}

TEST_F(Overlap, BoundsFollowRotationAndScale) {
    Collider* box = Build(BoxAt({1, 2, 3}, {0, 45, 0}, {2, 1, 1}), "box");
    const Bounds b = box->Bounds();
    EXPECT_EQ(b.center, Vector3(1, 2, 3));
    // The half sizes are 1 along x and 0.5 along z; turned 45 degrees, each adds its share to both
    // axes, 0.707 + 0.354 = 1.061. The turn is about y, so that extent stays 0.5.
    const float xz = 0.70710678f * 1.0f + 0.70710678f * 0.5f;
    EXPECT_NEAR(b.extents.x, xz, 1e-5f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
    EXPECT_NEAR(b.extents.z, xz, 1e-5f);

    // The largest scale by size is -4, so the radius is 0.5 * 4 = 2 on all axes. The centre keeps
    // the sign: 1 * -4 = -4.
    Part sphere = SphereAt({0, 0, 0}, 0.5f, {1, -4, 2});
    sphere.center = {0, 1, 0};
    const Bounds s = Build(sphere, "sphere")->Bounds();
    EXPECT_EQ(s.center, Vector3(0, -4, 0));
    EXPECT_EQ(s.extents, Vector3(2, 2, 2));
}

// The contact step keeps each collider's world shape until its transform (or one above it) or
// its own values change; whatever changes, the kept shape is the one computed afresh.
TEST_F(Overlap, AKeptShapeFollowsEveryChangeAndOnlyThen) {
    Part p = SphereAt({1, 0, 0}, 0.5f);
    p.parented = true;
    auto* sphere = static_cast<SphereCollider*>(Build(p, "ball"));
    // Sets the kept shape beside one computed from the current values; a change that went
    // unnoticed leaves the two apart.
    auto same = [&] {
        const WorldShape kept = sphere->CurrentWorldShape();
        const WorldShape fresh = sphere->ComputeWorldShape();
        return kept.center == fresh.center && kept.radius == fresh.radius;
    };
    const WorldShape* first = &sphere->CurrentWorldShape();
    // The same address twice shows that the shape is stored and handed out by reference, not built
    // for each call.
    EXPECT_EQ(&sphere->CurrentWorldShape(), first);
    const uint32_t version = sphere->transform().WorldVersion();
    // Reading the version must not advance it, or the kept shape would be thrown away at each
    // look.
    EXPECT_EQ(sphere->transform().WorldVersion(), version) << "nothing moved";
    EXPECT_TRUE(same());

    sphere->transform().Parent()->SetLocalPosition({0, 5, 0});
    // Only the parent was touched, yet the child's version has to change, since its world position
    // did.
    EXPECT_NE(sphere->transform().WorldVersion(), version);
    EXPECT_TRUE(same()) << "the parent moved";
    EXPECT_EQ(sphere->CurrentWorldShape().center, Vector3(1, 5, 0));
    sphere->transform().Parent()->SetLocalScale({3, 3, 3});
    EXPECT_TRUE(same()) << "the parent grew";
    // The radius and center belong to the collider and not to the transform, so watching the
    // transform's version alone would miss this change and the next.
    sphere->radius = 2.0f;
    EXPECT_TRUE(same()) << "the radius changed";
    sphere->center = {0, 1, 0};
    EXPECT_TRUE(same()) << "the centre moved";
    // The turn matters because center is no longer zero: the offset (0, 1, 0) swings to (-1, 0,
    // 0), and the parent's scale of 3 takes the world centre from (3, 8, 0) to (0, 5, 0).
    sphere->transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(same()) << "the ball turned";
}

}  // namespace
}  // namespace wob::test
