/*
 * Pins the life of a Singleton type: a request returns an active instance found in a scene, or
 * else makes one on a persistent object, and later requests return the same one. Destroying that
 * instance, unloading its scene or running the base quit reaction shuts the type down, and
 * requests then log a warning and return null. This state belongs to an engine, so the tests end
 * and nest engines to show it starting afresh.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/Singleton.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace wob::test {
namespace {

// Counts its Awake calls, so a test can tell a newly made instance from an earlier one.
class Counter : public Singleton<Counter> {
    WOB_COMPONENT(Counter)
public:
    void Awake() override { ++awakes; }
    int awakes = 0;
};

// Supplies its own reaction to quitting (as the profile does, to save), so quitting alone
// does not shut the type down.
class Keeper : public Singleton<Keeper> {
    WOB_COMPONENT(Keeper)
public:
    // Static because it is read after the shutdown has destroyed the instance.
    static inline Keeper* seenWhileQuitting = nullptr;
    void OnApplicationQuit() override { seenWhileQuitting = Instance(); }
};

// Asks for its own instance while it is being made.
class SelfAsker : public Singleton<SelfAsker> {
    WOB_COMPONENT(SelfAsker)
public:
    // Runs before the outer Instance() call has returned, so the new instance must already be
    // known by then, or this request would make a second one.
    void Awake() override { seenInAwake = Instance(); }
    SelfAsker* seenInAwake = nullptr;
};

class Orphan : public Singleton<Orphan> {
    WOB_COMPONENT(Orphan)
};

std::string Warning(const char* type) {
    return std::string("[Singleton] Instance '") + type + "' already destroyed. Returning null.";
}

size_t ObjectsNamed(const std::string& name) {
    size_t n = 0;
    // The list can hold empty slots and objects already destroyed, so both are ruled out before
    // the name is compared.
    for (const auto& obj : Engine::Current().AllObjects())
        if (obj && !obj->IsDestroyed() && obj->Name() == name) ++n;
    return n;
}

class Singletons : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        engine.CreateScene("Gameplay");
    }
    Engine engine;
};

TEST_F(Singletons, FirstRequestMakesOnePersistentNamedInstance) {
    Counter* first = Counter::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Counter::Instance(), first);
    EXPECT_EQ(first->awakes, 1);
    EXPECT_EQ(first->gameObject().Name(), "Counter (Singleton)");
    EXPECT_TRUE(first->gameObject().GetScene()->IsPersistent());
    EXPECT_EQ(ObjectsNamed("Counter (Singleton)"), 1u);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(Counter::Instance(), first);
}

TEST_F(Singletons, AnActiveInstanceInASceneIsFoundAndLeftInItsScene) {
    // An inactive decoy made before the active one, so a search that ignored the active state
    // could return it.
    GameObject* sleeping = GameObject::Create("Sleeping");
    sleeping->AddComponent<Counter>();
    sleeping->SetActive(false);
    GameObject* placed = GameObject::Create("Placed");
    Counter* inScene = placed->AddComponent<Counter>();

    EXPECT_EQ(Counter::Instance(), inScene);
    EXPECT_EQ(placed->Name(), "Placed");
    EXPECT_FALSE(placed->GetScene()->IsPersistent());
    EXPECT_EQ(ObjectsNamed("Counter (Singleton)"), 0u);
}

TEST(SingletonEnd, OnceGoneEveryRequestWarnsAndReturnsNull) {
    struct Case {
        const char* how;
        std::function<void(Engine&)> end;
    };
    const Case cases[] = {
        {"its object is destroyed",
         [](Engine& e) {
             Object::Destroy(&Counter::Instance()->gameObject());
             e.Frame(1 / 60.f);
         }},
        {"its scene is unloaded",
         [](Engine& e) {
             // Placed in the scene before the first request, so Instance() finds it there; one
             // made on demand would be persistent and not belong to the unloaded scene.
             GameObject::Create("Placed")->AddComponent<Counter>();
             ASSERT_FALSE(Counter::Instance()->gameObject().GetScene()->IsPersistent());
             e.UnloadScene(e.FindScene("Gameplay"));
         }},
        {"the application quits", [](Engine&) { Counter::Instance()->OnApplicationQuit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A new engine for each case, so a type shut down by one case is usable again in the next.
        Engine engine;
        engine.CreateScene("Gameplay");
        // Cleared for each case, so the count of two covers only the two requests made after the
        // end.
        Log::Clear();
        c.end(engine);
        EXPECT_EQ(Counter::Instance(), nullptr);
        EXPECT_EQ(Counter::Instance(), nullptr);
        EXPECT_EQ(Log::Count(Warning("Counter")), 2u);
        EXPECT_TRUE(Log::Contains(Warning("Counter"), LogLevel::Warning));
    }
}

// The instance and the shut-down belong to the engine: the next one starts the type afresh,
// and an engine made inside another leaves the outer one's instance alone.
TEST(SingletonEnd, AShutDownTypeComesBackWithTheNextEngine) {
    Log::Clear();
    {
        Engine first;
        first.CreateScene("Gameplay");
        // Marks the first engine's instance: 7 turning up again below, where 1 is expected, would
        // mean it had been carried over.
        Counter::Instance()->awakes = 7;
        first.Shutdown();
        ASSERT_TRUE(Counter::IsShuttingDown());
        EXPECT_EQ(Counter::Instance(), nullptr);
    }
    EXPECT_TRUE(Counter::IsShuttingDown()) << "no engine: nothing to reach";
    Engine second;
    second.CreateScene("Gameplay");
    EXPECT_FALSE(Counter::IsShuttingDown());
    Counter* again = Counter::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->awakes, 1) << "a new instance, not the first engine's";
    EXPECT_EQ(Counter::Live(), again);
    {
        // While it lives this engine is the current one, so requests go to its own instance; when
        // the block ends the outer engine is current again.
        Engine inner;
        inner.CreateScene("Gameplay");
        Counter* own = Counter::Instance();
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, again);
    }
    EXPECT_EQ(Counter::Instance(), again);
    EXPECT_EQ(Log::Count(Warning("Counter")), 1u) << "only the request to the ended first engine";
}

TEST_F(Singletons, AnOwnQuitReactionReplacesTheBaseOne) {
    Keeper::seenWhileQuitting = nullptr;
    Keeper* keeper = Keeper::Instance();
    engine.Shutdown();
    // Only the addresses are compared, as the shutdown has already destroyed the object.
    EXPECT_EQ(Keeper::seenWhileQuitting, keeper) << "quitting alone must not shut the type down";
    EXPECT_EQ(Keeper::Instance(), nullptr) << "its destruction still does";
}

TEST_F(Singletons, AwakeAskingForItsOwnInstanceGetsTheNewOne) {
    SelfAsker* made = SelfAsker::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->seenInAwake, made);
    EXPECT_EQ(ObjectsNamed("SelfAsker (Singleton)"), 1u);
}

TEST(SingletonWithoutEngine, ReturnsNullAndSaysWhy) {
    Log::Clear();
    ASSERT_EQ(Engine::TryCurrent(), nullptr);
    EXPECT_EQ(Orphan::Instance(), nullptr);
    // An error, unlike the warning for a type that has been shut down, so the log tells the two
    // null results apart.
    EXPECT_TRUE(Log::Contains("No engine running: cannot create Orphan", LogLevel::Error));
}

}  // namespace
}  // namespace wob::test
