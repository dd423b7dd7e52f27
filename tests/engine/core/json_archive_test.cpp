// The JSON form of fields: floats written in their shortest form, members in the order a type
// names them (saved records), list entries of the wrong kind dropped, and the exact kinds a
// saved record asks for.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Archive.h"
#include "engine/core/JsonText.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Record.h"
#include "engine/log/Log.h"

namespace wob::test {
namespace {

// Where the library has a float's shortest to_chars, ours must give the same number: a record
// written by the game before it had its own must write the same bytes now. The sample covers
// both sides of every power of two (where the gaps between floats change) and values people
// write (k / 1000).
#if defined(__cpp_lib_to_chars)
float FromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double LibraryShortest(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    double out = 0.0;
    std::from_chars(buffer, end, out);
    return out;
}

TEST(ShortestFloat, MatchesTheLibrarysShortestForm) {
    std::vector<float> sample;
    for (uint32_t exponent = 0; exponent < 255; ++exponent)
        for (int32_t step = -40; step <= 40; ++step) {
            const int64_t bits = (static_cast<int64_t>(exponent) << 23) + step;
            if (bits < 0) continue;
            sample.push_back(FromBits(static_cast<uint32_t>(bits)));
            sample.push_back(-FromBits(static_cast<uint32_t>(bits)));
        }
    for (int k = -20000; k <= 20000; ++k) sample.push_back(static_cast<float>(k) / 1000.0f);
    std::mt19937 random(7);
    for (int i = 0; i < 50000; ++i) sample.push_back(FromBits(static_cast<uint32_t>(random())));
    int mismatches = 0;
    for (float f : sample) {
        if (!std::isfinite(f)) continue;
        const double ours = ShortestFloat(f), theirs = LibraryShortest(f);
        if (std::memcmp(&ours, &theirs, sizeof ours) != 0 && ++mismatches <= 10)
            ADD_FAILURE() << "float " << nlohmann::json(theirs).dump() << " written as " << nlohmann::json(ours).dump();
    }
    EXPECT_EQ(mismatches, 0);
}
#endif

TEST(ShortestFloat, ReadsBackAsTheSameFloat) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.3f, "0.3"},
        {-2.5e-3f, "-0.0025"},
        {33584488.0f, "33584488.0"},  // a whole number in full, not 3.358449e+07
        {1e10f, "10000000000.0"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "0.0"},
        {std::numeric_limits<float>::quiet_NaN(), "0.0"},
    };
    for (const Case& c : cases) {
        const nlohmann::json written = ShortestFloat(c.value);
        EXPECT_EQ(written.dump(), c.text);
        if (std::isfinite(c.value)) {
            EXPECT_EQ(static_cast<float>(written.get<double>()), c.value) << c.text;
        }
    }
}

struct Lists {
    float speed = 1.5f;
    std::vector<float> weights{9.0f};
    std::vector<std::string> names;
    std::vector<Vector3> points;
    bool on = false;
    int32_t count = 3;
    void Serialize(Archive& ar) {
        ar.Field("speed", speed);
        ar.Field("weights", weights);
        ar.Field("names", names);
        ar.Field("points", points);
        ar.Field("on", on);
        ar.Field("count", count);
    }
};

// Content: an entry of the wrong kind (or beyond its field) is dropped, so the entries after it
// keep their order, and the warning names the file, the field and the entry.
TEST(JsonLists, EntriesOfTheWrongKindAreDroppedByName) {
    Lists l;
    Log::Clear();
    ObjectTree::ReadFields([&](Archive& ar) { l.Serialize(ar); },
                           nlohmann::json::parse(R"({"weights": [1, "x", 2, 1e39], "names": ["a", 4, "b"],
                                                     "points": [[1,2,3], [1,2], [4,5,6]], "on": 1, "count": 2.7})"),
                           "Data/Lists.json", "Lists");
    EXPECT_EQ(l.weights, (std::vector<float>{1, 2}));
    EXPECT_EQ(l.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(l.points, (std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_TRUE(l.on) << "content is read leniently";
    EXPECT_EQ(l.count, 2);
    for (const char* entry : {"Lists.weights[1] should be a number", "Lists.weights[3] is 1e+39, out of range",
                              "Lists.names[1] should be a string", "Lists.points[1] should be 3 numbers"})
        EXPECT_TRUE(Log::Contains(std::string("Data/Lists.json: ") + entry, LogLevel::Warning)) << entry;
}

// A saved record: members in the order the type names them, floats shortest, and on reading
// the exact kinds (a record is written by the game alone), with notes instead of log lines.
TEST(JsonRecords, WriteInFieldOrderAndReadExactly) {
    Lists l;
    l.speed = 0.1f;
    l.weights = {0.7f, 2.0f};
    l.names = {"z", "a"};
    l.points = {{0.1f, 0, -1}};
    const std::string text = WriteRecord([&](Archive& ar) { l.Serialize(ar); });
    EXPECT_EQ(text, R"({"speed":0.1,"weights":[0.7,2.0],"names":["z","a"],"points":[[0.1,0.0,-1.0]],)"
                    R"("on":false,"count":3})");

    Lists back;
    std::string error;
    std::vector<std::string> problems;
    ASSERT_TRUE(ReadRecord(text, [&](Archive& ar) { back.Serialize(ar); }, error, problems)) << error;
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(back.weights, l.weights);
    EXPECT_EQ(back.points, l.points);
    EXPECT_EQ(back.speed, l.speed);

    Lists odd;
    Log::Clear();
    ASSERT_TRUE(ReadRecord(R"({"on":1,"count":2.7,"names":[1,"b"]})", [&](Archive& ar) { odd.Serialize(ar); },
                           error, problems));
    EXPECT_FALSE(odd.on);
    EXPECT_EQ(odd.count, 3);
    EXPECT_EQ(odd.names, std::vector<std::string>{"b"});
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_TRUE(Log::Entries().empty()) << "the caller logs a record's notes, once";

    for (const char* text : {"[1]", "nope", ""}) {
        problems.clear();
        EXPECT_FALSE(ReadRecord(text, [&](Archive& ar) { odd.Serialize(ar); }, error, problems)) << text;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace wob::test
