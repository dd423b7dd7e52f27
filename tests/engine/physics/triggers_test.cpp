/*
 * Runs trigger contacts in small worlds and compares the callbacks that come out, line by line,
 * with what is expected. Probes on the objects write "who enter/exit whom" into one shared
 * journal; a test places objects, runs a step and takes the journal, which also empties it for the
 * next check. Order in the journal matters unless both sides are sorted first. Tests that loop
 * over cases build an engine per case, clear the journal, and drive that engine's frames
 * themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "PhysicsFixture.h"

namespace wob::test {
namespace {

using Triggers = PhysicsTest;

// Which side of a pair hears first depends on which collider went live first.
std::vector<std::string> Sorted(std::vector<std::string> lines) {
    // The list is taken by value, so sorting it leaves the caller's lines as they were.
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(Triggers, OneEnterPerContactNoneWhileOverlappingExitOnSeparation) {
    GameObject* body = Body("body", {0, 0, -3});
    GameObject* gate = Gate("gate", {0, 0, 0});
    auto* quiet = Probe(gate, "gate-disabled");
    // A disabled probe still hears its object's contacts: its lines are expected below for both
    // the enter and the exit.
    quiet->SetEnabled(false);
    Step();
    EXPECT_TRUE(TakeJournal().empty());

    body->transform().SetPosition({0, 0, 0.2f});
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"body enter gate", "gate enter body", "gate-disabled enter body"}));
    // Each side is handed the other's collider, not its own and not the game object.
    EXPECT_EQ(body->GetComponent<TriggerProbe>()->lastOther, gate->GetComponent<BoxCollider>());
    EXPECT_EQ(gate->GetComponent<TriggerProbe>()->lastOther, body->GetComponent<SphereCollider>());

    // Moves from z 0.2 to 0.5 in steps of 0.1, inside the gate all the while. A contact that was
    // not remembered between steps would enter again here.
    for (int i = 0; i < 3; ++i) {
        body->transform().Translate({0, 0, 0.1f});
        Step();
    }
    EXPECT_TRUE(TakeJournal().empty());

    body->transform().SetPosition({0, 0, 3});
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"body exit gate", "gate exit body", "gate-disabled exit body"}));
    Step();
    EXPECT_TRUE(TakeJournal().empty());
}

// A pair makes contact when at least one side is a trigger and at least one has a body; the two
// may sit on the same side. The shapes overlap in each row, so only the flags decide the result.
TEST_F(Triggers, OnlyPairsWithATriggerAndABodyAreTested) {
    struct Case {
        const char* what;
        bool firstBody, firstTrigger, secondBody, secondTrigger;
        bool contact;
    };
    const Case cases[] = {
        {"trigger and body", true, false, false, true, true},
        {"body is the trigger", true, true, false, false, true},
        {"two bodies, one trigger", true, true, true, false, true},
        {"no body", false, true, false, true, false},
        {"no trigger", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine local;
        // The journal is shared between engines, so lines from the case before would otherwise be
        // counted in this one.
        TriggerProbe::Journal().clear();
        GameObject* a = Make("a", {0, 0, 0});
        if (c.firstBody) a->AddComponent<Rigidbody>();
        Sphere(a, c.firstTrigger);
        Probe(a);
        GameObject* b = Make("b", {0.5f, 0, 0});
        if (c.secondBody) b->AddComponent<Rigidbody>();
        Box(b, c.secondTrigger);
        Probe(b);
        local.Frame(0.02f);
        // Both objects carry a probe, so a contact writes two lines, one from each side.
        EXPECT_EQ(TakeJournal().size(), c.contact ? 2u : 0u);
    }
}

TEST_F(Triggers, PartsOfOneBodyNeverTouchEachOther) {
    GameObject* root = Make("blob", {0, 0, 0});
    root->AddComponent<Rigidbody>();
    GameObject* head = Make("head", {0, 0.3f, 0}, &root->transform());
    GameObject* arm = Make("arm", {0.3f, 0, 0}, &root->transform());
    Sphere(head, true);
    Probe(head);
    Sphere(arm, true);
    Probe(arm);
    // The arm has no body of its own; its collider finds the one on its parent. Two colliders
    // attached to the same body are not a pair to test.
    EXPECT_EQ(arm->GetComponent<Collider>()->AttachedRigidbody(), root->GetComponent<Rigidbody>());
    Step();
    EXPECT_TRUE(TakeJournal().empty());

    // A still box that is not a trigger meets the parts' triggers.
    GameObject* wall = Make("wall", {0, 0, 0.4f});
    Box(wall, false);
    // The wall has neither a body nor a trigger, so the body that makes the pair count is the
    // root's, reached through the parts. With no probe on the wall, just the two parts write
    // lines.
    EXPECT_EQ(wall->GetComponent<Collider>()->AttachedRigidbody(), nullptr);
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"head enter wall", "arm enter wall"}));
}

TEST_F(Triggers, ABrokenTransformSitsOutWithoutSpoilingTheRest) {
    // The gates stand 3 apart, at z 0, 3, 6 and so on up to 117, so the body at z 30 can meet only
    // gate10.
    for (int i = 0; i < 40; ++i) Gate("gate" + std::to_string(i), {0, 0, 3.0f * static_cast<float>(i)});
    GameObject* lost = Body("lost", {0, 0, 0});
    // Were it not for the NaN, this body would overlap gate0. NaN compares false with everything,
    // so one such position could upset sorting or bounds shared with the other colliders.
    lost->transform().SetPosition({std::nanf(""), 0, 0});
    GameObject* body = Body("body", {0, 0, 30});
    Step();
    EXPECT_EQ(Sorted(TakeJournal()), (Lines{"body enter gate10", "gate10 enter body"}));
    RaycastHit hit;
    // Queries must hold up as well: the ray starts at z -5 and runs along the row, so the nearest
    // gate is gate0.
    EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, 100, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.collider->Name(), "gate0");
    (void)body;
}

TEST_F(Triggers, IgnoredLayersAreNotTested) {
    GameObject* body = Body("body", {0, 0, 0});
    body->SetLayer(9);
    GameObject* gate = Gate("gate", {0, 0, 0});
    gate->SetLayer(10);
    Physics::IgnoreLayerCollision(9, 10);
    // The rule is symmetric: set for (9, 10), it reads the same as (10, 9), while 9 against itself
    // is untouched.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 9));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 9));
    Step();
    EXPECT_TRUE(TakeJournal().empty());

    // Lifting the rule, again with the layers swapped, lets the pair enter at the next step
    // although neither object has moved.
    Physics::IgnoreLayerCollision(10, 9, false);
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"body enter gate", "gate enter body"}));

    // Ignoring the pair while both are still live ends the contact.
    Physics::IgnoreLayerCollision(9, 10);
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"body exit gate", "gate exit body"}));

    // Layers run from 0 to 31, so 32 is one too many; the call logs an error instead of throwing.
    Physics::IgnoreLayerCollision(9, 32);
    EXPECT_TRUE(Log::Contains("within 0..31", LogLevel::Error));
}

TEST_F(Triggers, LeavingTheWorldWhileOverlappingSendsNoExitAndComingBackEntersAgain) {
    struct Case {
        const char* what;
        // The two functions must undo each other, because the loop runs them as a pair twice.
        std::function<void(GameObject* body, GameObject* gate)> leave, back;
    };
    const Case cases[] = {
        {"gate collider disabled", [](GameObject*, GameObject* g) { g->GetComponent<Collider>()->SetEnabled(false); },
         [](GameObject*, GameObject* g) { g->GetComponent<Collider>()->SetEnabled(true); }},
        {"gate object deactivated", [](GameObject*, GameObject* g) { g->SetActive(false); },
         [](GameObject*, GameObject* g) { g->SetActive(true); }},
        {"body collider disabled", [](GameObject* b, GameObject*) { b->GetComponent<Collider>()->SetEnabled(false); },
         [](GameObject* b, GameObject*) { b->GetComponent<Collider>()->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine local;
        TriggerProbe::Journal().clear();
        GameObject* body = Body("body", {0, 0, 0});
        GameObject* gate = Gate("gate", {0, 0, 0});
        local.Frame(0.02f);
        EXPECT_EQ(TakeJournal().size(), 2u);

        c.leave(body, gate);
        local.Frame(0.02f);
        // A second frame catches an exit that would come a step late.
        local.Frame(0.02f);
        EXPECT_TRUE(TakeJournal().empty());

        c.back(body, gate);
        local.Frame(0.02f);
        EXPECT_EQ(Sorted(TakeJournal()), (Lines{"body enter gate", "gate enter body"}));

        // Off and on again with no step in between still counts as a new contact.
        c.leave(body, gate);
        c.back(body, gate);
        local.Frame(0.02f);
        EXPECT_EQ(Sorted(TakeJournal()), (Lines{"body enter gate", "gate enter body"}));
    }
}

TEST_F(Triggers, ACallbackThatDestroysTheOtherObjectEndsItsCalls) {
    struct Case {
        const char* what;
        bool unloadScene;
    };
    for (const Case& c : {Case{"destroyed at the end of the frame", false}, Case{"its scene unloaded at once", true}}) {
        SCOPED_TRACE(c.what);
        Engine local;
        TriggerProbe::Journal().clear();
        GameObject* body = Body("body", {0, 0, 0});
        // Keeps the body out of the scene about to be unloaded; otherwise it would go together
        // with the gates.
        Object::DontDestroyOnLoad(body);
        Gate("gate", {0, 0, 0});
        Gate("second", {0, 0, 0.2f});
        const bool unload = c.unloadScene;
        body->GetComponent<TriggerProbe>()->onEnter = [unload](TriggerProbe&, Collider* other) {
            // Only the first gate sets off the removal, so meeting the second one changes nothing.
            // After an unload the collider passed in is gone, and the callback does not touch it
            // again.
            if (other->Name() != "gate") return;
            if (unload)
                Engine::Current().UnloadScene(other->gameObject().GetScene());
            else
                Object::Destroy(&other->gameObject());
        };
        local.Frame(0.02f);
        if (unload) {
            // Both gates went with their scene inside the first call.
            EXPECT_EQ(TakeJournal(), (Lines{"body enter gate"}));
        } else {
            // The doomed gate hears nothing more; the body still meets the second gate.
            EXPECT_EQ(TakeJournal(), (Lines{"body enter gate", "body enter second", "second enter body"}));
        }
        // The removed gates must not send exits later, nor may the second gate enter again while
        // the body stays inside it.
        local.Frame(0.02f);
        local.Frame(0.02f);
        EXPECT_TRUE(TakeJournal().empty());
        // After the unload only the body is left; after the destroy, the body and the second gate.
        EXPECT_EQ(local.Service<PhysicsWorld>().LiveColliderCount(), unload ? 1u : 2u);
    }
}

TEST_F(Triggers, APickupThatDisablesItselfOnTheFirstTouchIsTouchedOnce) {
    GameObject* pickup = Gate("gem", {0, 0, 0});
    // The gem was made first and hears first. Its collider is off once this returns, so the head's
    // own call and the pairs with the two other parts must be dropped within the same step.
    pickup->GetComponent<TriggerProbe>()->onEnter = [](TriggerProbe& self, Collider*) {
        self.GetComponent<Collider>()->SetEnabled(false);
    };
    GameObject* blob = Make("blob", {0, 0, 0});
    blob->AddComponent<Rigidbody>();
    // Three parts of one body sit in the same place, so the gem overlaps them all in a single
    // step.
    for (const char* part : {"head", "body", "arm"}) {
        GameObject* go = Make(part, {0, 0, 0}, &blob->transform());
        Sphere(go, true, 0.3f);
        Probe(go);
    }
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"gem enter head"}));
    Step();
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(Triggers, ThrowingCallbacksAreLoggedAndNewCollidersJoinAtTheNextStep) {
    GameObject* body = Body("body", {0, 0, 0});
    Gate("gate", {0, 0, 0});
    body->GetComponent<TriggerProbe>()->onEnter = [](TriggerProbe& self, Collider* other) {
        // The spawned trigger enters the body too. Without this check that second call would spawn
        // yet another one.
        if (other->Name() != "gate") return;
        // A new trigger right where the body is, made from inside the callback.
        GameObject* spawned = GameObject::Create("spawned");
        spawned->transform().SetPosition(self.transform().Position());
        spawned->AddComponent<BoxCollider>()->isTrigger = true;
        throw std::runtime_error("boom");
    };
    Step();
    // The exception ends only the body's callback: the gate still hears its side. The spawned box
    // is absent, since it joins at the next step.
    EXPECT_EQ(TakeJournal(), (Lines{"body enter gate", "gate enter body"}));
    EXPECT_TRUE(Log::Contains("OnTriggerEnter: boom", LogLevel::Error));
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"body enter spawned"}));
}

TEST_F(Triggers, ASleeperMakesAndEndsNoContactsYetStaysLiveForQueries) {
    GameObject* body = Body("body", {0, 0, -3});
    GameObject* gate = Gate("gate", {0, 0, 0});
    GameObject* far = Gate("far", {0, 0, 6});
    auto* gateBox = gate->GetComponent<BoxCollider>();
    auto* farBox = far->GetComponent<BoxCollider>();
    PhysicsWorld& world = engine.Service<PhysicsWorld>();
    Step();

    // Asleep before the body arrives: no enter, though the body is inside it.
    farBox->Sleep();
    EXPECT_TRUE(farBox->IsSleeping());
    EXPECT_TRUE(farBox->IsLive());
    EXPECT_EQ(world.LiveColliderCount(), 3u);
    EXPECT_EQ(world.SleepingColliderCount(), 1u);
    RaycastHit hit;
    // Cast backwards from z 10, the ray reaches the sleeping box at z 6 before the gate at 0.
    EXPECT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, 20.0f, LayerMask::Everything(), hit));
    EXPECT_EQ(hit.collider, farBox) << "queries still see a sleeper";
    body->transform().SetPosition({0, 0, 6});
    Step();
    EXPECT_TRUE(TakeJournal().empty());
    // Woken, it meets what is there at the next step.
    farBox->WakeUp();
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"body enter far", "far enter body"}));

    // A contact it has when it falls asleep stands: no exit while it sleeps, however far the
    // body goes, and the exit comes with the first step after it wakes.
    body->transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(Sorted(TakeJournal()), Sorted(Lines{"body exit far", "far exit body", "body enter gate", "gate enter body"}));
    gateBox->Sleep();
    body->transform().SetPosition({0, 0, -5});
    Step();
    Step();
    EXPECT_TRUE(TakeJournal().empty());
    // The one contact left is the gate's, held while the gate sleeps with the body 5 units away.
    EXPECT_EQ(world.ContactCount(), 1u);
    gateBox->WakeUp();
    Step();
    EXPECT_EQ(TakeJournal(), (Lines{"body exit gate", "gate exit body"}));

    // The flag outlasts a disable and enable; a sleeper that goes away leaves the world.
    farBox->Sleep();
    farBox->SetEnabled(false);
    // The count covers sleepers that are live, so a disabled one drops out while keeping its flag.
    EXPECT_EQ(world.SleepingColliderCount(), 0u);
    farBox->SetEnabled(true);
    EXPECT_TRUE(farBox->IsSleeping());
    EXPECT_EQ(world.SleepingColliderCount(), 1u);
    body->transform().SetPosition({0, 0, 6});
    Step();
    EXPECT_TRUE(TakeJournal().empty());
    Object::Destroy(far);
    Step();
    EXPECT_EQ(world.SleepingColliderCount(), 0u);
    // The body and the gate remain.
    EXPECT_EQ(world.LiveColliderCount(), 2u);
}

TEST_F(Triggers, AKeptBodyFollowsReparentingAndBodiesComingAndGoing) {
    GameObject* wall = Make("wall", {0, 0, 0});
    Box(wall, true);
    Probe(wall);
    GameObject* part = Make("part", {0, 0, 0});
    Sphere(part, true);
    Probe(part);
    Step();
    EXPECT_TRUE(TakeJournal().empty()) << "no body, no contact";

    // A body comes to the part's object: the pair now counts.
    auto* own = part->AddComponent<Rigidbody>();
    Step();
    EXPECT_EQ(Sorted(TakeJournal()), Sorted(Lines{"part enter wall", "wall enter part"}));
    // Destroys the component, not the object. Both colliders stay live but the pair no longer
    // qualifies, so an exit is sent, unlike when a collider leaves the world.
    Object::Destroy(own);
    Step();
    EXPECT_EQ(Sorted(TakeJournal()), Sorted(Lines{"part exit wall", "wall exit part"}));

    // Under a body's object, staying where it is, it moves with that body; the wall joining the
    // same body then never touches it.
    GameObject* blob = Make("blob", {0, 5, 0});
    blob->AddComponent<Rigidbody>();
    // Passing true keeps the world position: the part stays at the origin inside the wall although
    // its new parent is at y 5.
    part->transform().SetParent(&blob->transform(), true);
    Step();
    EXPECT_EQ(Sorted(TakeJournal()), Sorted(Lines{"part enter wall", "wall enter part"}));
    wall->transform().SetParent(&blob->transform(), true);
    Step();
    EXPECT_EQ(Sorted(TakeJournal()), Sorted(Lines{"part exit wall", "wall exit part"}));
}

}  // namespace
}  // namespace wob::test
