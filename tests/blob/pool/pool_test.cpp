/*
 * Drives the tag-keyed and the template-keyed object pools against a real engine and checks what
 * is handed out, freed and destroyed. Each test starts from a new engine holding one scene, an
 * inactive template and the tag-keyed pool. Time moves only when a test runs frames, so checks
 * placed before a frame see objects that are marked destroyed but can still be read, and checks
 * after it see their references empty. Order matters within a test, because each expectation
 * depends on which copies are in use by then.
 */
#include <gtest/gtest.h>

#include <string>

#include "blob/pool/CoolPool.h"
#include "blob/pool/SimplePool.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"

namespace wob::test {
namespace {

// A component on the pooled template, for spawning by component type.
class PoolProbe final : public Component {
    WOB_COMPONENT(PoolProbe)
};

// Both suites build on this set-up. The two pointers are borrowed: the objects belong to the
// engine side, and nothing here deletes them.
class Pools : public ::testing::Test {
protected:
    void SetUp() override {
        // Several tests search the log for a text, so lines left by an earlier test in the same
        // process must not count.
        Log::Clear();
        engine.CreateScene("Gameplay");
        fx = GameObject::Create("Burst");
        fx->AddComponent<PoolProbe>();
        fx->SetActive(false);
        pool = CoolPool::Instance();
        ASSERT_NE(pool, nullptr);
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame instead of cutting down: 0.9 s gives 54 frames
        // and 0.2 s gives 12.
        for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) engine.Frame(1.0f / 60.0f);
    }
    // An unregistered tag has no list and reads as 0, so this alone can't tell it from an empty
    // one.
    size_t Count(const std::string& tag) const { return pool->List(tag) ? pool->List(tag)->size() : 0; }

    Engine engine;
    GameObject* fx = nullptr;
    CoolPool* pool = nullptr;
};

TEST_F(Pools, InitMakesInactiveCopiesUnderThePoolAndTopsUpWithoutShrinking) {
    pool->Init<GameObject>("FX", fx, 2);
    // Stops the test here on a mismatch, since the loop below dereferences the list.
    ASSERT_EQ(Count("FX"), 2u);
    for (const auto& r : *pool->List("FX")) {
        EXPECT_FALSE(r->ActiveSelf());
        EXPECT_EQ(r->transform().Parent(), &pool->transform());
        EXPECT_NE(r.Get(), fx);
    }

    // Both in use, registered again with the same size: freed, none added.
    GameObject* a = pool->Spawn("FX");
    GameObject* b = pool->Spawn("FX");
    ASSERT_TRUE(a && b && a != b);
    pool->Init<GameObject>("FX", fx, 2);
    EXPECT_EQ(Count("FX"), 2u);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());

    // The size is a lower bound: 4 over 2 copies adds two, while 1 over 4 leaves all four.
    pool->Init<GameObject>("FX", fx, 4);
    EXPECT_EQ(Count("FX"), 4u);
    pool->Init<GameObject>("FX", fx, 1);
    EXPECT_EQ(Count("FX"), 4u);

    // A component stands for its object.
    pool->Init("Probe", fx->GetComponent<PoolProbe>(), 1);
    EXPECT_EQ(Count("Probe"), 1u);
}

TEST_F(Pools, SpawnTakesFreeCopiesInOrderThenGrowsAndUnknownTagsGiveNothing) {
    pool->Init<GameObject>("FX", fx, 2);
    const auto& list = *pool->List("FX");
    GameObject* first = pool->Spawn("FX");
    GameObject* second = pool->Spawn("FX");
    EXPECT_EQ(first, list[0].Get());
    EXPECT_EQ(second, list[1].Get());
    EXPECT_TRUE(first->ActiveSelf());

    // Both copies are out, so the pool has to make a third.
    GameObject* third = pool->Spawn("FX");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(Count("FX"), 3u);
    EXPECT_TRUE(third->ActiveSelf());
    EXPECT_EQ(third->transform().Parent(), &pool->transform());
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);

    // A freed copy is the one handed out next.
    pool->Despawn("FX", second, 0.0f);
    // The first and third copies are still in use, which leaves this one as the only free copy.
    EXPECT_EQ(pool->Spawn("FX"), second);

    // Everything is in use again, so this grows the pool once more and returns the component
    // carried by the new copy.
    EXPECT_NE(pool->Spawn<PoolProbe>("FX"), nullptr);
    EXPECT_EQ(pool->Spawn("nothing"), nullptr);
    EXPECT_EQ(pool->Spawn<PoolProbe>("nothing"), nullptr);
}

TEST_F(Pools, DespawnFreesAtOnceOrAfterGameTimeAndIgnoresUnknownTagsAndDeadObjects) {
    pool->Init<GameObject>("FX", fx, 3);
    GameObject* now = pool->Spawn("FX");
    GameObject* negative = pool->Spawn("FX");
    GameObject* later = pool->Spawn("FX");

    pool->Despawn("FX", now, 0.0f);
    // A negative delay acts like zero: the copy is freed within the call, with no frame run.
    pool->Despawn("FX", negative, -1.0f);
    EXPECT_FALSE(now->ActiveSelf());
    EXPECT_FALSE(negative->ActiveSelf());

    pool->Despawn("unknown", later, 0.0f);
    pool->Despawn("FX", nullptr, 0.0f);
    EXPECT_TRUE(later->ActiveSelf());

    pool->Despawn("FX", later, 1.0f);
    // 0.9 s leaves the copy 0.1 s short of its delay. If the paused second counted, it would be
    // freed at 1.9 s; instead the last 0.2 s brings game time to 1.1 s.
    Seconds(0.9f);
    EXPECT_TRUE(later->ActiveSelf());
    // Paused time does not count.
    engine.time.timeScale = 0.0f;
    Seconds(1.0f);
    EXPECT_TRUE(later->ActiveSelf());
    engine.time.timeScale = 1.0f;
    Seconds(0.2f);
    EXPECT_FALSE(later->ActiveSelf());

    // Destroyed while waiting: nothing happens when the wait is over.
    GameObject* doomed = pool->Spawn("FX");
    Ref<GameObject> watch(doomed);
    pool->Despawn("FX", doomed, 5.0f);
    Seconds(2.0f);
    Object::Destroy(doomed);
    // 2.0 s and 3.5 s make 5.5 s, past the end of the 5 s wait. The Ref is used because the raw
    // pointer no longer points to a live object.
    Seconds(3.5f);
    EXPECT_FALSE(watch);
    EXPECT_FALSE(Log::Contains("Exception"));
}

TEST_F(Pools, ClearForgetsEveryTagAndDestroysTheCopies) {
    pool->Init<GameObject>("FX", fx, 2);
    pool->Init<GameObject>("Splat", fx, 2);
    Ref<GameObject> inUse(pool->Spawn("FX"));
    Ref<GameObject> spare(pool->List("Splat")->front().Get());
    pool->Clear();
    // Clear switches the copy off at once, but the object itself goes only with the next frame, so
    // it can still be read here.
    EXPECT_FALSE(inUse->ActiveSelf());
    EXPECT_EQ(pool->Spawn("FX"), nullptr);
    EXPECT_EQ(pool->Spawn("Splat"), nullptr);
    EXPECT_FALSE(pool->HasTag("FX"));
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(inUse);
    EXPECT_FALSE(spare);
    EXPECT_TRUE(fx->ActiveSelf() == false && !fx->IsDestroyed());

    pool->Init<GameObject>("FX", fx, 1);
    EXPECT_NE(pool->Spawn("FX"), nullptr);
}

TEST_F(Pools, CopiesDestroyedFromOutsideAreNeverHandedOutAndDroppedByTheNextInit) {
    pool->Init<GameObject>("FX", fx, 2);
    GameObject* gone = pool->List("FX")->front().Get();
    Object::Destroy(gone);
    // The destroyed copy sits in the first slot, the one Spawn would otherwise take, and no frame
    // has removed it yet.
    GameObject* got = pool->Spawn("FX");
    EXPECT_NE(got, gone);
    engine.Frame(1.0f / 60.0f);
    pool->Init<GameObject>("FX", fx, 2);
    EXPECT_EQ(Count("FX"), 2u);
    for (const auto& r : *pool->List("FX")) EXPECT_TRUE(r);

    // A missing template registers the tag but hands out nothing.
    pool->Init<GameObject>("Missing", nullptr, 2);
    EXPECT_TRUE(pool->HasTag("Missing"));
    EXPECT_EQ(pool->Spawn("Missing"), nullptr);
    EXPECT_TRUE(Log::Contains("no object to pool for tag 'Missing'", LogLevel::Warning));
}

// Uses the same set-up under its own suite name. Its tests expect numbering to begin at 1 each
// time.
class SimplePools : public Pools {};

TEST_F(SimplePools, SpawnNamesCopiesByNumberAndReusesFreedOnes) {
    fx->SetActive(true);
    GameObject* a = SimplePool::Spawn(fx, {1, 2, 3}, Quaternion::Euler(0, 90, 0));
    GameObject* b = SimplePool::Spawn(fx, {0, 0, 0}, Quaternion::identity);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Name(), "Burst (1)");
    EXPECT_EQ(b->Name(), "Burst (2)");
    EXPECT_EQ(a->transform().Position(), Vector3(1, 2, 3));
    EXPECT_EQ(a->transform().Rotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_NE(a->GetComponent<SimplePool::PoolMember>(), nullptr);

    SimplePool::Despawn(a);
    EXPECT_FALSE(a->ActiveSelf());
    // Freed twice: still handed out only once.
    SimplePool::Despawn(a);
    GameObject* again = SimplePool::Spawn(fx, {5, 0, 0}, Quaternion::identity);
    EXPECT_EQ(again, a);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(a->transform().Position(), Vector3(5, 0, 0));
    GameObject* fresh = SimplePool::Spawn(fx, {0, 0, 0}, Quaternion::identity);
    // Had the second Despawn stored the copy twice, this would be "Burst (1)" again. Numbers count
    // copies made, not spawns.
    EXPECT_EQ(fresh->Name(), "Burst (3)");

    // A freed copy destroyed meanwhile is passed over.
    SimplePool::Despawn(fresh);
    Object::Destroy(fresh);
    GameObject* next = SimplePool::Spawn(fx, {0, 0, 0}, Quaternion::identity);
    EXPECT_NE(next, fresh);
    EXPECT_EQ(next->Name(), "Burst (4)");
}

TEST_F(SimplePools, PreloadLeavesFreeCopiesAndForeignObjectsAreDestroyedWithALogLine) {
    fx->SetActive(true);
    SimplePool::Preload(fx, 3);
    GameObject* first = SimplePool::Spawn(fx, {0, 0, 0}, Quaternion::identity);
    // The stack hands back the last freed copy first; all three exist already.
    EXPECT_EQ(first->Name(), "Burst (3)");
    // Takes "Burst (2)", leaving "Burst (1)" as the last free copy; the spawn after that must make
    // a fourth.
    SimplePool::Spawn(fx, {0, 0, 0}, Quaternion::identity);
    EXPECT_EQ(SimplePool::Spawn(fx, {0, 0, 0}, Quaternion::identity)->Name(), "Burst (1)");
    EXPECT_EQ(SimplePool::Spawn(fx, {0, 0, 0}, Quaternion::identity)->Name(), "Burst (4)");

    GameObject* stranger = GameObject::Create("Stranger");
    SimplePool::Despawn(stranger);
    EXPECT_TRUE(Log::Contains("Object 'Stranger' wasn't spawned from a pool. Destroying it instead."));
    // Read before any frame runs, while the destroyed object can still be asked.
    EXPECT_TRUE(stranger->IsDestroyed());

    // A copy of a pooled object carries no pool: it was not made by one.
    GameObject* copy = Instantiate(*first);
    SimplePool::Despawn(copy);
    EXPECT_TRUE(copy->IsDestroyed());
}

}  // namespace
}  // namespace wob::test
