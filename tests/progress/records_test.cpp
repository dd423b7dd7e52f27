// The two saved records in their stored JSON form: member names and order, reading by name,
// and what survives a damaged member.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "progress/ShopSave.h"
#include "progress/UserData.h"

namespace wob {
namespace {

std::vector<std::string> MemberNames(const std::string& text) {
    std::vector<std::string> names;
    const auto parsed = nlohmann::ordered_json::parse(text);
    for (auto it = parsed.begin(); it != parsed.end(); ++it) names.push_back(it.key());
    return names;
}

TEST(UserDataRecord, WritesEveryMemberInRecordOrderWithPlainValues) {
    UserData d;
    d.vip = true;
    d.coins = 1234;
    d.level = 61;
    d.currentSkin = "Lava";
    d.ownedSkins = {"Default", "Lava"};
    d.skinProgress = 0.3f;
    d.unlockSkinIndex = 4;
    d.keyAmount = 2;
    const std::string text = d.ToText();
    EXPECT_EQ(MemberNames(text), (std::vector<std::string>{"vip", "firstOpen", "rateShowed", "coins", "level",
                                                           "currentSkin", "ownedSkins", "skinProgress",
                                                           "unlockSkinIndex", "keyAmount"}));
    // The float goes out as a person wrote it, not as its double expansion.
    EXPECT_NE(text.find("\"skinProgress\":0.3,"), std::string::npos) << text;
    auto j = nlohmann::json::parse(text);
    EXPECT_TRUE(j["vip"].is_boolean());
    EXPECT_TRUE(j["coins"].is_number_integer());
    EXPECT_TRUE(j["ownedSkins"].is_array());
    EXPECT_EQ(j["ownedSkins"][1], "Lava");

    UserData back;
    std::string error;
    ASSERT_TRUE(UserData::FromText(text, back, error)) << error;
    EXPECT_EQ(back, d);
}

TEST(UserDataRecord, ReadsMembersByNameOverDefaults) {
    struct Case {
        const char* text;
        UserData expected;
    };
    UserData onlyCoins;
    onlyCoins.coins = 250;
    UserData reordered;
    reordered.keyAmount = 3;
    reordered.vip = true;
    reordered.firstOpen = false;
    const Case cases[] = {
        {R"({"coins":250})", onlyCoins},
        {R"({"coins":250,"somethingNew":[1,2],"level":1})", onlyCoins},  // unknown members ignored
        {R"({"keyAmount":3,"firstOpen":false,"vip":true})", reordered},  // order does not matter
        {"{}", UserData{}},
    };
    for (const Case& c : cases) {
        UserData d;
        d.coins = -99;  // must be replaced by the record or its default
        std::string error;
        ASSERT_TRUE(UserData::FromText(c.text, d, error)) << c.text << ": " << error;
        EXPECT_EQ(d, c.expected) << c.text;
    }
}

TEST(UserDataRecord, DamagedMembersAreSkippedAndTheRestKept) {
    UserData d;
    std::string error;
    std::vector<std::string> problems;
    ASSERT_TRUE(UserData::FromText(
        R"({"coins":"lots","level":7,"keyAmount":99999999999,"skinProgress":0.5,"ownedSkins":["Jelly",3,"Hulk"],"vip":1})",
        d, error, &problems));
    EXPECT_EQ(d.coins, 0);       // a string is no balance
    EXPECT_EQ(d.keyAmount, 0);   // does not fit 32 bits
    EXPECT_FALSE(d.vip);         // 1 is not a bool in this record
    EXPECT_EQ(d.level, 7);
    EXPECT_FLOAT_EQ(d.skinProgress, 0.5f);
    EXPECT_EQ(d.ownedSkins, (std::vector<std::string>{"Jelly", "Hulk"}));
    EXPECT_EQ(problems.size(), 4u);
}

TEST(UserDataRecord, TextThatIsNoObjectIsRefused) {
    for (const char* text : {"", "garbage", "{\"coins\":", "[1,2,3]", "42", "null", "\"user\""}) {
        UserData d;
        d.coins = 77;
        std::string error;
        EXPECT_FALSE(UserData::FromText(text, d, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(d.coins, 77) << "a refused text leaves the target alone: " << text;
    }
}

TEST(UserDataRecord, DeepOrHugeMembersNeitherCrashNorFloodTheLog) {
    auto nested = [](int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); };
    // Nested within the bound: the member is skipped with a short note, the rest is read.
    UserData d;
    std::string error;
    std::vector<std::string> problems;
    const std::string longName(1'000'000, 'x');
    ASSERT_TRUE(UserData::FromText(R"({"coins":250,"level":)" + nested(100) + R"(,"currentSkin":)" +
                                       nested(3) + R"(,"vip":")" + longName +
                                       R"(","ownedSkins":[")" + longName + R"(",7]})",
                                   d, error, &problems))
        << error;
    EXPECT_EQ(d.coins, 250);
    ASSERT_EQ(problems.size(), 4u);
    for (const std::string& p : problems) EXPECT_LT(p.size(), 120u) << p.substr(0, 200);
    EXPECT_EQ(d.ownedSkins.size(), 1u);

    // Far deeper than any record: refused as malformed, like any other unreadable text.
    UserData deep;
    deep.coins = 77;
    EXPECT_FALSE(UserData::FromText(R"({"coins":1,"level":)" + nested(70'000) + "}", deep, error));
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
    EXPECT_EQ(deep.coins, 77);
}

TEST(ShopSaveRecord, WritesMembersInOrderAndReadsThemBack) {
    ShopSave s;
    s.owned = {"Default", "Hulk"};
    s.newUnlocks = {"Hulk"};
    s.rvLocks = {};
    s.currentSkin = "Default";
    const std::string text = s.ToText();
    EXPECT_EQ(text, R"({"owned":["Default","Hulk"],"newUnlocks":["Hulk"],"rvLocks":[],"currentSkin":"Default"})");
    ShopSave back;
    std::string error;
    ASSERT_TRUE(ShopSave::FromText(text, back, error));
    EXPECT_EQ(back, s);

    // Missing members keep a fresh record's values: empty lists, no current skin.
    ASSERT_TRUE(ShopSave::FromText(R"({"owned":["Jelly"]})", back, error));
    EXPECT_EQ(back.owned, std::vector<std::string>{"Jelly"});
    EXPECT_TRUE(back.newUnlocks.empty());
    EXPECT_EQ(back.currentSkin, "");
    EXPECT_FALSE(ShopSave::FromText("{\"owned\":[", back, error));
}

}  // namespace
}  // namespace wob
