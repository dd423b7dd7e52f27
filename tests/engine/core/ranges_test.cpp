// Floating-point numbers read from content are checked against the fields they land in: a
// value a float cannot hold keeps the field's default, with a warning naming the file and field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ObjectTree.h"
#include "engine/log/Log.h"

namespace wob::test {
namespace {

struct Floaty {
    float speed = 2.5f;
    double exact = 0.5;
    Vector3 at{1, 2, 3};
    Quaternion turn = Quaternion::identity;
    void Serialize(Archive& ar) {
        ar.Field("speed", speed);
        ar.Field("exact", exact);
        ar.Field("at", at);
        ar.Field("turn", turn);
    }
};

// The log is emptied first, so what a test finds there comes from this read alone. The path and
// type name passed along become the "Data/Floaty.json: Floaty." that opens a warning, and a field
// the text leaves out keeps its initialiser.
Floaty Read(const char* text) {
    Floaty f;
    Log::Clear();
    ObjectTree::ReadFields([&](Archive& ar) { f.Serialize(ar); }, nlohmann::json::parse(text), "Data/Floaty.json",
                           "Floaty");
    return f;
}

TEST(FloatRanges, LargeButFittingNumbersAreRead) {
    // A float ends near 3.4e38, so 3e38 still fits with either sign, while 1e300 fits only because
    // its field is a double.
    const Floaty f = Read(R"({"speed": -3e38, "exact": 1e300, "at": [3e38, 0, -3e38]})");
    EXPECT_FLOAT_EQ(f.speed, -3e38f);
    EXPECT_DOUBLE_EQ(f.exact, 1e300);
    EXPECT_EQ(f.at, Vector3(3e38f, 0, -3e38f));
    EXPECT_TRUE(Log::Entries().empty());
}

TEST(FloatRanges, NumbersBeyondAFloatKeepTheDefaultWithAWarning) {
    struct Case {
        const char* text;
        const char* field;
    };
    // A vector is taken whole or not at all: with [0, 1e39, 0] the two zeros would fit, yet the
    // field must stay {1, 2, 3} and not become a mix such as {0, 2, 0}.
    for (const Case& c : {Case{R"({"speed": 1e39})", "speed"}, Case{R"({"speed": -1e300})", "speed"},
                          Case{R"({"at": [0, 1e39, 0]})", "at"}, Case{R"({"turn": [1e40, 0, 0]})", "turn"}}) {
        SCOPED_TRACE(c.text);
        const Floaty f = Read(c.text);
        const Floaty defaults;
        EXPECT_EQ(f.speed, defaults.speed);
        EXPECT_EQ(f.at, defaults.at);
        EXPECT_EQ(f.turn, defaults.turn);
        EXPECT_TRUE(Log::Contains(std::string("Data/Floaty.json: Floaty.") + c.field, LogLevel::Warning))
            << "the warning names the file and the field";
    }
}

}  // namespace
}  // namespace wob::test
