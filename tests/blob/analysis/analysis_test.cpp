// The level maker: the template pick, the lengths and needs it reads off patterns, the road it
// fills, and the level file it writes, on the shipped patterns.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "blob/analysis/ElementAnalysis.h"
#include "blob/analysis/LevelFile.h"
#include "blob/element/Element.h"
#include "blob/element/GroupElement.h"
#include "blob/obstacles/MaterialObstacle.h"
#include "blob/pickups/BlobElement.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/resources/Resources.h"
#include "run/track/GroupPath.h"
#include "run/track/Level.h"

namespace wob::test {
namespace {

// Templates are dropped both before and after each test, so a pattern cached by one test is not
// still loaded when the next one starts.
class AnalysisTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dropping comes first, so everything a test loads afterwards is read from the root set on
        // the next line.
        Resources::UnloadAll();
        Resources::SetRoot(WOB_CONTENT_DIR);
        Log::Clear();
        engine.CreateScene("Tool");
    }
    void TearDown() override { Resources::UnloadAll(); }

    // A fresh maker from a shipped pattern list, so a test can change its arrays.
    ElementAnalysis* Maker(const char* list = "LevelGen/Middle") {
        // The loaded template is shared, so the maker is taken from an instance of it; clearing an
        // array on the maker leaves the template's array alone. A failed load is recorded here and
        // comes back as null, because ASSERT cannot be used in a function that returns a value.
        GameObject* source = Resources::LoadTemplate(list);
        EXPECT_NE(source, nullptr) << list;
        return source ? Instantiate(*source)->GetComponent<ElementAnalysis>() : nullptr;
    }
    // Unlike Maker, this hands out the component on the loaded template itself, not on a copy, so
    // a test that changed it would change it for later users of the same path too.
    template <class T>
    static Ref<T> Pattern(const std::string& path) {
        GameObject* source = Resources::LoadTemplate(path);
        EXPECT_NE(source, nullptr) << path;
        return Ref<T>(source ? source->GetComponent<T>() : nullptr);
    }
    static GroupElement* Group(const char* name, float position, Transform* parent) {
        GameObject* go = GameObject::Create(name, parent);
        auto* g = go->AddComponent<GroupElement>();
        g->SetPosition(position);
        return g;
    }

    Engine engine;
};

// The highest index a difficulty opens is the difficulty, held to 0..1, times the last index,
// rounded. With five templates, 0.5 gives 0.5 * 4 = 2, so templates 0, 1 and 2 may come.
TEST_F(AnalysisTest, GetElementOpensTheArrayWithDifficultyUpToAndIncludingItsLastTemplate) {
    ElementAnalysis* maker = Maker();
    ASSERT_NE(maker, nullptr);
    const auto& blocks = maker->blockPatterns;
    ASSERT_GE(blocks.size(), 3u);
    struct Case {
        float difficulty;
        size_t highest;  // the last index this difficulty may give
    };
    const size_t last = blocks.size() - 1;
    // -3 and 7 must act like 0 and 1. The middle case is computed from the size of the list, so
    // the test does not depend on how many patterns are shipped.
    for (Case c : {Case{0.0f, 0}, Case{-3.0f, 0}, Case{0.5f, static_cast<size_t>(Mathf::RoundToInt(0.5f * last))},
                   Case{1.0f, last}, Case{7.0f, last}}) {
        std::set<size_t> seen;
        // With a fixed seed the 400 draws are the same on each run, so the set they fill does not
        // vary.
        Random::InitState(11);
        for (int i = 0; i < 400; ++i) {
            const Element* e = maker->GetElement(ElementAnalysis::BLOCK, c.difficulty);
            ASSERT_NE(e, nullptr);
            // Templates are told apart by pointer, which works because GetElement returns the
            // entry itself and not an instance. A pattern listed twice would put both its indices
            // in the set and upset the counts below.
            for (size_t k = 0; k < blocks.size(); ++k)
                if (blocks[k].Get() == e) seen.insert(k);
        }
        // The count and the largest index together prove there is no gap: three different indices
        // with 2 as the largest can only be 0, 1 and 2.
        EXPECT_EQ(seen.size(), c.highest + 1) << "difficulty " << c.difficulty << ": every template up to the highest";
        EXPECT_EQ(*seen.rbegin(), c.highest) << "difficulty " << c.difficulty;
    }
    // A kind outside the known ones, on either side, gives null, and so does a known kind whose
    // array is empty.
    EXPECT_EQ(maker->GetElement(5, 0.5f), nullptr);
    EXPECT_EQ(maker->GetElement(-1, 0.5f), nullptr);
    maker->obstaclePatterns.clear();
    EXPECT_EQ(maker->GetElement(ElementAnalysis::OBSTACLE, 0.5f), nullptr);
}

TEST_F(AnalysisTest, LengthsNeedsAndRescuesAreReadOffThePatterns) {
    GameObject* root = GameObject::Create("Root");
    // A single element is 8 long whatever its kind; an empty group 0.
    auto* single = GameObject::Create("Single", &root->transform())->AddComponent<BlobElement>();
    EXPECT_EQ(ElementAnalysis::GetElementLength(*single), 8.0f);
    GroupElement* empty = Group("Empty", 30.0f, &root->transform());
    EXPECT_EQ(ElementAnalysis::GetElementLength(*empty), 0.0f);
    // Nested groups: the largest own position below, not the summed one.
    GroupElement* outer = Group("Outer", 50.0f, &root->transform());
    GroupElement* inner = Group("Inner", 6.0f, &outer->transform());
    Group("Deep", 4.0f, &inner->transform());
    Group("Near", 2.0f, &outer->transform());
    // Outer has Inner at 6, Deep at 4 inside Inner, and Near at 2. The largest is 6, where summing
    // down the tree would give 10. Outer's own 50 does not count, just as Empty's 30 did not.
    EXPECT_EQ(ElementAnalysis::GetElementLength(*outer), 6.0f);
    EXPECT_EQ(ElementAnalysis::GetElementLength(*inner), 4.0f);

    EXPECT_EQ(ElementAnalysis::GetTotalMinColor(*Pattern<GroupElement>("Patterns/ColorLight")), 0.0f);
    EXPECT_EQ(ElementAnalysis::GetTotalMinColor(*Pattern<GroupElement>("Patterns/ColorRow")), 3.0f)
        << "levels drawn at load count as 3";
    EXPECT_EQ(ElementAnalysis::GetTotalMinColor(*Pattern<GroupElement>("Patterns/ColorDouble")), 3.0f);
    // Below zero is a different answer from the 0 of ColorLight: there the blocks cost nothing,
    // here there is no block to pay for.
    EXPECT_LT(ElementAnalysis::GetTotalMinColor(*Pattern<GroupElement>("Patterns/ColorGap")), 0.0f)
        << "an empty slot needs nothing";
    EXPECT_EQ(ElementAnalysis::GetRescueCount(*Pattern<GroupElement>("Patterns/BabyTrio")), 3);
    EXPECT_EQ(ElementAnalysis::GetRescueCount(*Pattern<GroupElement>("Patterns/ColorRow")), 0);
    EXPECT_EQ(ElementAnalysis::GetRescueCount(*single), 0) << "not a group";
    EXPECT_EQ(ElementAnalysis::GetElementLength(*Pattern<GroupElement>("Patterns/WallTriple")), 22.0f);
}

// What lies on the generated road, in the order the road holds it.
struct Laid {
    std::vector<Element*> entries;  // the patterns, the mega kicker aside
    int parts = 0;                  // loose body parts
    float need = 0.0f;              // what the colour blocks cost
    float roadLength = 0.0f;
    Element* kicker = nullptr;
};

Laid Survey(Level& level) {
    Laid out;
    auto* road = level.GetComponentInChildren<RoadCreator::GroupPath>();
    // Without a road the result stays empty, and the caller's check for entries reports it.
    if (!road) return out;
    out.roadLength = road->Length();
    // Only direct children are visited, so a group is one entry and the parts inside it are
    // counted through GetRescueCount.
    for (Transform* child : road->transform().Children()) {
        Element* e = child->gameObject().GetComponent<Element>();
        if (!e) continue;
        // The kicker is set at the road's end and not by the spacing rule, so leaving it among the
        // entries would break the walk that checks positions.
        if (std::string_view(e->TypeName()) == "MegaKicker") {
            out.kicker = e;
            continue;
        }
        out.entries.push_back(e);
        out.parts += ElementAnalysis::GetRescueCount(*e);
        // Patterns that need nothing can answer below zero; adding those would lower the total and
        // hide a shortage of parts.
        if (float n = ElementAnalysis::GetTotalMinColor(*e); n > 0) out.need += n;
    }
    return out;
}

// Eight seeds give eight different draws, and the rules below must hold for each of them, whatever
// patterns were picked.
TEST_F(AnalysisTest, GeneratedRoadsAreFilledInOrderPaidForAndStopShortOfTheEnd) {
    ElementAnalysis* maker = Maker();
    ASSERT_NE(maker, nullptr);
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        Level* level = maker->GenerateLevel(0.6f);
        ASSERT_NE(level, nullptr) << maker->Problem();
        const Laid laid = Survey(*level);
        ASSERT_FALSE(laid.entries.empty());
        EXPECT_GE(static_cast<float>(laid.parts), laid.need) << "loose parts cover what the colour blocks cost";
        ASSERT_NE(laid.kicker, nullptr);
        EXPECT_FLOAT_EQ(laid.kicker->LocalPosition(), laid.roadLength - 0.1f);
        // Laid out from 20 on, each ELEMENT_DISTANCE after the last one's length; the last one
        // taken never ran past the road's length (counted from 0), so nothing is piled at the end.
        float d = 20.0f;
        // Each expected position is built from the one before. A single element is 8 long, so when
        // one lies at 20 the next pattern starts at 28 plus ELEMENT_DISTANCE.
        for (Element* e : laid.entries) {
            EXPECT_FLOAT_EQ(e->LocalPosition(), d) << e->gameObject().Name();
            d += ElementAnalysis::GetElementLength(*e) + ElementAnalysis::ELEMENT_DISTANCE;
        }
        // After the loop d already includes the gap behind the last pattern. On a road 300 long, d
        // - 20 has to be above 220 and at most 300.
        EXPECT_LE(d - 20.0f, laid.roadLength) << "the pattern that would run past the end was dropped";
        EXPECT_GT(d - 20.0f, laid.roadLength - 40.0f - 40.0f) << "the road is filled up to its last 40 units";
        // The level goes before the next seed is tried, so roads do not gather in the scene. The
        // pointers in laid must not be used after this.
        Object::Destroy(&level->gameObject());
    }
}

TEST_F(AnalysisTest, AColourPatternThatNeedsNoPartsGetsNoLoosePartsAndEmptyArraysAreNamed) {
    ElementAnalysis* maker = Maker();
    ASSERT_NE(maker, nullptr);
    // With one pattern in the list, each colour pick has to be this one, so the outcome does not
    // hang on the draw.
    maker->colorPatterns = {Pattern<GroupElement>("Patterns/ColorLight")};
    Random::InitState(3);
    Level* level = maker->GenerateLevel(0.5f);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Survey(*level).parts, 0) << "lime blocks cost nothing, so no loose part pays for them";

    maker->colorPatterns = {Pattern<GroupElement>("Patterns/ColorRow")};
    Random::InitState(3);
    level = maker->GenerateLevel(0.5f);
    ASSERT_NE(level, nullptr);
    const Laid paid = Survey(*level);
    // The smallest case is two rows at 3 parts each, which makes 6.
    EXPECT_GE(paid.parts, 6) << "two to five rows of three, each paid with three parts or more";

    // The unary plus turns each lambda into a plain function pointer. Lambdas have different
    // types, and without it the braced list would have no common element type to loop over.
    for (auto clear : {+[](ElementAnalysis& m) { m.groupPaths.clear(); },
                       +[](ElementAnalysis& m) { m.singlePatterns.clear(); },
                       +[](ElementAnalysis& m) { m.babyPatterns = {Pattern<GroupElement>("Patterns/ColorRow")}; }}) {
        // A new maker for each case keeps the faults apart, so each one has to stop the generation
        // by itself.
        ElementAnalysis* broken = Maker();
        clear(*broken);
        EXPECT_EQ(broken->GenerateLevel(0.5f), nullptr);
        EXPECT_FALSE(broken->Problem().empty());
    }
    ElementAnalysis* noSingles = Maker();
    noSingles->singlePatterns.clear();
    // Problem is asked here without generating first, so it must look at the arrays itself and not
    // merely repeat an earlier failure.
    EXPECT_NE(noSingles->Problem().find("singlePatterns"), std::string::npos) << noSingles->Problem();
}

TEST_F(AnalysisTest, TheSameSeedWritesTheSameSmallFileThatLoadsBackCleanly) {
    ElementAnalysis* maker = Maker();
    ASSERT_NE(maker, nullptr);
    // Seeding inside the lambda makes each call independent of the draws before it. A failed
    // generation gives an empty text, which the check on the first one catches.
    auto make = [&](uint32_t seed) {
        Random::InitState(seed);
        Level* level = maker->GenerateLevel(0.7f);
        std::string text = level ? LevelFile::Text(level->gameObject()) : "";
        if (level) Object::Destroy(&level->gameObject());
        return text;
    };
    const std::string first = make(42), again = make(42), other = make(43);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, again) << "byte-identical for the same seed";
    EXPECT_NE(first, other);
    EXPECT_LT(first.size(), 20000u) << "patterns and scenery are written as references";
    EXPECT_NE(first.find("\"template\": \"Scenery/"), std::string::npos);
    EXPECT_NE(first.find("\"override\""), std::string::npos);

    // Messages from generating are cleared, so the loop over the log below judges the loading
    // alone.
    Log::Clear();
    TreeLoadOptions options;
    options.context = "generated level";
    GameObject* loaded = ObjectTree::Load(nlohmann::json::parse(first), options);
    ASSERT_NE(loaded, nullptr);
    for (const LogEntry& e : Log::Entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.message;
    Level* level = loaded->GetComponent<Level>();
    ASSERT_NE(level, nullptr);
    // Seed 42 and difficulty 0.7 rebuild the level that was written as the first text, giving
    // something to hold the loaded one against.
    Random::InitState(42);
    Level* made = maker->GenerateLevel(0.7f);
    const Laid a = Survey(*level), b = Survey(*made);
    // The sizes have to match before the loop, which uses one index for both lists.
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (size_t i = 0; i < a.entries.size(); ++i) {
        EXPECT_EQ(a.entries[i]->gameObject().Name(), b.entries[i]->gameObject().Name());
        // Positions are compared exactly, so the numbers in the file must carry enough digits to
        // give back the same float.
        EXPECT_EQ(a.entries[i]->LocalPosition(), b.entries[i]->LocalPosition());
    }
}

}  // namespace
}  // namespace wob::test
