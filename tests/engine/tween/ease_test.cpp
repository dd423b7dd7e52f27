/*
 * Checks the easing curves as plain functions of x, and the way an ease is turned into a name and
 * back. The numeric tests go from fixed sample points to identities between the curves of a
 * family, and then to the ends of the range. The name tests cover parsing, the fallback to Linear
 * with a logged warning, and a component field stored as text. The log is shared by the whole
 * process, so a test that reads it clears it first.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/tween/Ease.h"

namespace wob::test {
namespace {

// Lets the last test reach EaseField by way of ObjectTree and Serialize, the same path for writing
// and reading.
class EaseHolder : public Component {
    WOB_COMPONENT(EaseHolder)
public:
    Ease ease = Ease::InQuad;
    void Serialize(Archive& ar) override { EaseField(ar, "ease", ease); }
};

struct EaseCase {
    Ease ease;
    float x;
    float expected;
};

// Values worked out by hand from the curves' formulas (s = 1.70158, s' = 1.525 s for InOutBack).
TEST(Ease, CurvesAtSamplePoints) {
    // Two rows worked through: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and InBack at 0.5 is
    // 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975. The Back rows leave the range 0 to 1, so a
    // result must not be clamped.
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.75f, 0.9375f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.25f, 0.8174097f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBack, 0.75f, 1.0641366f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutBack, 0.75f, 1.0996818f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::OutBounce, 0.5f, 0.765625f},
    };
    for (const EaseCase& c : cases)
        EXPECT_NEAR(EvaluateEase(c.ease, c.x), c.expected, 2e-6f) << EaseName(c.ease) << " at " << c.x;
}

// Families of three: In, Out, InOut in enum order. The shape identities below hold for the
// customary curves, so a slip in any one formula shows up as a broken identity.
TEST(Ease, FamiliesMirrorEachOther) {
    const Ease ins[] = {Ease::InSine, Ease::InQuad, Ease::InCubic,    Ease::InQuart, Ease::InQuint,
                        Ease::InExpo, Ease::InCirc, Ease::InElastic, Ease::InBack,  Ease::InBounce};
    for (Ease in : ins) {
        // Relies on the enum keeping each family together; a value inserted between In and Out
        // would pair the wrong curves.
        const Ease out = static_cast<Ease>(static_cast<int>(in) + 1);
        const Ease inOut = static_cast<Ease>(static_cast<int>(in) + 2);
        // Elastic and Back shape their InOut with other constants than their In.
        const bool halvesAreIn = in != Ease::InElastic && in != Ease::InBack;
        // Ten samples, about 0.05 to 0.95, which miss both ends and the middle, where InOut
        // changes halves.
        for (float x = 0.05f; x < 1.0f; x += 0.1f) {
            SCOPED_TRACE(std::string(EaseName(in)) + " at " + std::to_string(x));
            // Out is In turned about the centre: for Quad at 0.25, 1 - 0.75 * 0.75 = 0.4375.
            EXPECT_NEAR(EvaluateEase(out, x), 1.0f - EvaluateEase(in, 1.0f - x), 1e-5f);
            EXPECT_NEAR(EvaluateEase(inOut, x), 1.0f - EvaluateEase(inOut, 1.0f - x), 1e-5f);
            if (halvesAreIn && x < 0.5f) {
                // The first half is In at double speed and half height: InOutQuad at 0.25 is 0.5 *
                // 0.5 * 0.5 = 0.125.
                EXPECT_NEAR(EvaluateEase(inOut, x), 0.5f * EvaluateEase(in, 2.0f * x), 1e-5f);
            }
        }
    }
}

TEST(Ease, EveryCurveIsExactAtItsEndsAndKnownByName) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(EaseName(e));
        // Compared without tolerance, because tweens must land on their end value exactly.
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f);
        EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f);  // x is clamped
        EXPECT_EQ(EvaluateEase(e, 1.5f), 1.0f);
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(TryParseEase(EaseName(e), parsed));
        EXPECT_EQ(parsed, e);
    }
}

TEST(Ease, FromNameForContent) {
    Log::Clear();
    EXPECT_EQ(EaseFromName("OutBack"), Ease::OutBack);
    EXPECT_EQ(EaseFromName("inoutback"), Ease::InOutBack);
    EXPECT_FALSE(Log::Contains("unknown ease"));

    EXPECT_EQ(EaseFromName("OutWobble", "Levels/Level3.json"), Ease::Linear);
    EXPECT_TRUE(Log::Contains("Levels/Level3.json: unknown ease \"OutWobble\", using Linear", LogLevel::Warning));
    EXPECT_EQ(EaseFromName(""), Ease::Linear);
}

TEST(Ease, FieldIsWrittenAndReadByName) {
    Engine engine;
    Log::Clear();
    auto* holder = GameObject::Create("holder")->AddComponent<EaseHolder>();
    holder->ease = Ease::OutBack;
    EXPECT_EQ(ObjectTree::WriteFields(*holder)["ease"], "OutBack");

    // The three reads build on each other: a missing key leaves OutBack alone, a known name
    // replaces it, and an unknown name does not keep the old value but sets Linear.
    ObjectTree::ReadFields(*holder, nlohmann::json::object(), "holder.json");
    EXPECT_EQ(holder->ease, Ease::OutBack);  // absent: kept
    ObjectTree::ReadFields(*holder, {{"ease", "InOutBack"}}, "holder.json");
    EXPECT_EQ(holder->ease, Ease::InOutBack);
    ObjectTree::ReadFields(*holder, {{"ease", "Wobbly"}}, "holder.json");
    EXPECT_EQ(holder->ease, Ease::Linear);
    EXPECT_TRUE(Log::Contains("unknown ease \"Wobbly\"", LogLevel::Warning));
}

}  // namespace
}  // namespace wob::test
