#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"

namespace wob::test {
namespace {

EngineLocal<int> counter{"test.counter", 1};
// A second declaration of the same name, as another library would have it.
EngineLocal<int> sameCounter{"test.counter", 1};
EngineLocal<std::map<int, std::unique_ptr<std::string>>> owned{"test.owned"};

// Writes into a journal as it goes, so the end of its engine can be seen.
struct Farewell {
    std::vector<std::string>* journal = nullptr;
    ~Farewell() {
        if (journal) journal->push_back("gone");
    }
};
EngineLocal<Farewell> farewell{"test.farewell"};

TEST(EngineLocal, EachEngineStartsFromTheInitialValue) {
    {
        Engine first;
        EXPECT_EQ(counter.Get(), 1);
        counter.Get() = 5;
        (*owned)[1] = std::make_unique<std::string>("kept by the first engine");
        EXPECT_EQ(sameCounter.Get(), 5) << "one name, one value";
    }
    EXPECT_EQ(counter.TryGet(), nullptr) << "no engine, no value";
    Engine second;
    EXPECT_EQ(counter.Get(), 1) << "the first engine's 5 is not seen by the next";
    EXPECT_TRUE(owned->empty());
    counter.Get() = 9;
    {
        Engine inner;
        EXPECT_EQ(counter.Get(), 1);
        counter.Get() = 2;
    }
    EXPECT_EQ(counter.Get(), 9) << "an engine made inside another leaves the outer one's value";
}

// The seed given before an engine is each engine's start: one run's draws do not move the next
// engine's, and an engine made inside another leaves the outer one's sequence where it was.
TEST(EngineLocal, EachEngineDrawsFromTheProgramsSeed) {
    auto draws = [] {
        std::vector<int> v;
        for (int i = 0; i < 8; ++i) v.push_back(Random::Range(0, 1000000));
        return v;
    };
    Random::InitState(21);
    const RandomGenerator::State seeded = Random::GetState();
    std::vector<int> first, outerRest;
    {
        Engine engine;
        first = draws();
    }
    EXPECT_EQ(Random::GetState().s0, seeded.s0) << "the first engine's draws stayed in it";
    Engine second;
    EXPECT_EQ(draws(), first) << "the next engine starts from the seed again";
    {
        RandomGenerator expected(0);
        expected.SetState(Random::GetState());
        for (int i = 0; i < 8; ++i) outerRest.push_back(expected.Range(0, 1000000));
        Engine inner;
        EXPECT_EQ(draws(), outerRest) << "an inner engine starts from its outer engine's state";
    }
    EXPECT_EQ(draws(), outerRest) << "and leaves the outer engine's sequence where it was";
}

TEST(EngineLocal, AValueGoesWithItsEngineAfterTheObjects) {
    std::vector<std::string> journal;
    {
        Engine engine;
        farewell->journal = &journal;
        engine.Shutdown();
        EXPECT_TRUE(journal.empty());
    }
    EXPECT_EQ(journal, std::vector<std::string>{"gone"});
}

TEST(EngineLocal, OneNameWithTwoTypesIsAnErrorAndTheyStayApart) {
    Log::Clear();
    EngineLocal<std::string> clash{"test.counter", "text"};
    EXPECT_TRUE(Log::Contains("Per-engine value 'test.counter' declared with two different types", LogLevel::Error));
    Engine engine;
    EXPECT_EQ(clash.Get(), "text");
    EXPECT_EQ(counter.Get(), 1);
}

}  // namespace
}  // namespace wob::test
