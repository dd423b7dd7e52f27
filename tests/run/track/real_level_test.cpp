#include "engine/core/ObjectTree.h"
#include "run/track/TrackFixture.h"

namespace wob::test {
namespace {

// The shipped levels with the shipped finish stretch, laid out and run through by distance.
class RealLevel : public TrackTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        TrackTest::SetUp();
        Resources::SetRoot(WOB_CONTENT_DIR);
    }
    Level* LoadLevel(int number) {
        GameObject* levelTemplate = Resources::LoadTemplate("Levels/Level" + std::to_string(number));
        if (!levelTemplate) return nullptr;
        GameObject* copy = Instantiate(*levelTemplate);
        Level* level = copy ? copy->GetComponent<Level>() : nullptr;
        if (level) level->host = &host;
        return level;
    }
};

TEST_P(RealLevel, PartsJoinUpElementsSitOnTheRoadAndTheRunEndsWithOneWin) {
    Level* level = LoadLevel(GetParam());
    ASSERT_NE(level, nullptr) << "Levels/Level" << GetParam();
    level->Init();
    const auto& parts = level->levelParts;
    ASSERT_GE(parts.size(), 2u);
    EXPECT_EQ(parts.back()->gameObject().Name().rfind(level->finishTemplate, 0), 0u)
        << "the finish template is the last part";

    float total = 0.0f;
    for (size_t i = 0; i < parts.size(); ++i) {
        LevelPart* part = parts[i].Get();
        total += part->Length();
        if (i > 0) {
            const Vector3 gap = part->transform().Position() - parts[i - 1]->EndPoint();
            EXPECT_LT(gap.Magnitude(), 1e-3f) << "part " << i << " starts where part " << i - 1 << " ends";
        }
        auto* road = dynamic_cast<RoadCreator::GroupPath*>(part);
        if (!road) continue;
        EXPECT_TRUE(road->Initialized());
        EXPECT_FLOAT_EQ(road->Length(), 0.5f * static_cast<float>(road->EvenlySpacedPoints().size()));
        for (const Ref<Element>& ref : road->elements) {
            Element* element = ref.Get();
            ASSERT_NE(element, nullptr);
            const Vector3 expected = road->GetPointAtTime(Element::PathTime(element->Position(), road->Length()));
            EXPECT_LT((element->transform().Position() - expected).Magnitude(), 1e-3f)
                << element->gameObject().Name() << " at " << element->Position() << " on part " << i;
        }
    }

    // Carried by distance alone, the runner never jumps sideways, not even across part switches.
    // A switch frame stands where the last one left it, short of the end by up to one step, so
    // the frame after it may cover two steps.
    const int limit = static_cast<int>(total / 10.0f * 60.0f * 2.0f);
    Vector3 last = runner->transform().Position();
    int frames = 0;
    float leftBehind = 0.0f;  // speed of the part whose last step a switch frame dropped
    while (host.wins == 0 && frames < limit) {
        const int partBefore = level->iPath;
        const float speedBefore = host.speed;
        PlayFrame(level);
        ++frames;
        Vector3 step = runner->transform().Position() - last;
        step.y = 0.0f;
        const float reach = (host.speed + leftBehind) / 60.0f;
        if (frames > 1) {
            EXPECT_LE(step.Magnitude(), reach * 1.05f) << "frame " << frames << " on part " << level->iPath;
        }
        last = runner->transform().Position();
        leftBehind = level->iPath != partBefore ? speedBefore : 0.0f;
    }
    EXPECT_EQ(host.wins, 1);
    EXPECT_NEAR(level->totalPartTravelDistance, total, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Levels, RealLevel, ::testing::Values(1, 3, 6, 57, 110));

}  // namespace
}  // namespace wob::test
