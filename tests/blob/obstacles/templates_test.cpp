// The shipped element templates as a level uses them: each loads and sets up cleanly with its
// colliders on the element layer, and a real blob running through one meets it through the
// physics step, the way a run does.
#include <gtest/gtest.h>

#include <algorithm>

#include "ElementFixture.h"
#include "blob/element/GroupElement.h"
#include "blob/obstacles/BlockObstacle.h"
#include "blob/obstacles/BreakObstacle.h"
#include "blob/obstacles/GateElement.h"
#include "blob/pickups/CoinElement.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

namespace wob::test {
namespace {

// Moves shipped templates through a standing blob and lets the physics step find the contacts, so
// colliders, layers and triggers are tested along with the effects. Ahead places an element out of
// reach and clears the sounds heard; RunThrough then carries it past the blob in small steps, and
// the test reads what was lost, gained or played. Play has to come first, because elements ignore
// the blob until the run is playing. One test instead walks the template folder and checks how
// each template loads and is set up.
class TemplateTest : public ElementTest {
protected:
    // Slides `element` along the road through the standing blob, from 3 units ahead to 3 behind,
    // one physics step at a time, in the lane at `x`.
    void RunThrough(Element& element, float x = 0.0f) {
        Transform& t = element.transform();
        // Steps of 0.1 units in 0.02 s amount to 5 units a second. Keep the steps small against
        // the colliders: an element that jumps past a part between two physics steps never touches
        // it.
        for (float z = 3.0f; z >= -3.0f; z -= 0.1f) {
            t.SetPosition({x, 0.0f, z});
            engine->Frame(0.02f);
        }
    }
    // Three units ahead is where RunThrough starts. Clearing the sounds here makes later counts
    // belong to this element alone, even when a test runs two in turn; gems, size and lost parts
    // carry over.
    template <class T>
    T* Ahead(const std::string& path) {
        T* element = Place<T>(path, {0.0f, 0.0f, 3.0f});
        Heard().Clear();
        return element;
    }
};

TEST_F(TemplateTest, EveryTemplateLoadsAndSetsUpWithoutComplaint) {
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    // Turns a file such as root/Elements/Gem.json into "Elements/Gem", the form LoadTemplate
    // takes, with forward slashes on every platform.
    for (const auto& entry : fs::recursive_directory_iterator(root / "Elements"))
        if (entry.path().extension() == ".json")
            paths.push_back(fs::relative(entry.path(), root).replace_extension().generic_string());
    // Directory order is unspecified, so sorting keeps the order of the checks the same
    // everywhere.
    std::sort(paths.begin(), paths.end());
    // Guards against passing on an empty or wrong folder, where the loop below would have nothing
    // to check.
    ASSERT_GE(paths.size(), 40u);

    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Cleared per template, so a complaint found at the end of the round belongs to the path
        // in the trace.
        Log::Clear();
        GameObject* tmpl = Resources::LoadTemplate(path);
        ASSERT_NE(tmpl, nullptr);
        GameObject* copy = Instantiate(*tmpl);
        // A search that may only match at position 0 is a test for the prefix. Templates under Fx
        // are bare effects: they must carry no element on their root, and the setup and collider
        // checks do not apply to them.
        const bool effect = path.rfind("Elements/Fx/", 0) == 0;
        Element* element = copy->GetComponent<Element>();
        if (effect) {
            EXPECT_EQ(element, nullptr);
        } else {
            ASSERT_NE(element, nullptr) << "an element on the template's root";
            element->Init();
            EXPECT_FLOAT_EQ(element->LocalPosition(), 0.0f);
            const auto colliders = copy->GetComponentsInChildren<Collider>(true);
            EXPECT_FALSE(colliders.empty());
            for (Collider* c : colliders) {
                EXPECT_TRUE(c->isTrigger) << c->Name();
                EXPECT_EQ(c->gameObject().Layer(), ELEMENT_LAYER) << c->Name();
            }
        }
        for (Renderer* r : copy->GetComponentsInChildren<Renderer>(true))
            EXPECT_FALSE(r->SharedMaterials().empty()) << r->Name() << " draws with a material";
        EXPECT_FALSE(Log::Contains("", LogLevel::Warning)) << "loading or setting up complained";
        EXPECT_FALSE(Log::Contains("", LogLevel::Error));
        Object::Destroy(copy);
    }
}

TEST_F(TemplateTest, GemRowCountsItsGemsFromTheRowsOwnDistance) {
    auto* row = Place<GroupElement>("Elements/GemRowRight");
    row->SetPosition(40.0f);
    std::vector<float> at;
    for (CoinElement* gem : row->GetComponentsInChildren<CoinElement>(true)) at.push_back(gem->Position());
    EXPECT_EQ(at, (std::vector<float>{40.0f, 42.0f, 44.0f, 46.0f, 48.0f}));
    // The length is the distance at which the last gem lies, 40 + 4 * 2 = 48, and so includes the
    // row's own position; the gems themselves span 8.
    EXPECT_FLOAT_EQ(row->GetLength(), 48.0f);
}

TEST_F(TemplateTest, GemIsTakenOnceWhateverPartsRunThroughIt) {
    Play();
    auto* gem = Ahead<CoinElement>("Elements/Gem");
    RunThrough(*gem);
    // One gem is worth 2, so a second part taking it again would show as 4.
    EXPECT_EQ(gameplay->EarnedGem, 2);
    EXPECT_EQ(Heard().Count("gem"), 1u);

    // Gems in the other lanes are left alone by a blob in the middle.
    auto* aside = Ahead<CoinElement>("Elements/GemLeft");
    RunThrough(*aside);
    EXPECT_EQ(gameplay->EarnedGem, 2);
    EXPECT_TRUE(aside->gameObject().ActiveSelf());
}

TEST_F(TemplateTest, NothingReactsBeforeTheRunPlays) {
    auto* gem = Ahead<CoinElement>("Elements/Gem");
    // The same pass as in the test above, but without Play, so the state of the run is the only
    // thing that can hold the gem back.
    RunThrough(*gem);
    EXPECT_EQ(gameplay->EarnedGem, 0);
    EXPECT_TRUE(gem->gameObject().ActiveSelf());
}

TEST_F(TemplateTest, TheWallGapLetsACentredBlobThroughAndTheSidesDoNot) {
    Play();
    auto* wall = Ahead<BlockObstacle>("Elements/BlockWall");
    RunThrough(*wall);
    EXPECT_EQ(AttachedCount(), 6) << "the middle block is missing";

    auto* closed = Ahead<BlockObstacle>("Elements/BlockWallLeftGap");
    RunThrough(*closed);
    // The first wall left all six parts on, so the loss is this wall's alone. How many parts go
    // depends on which of them touch, hence a bound and not a number.
    EXPECT_LT(AttachedCount(), 6);
    EXPECT_GE(Heard().Count("hit-01"), 1u);
}

TEST_F(TemplateTest, BreakableWallCostsExactlyOnePart) {
    Play();
    auto* wall = Ahead<BreakObstacle>("Elements/BreakWall");
    RunThrough(*wall);
    // A body touch would cost the head and both arms at once, so 5 also tells that another part
    // reached the wall first.
    EXPECT_EQ(AttachedCount(), 5);
}

TEST_F(TemplateTest, GateActsOnceOnAWholeBlob) {
    Play();
    auto* gate = Ahead<GateElement>("Elements/Gate");
    // The sign is fixed to feeding because the gate draws its kind at random. Acting twice would
    // give 1.4 instead of 1.2.
    gate->blobModel->SetActive(true);
    gate->maceModel->SetActive(false);
    RunThrough(*gate);
    EXPECT_NEAR(blob->currentSize, 1.2f, 1e-6f);
    EXPECT_EQ(Heard().Count("DM-CGS-32"), 1u);
}

TEST_F(TemplateTest, SpeedPadBoostsOnceAsEveryPartCrossesIt) {
    Play();
    auto* pad = Ahead<Element>("Elements/SpeedPad");
    RunThrough(*pad);
    // The factor multiplies the current speed, so a second boost from another part would show as
    // the factor squared.
    EXPECT_FLOAT_EQ(gameplay->Speed(), Gameplay::DEFAULT_SPEED * Gameplay::SPEED_UP_FACTOR);
    EXPECT_EQ(Heard().Count("DM-CGS-15"), 1u);
}

}  // namespace
}  // namespace wob::test
