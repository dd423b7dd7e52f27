// Records as players already have them on disk: these texts are what the game wrote before the
// records went through the field list, byte for byte. They must keep loading to the same values,
// and the same values must keep writing the same bytes, or a player's save would change under
// them on the first write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/ShopSave.h"
#include "progress/UserData.h"

namespace wob {
namespace {

const char* const SAVED_USER =
    R"({"vip":true,"firstOpen":false,"rateShowed":true,"coins":1234,"level":61,"currentSkin":"Lava",)"
    R"("ownedSkins":["Default","Lava","Hulk"],"skinProgress":0.3,"unlockSkinIndex":4,"keyAmount":2})";

const char* const SAVED_SHOP =
    R"({"owned":["Default","Hulk","Lava"],"newUnlocks":["Lava"],"rvLocks":[],"currentSkin":"Hulk"})";

TEST(SavedRecordFixture, UserRecordLoadsAndWritesBackByteForByte) {
    UserData d;
    std::string error;
    std::vector<std::string> problems;
    ASSERT_TRUE(UserData::FromText(SAVED_USER, d, error, &problems)) << error;
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(d.vip);
    EXPECT_FALSE(d.firstOpen);
    EXPECT_TRUE(d.rateShowed);
    EXPECT_EQ(d.coins, 1234);
    EXPECT_EQ(d.level, 61);
    EXPECT_EQ(d.currentSkin, "Lava");
    EXPECT_EQ(d.ownedSkins, (std::vector<std::string>{"Default", "Lava", "Hulk"}));
    EXPECT_EQ(d.skinProgress, 0.3f);
    EXPECT_EQ(d.unlockSkinIndex, 4);
    EXPECT_EQ(d.keyAmount, 2);
    EXPECT_EQ(d.ToText(), SAVED_USER);

    EXPECT_EQ(UserData{}.ToText(),
              R"({"vip":false,"firstOpen":true,"rateShowed":false,"coins":0,"level":1,"currentSkin":"Default",)"
              R"("ownedSkins":[],"skinProgress":0.0,"unlockSkinIndex":0,"keyAmount":0})");
}

// The skin bar's progress is the record's one float: each goes out in its shortest form that
// reads back as the same float, and reads back exactly.
TEST(SavedRecordFixture, SkinProgressKeepsItsWrittenForm) {
    struct Case {
        float value;
        const char* written;
    };
    const Case cases[] = {
        {0.3f, "0.3"},
        {0.1f, "0.1"},
        {0.35f, "0.35"},
        {2.0f / 3.0f, "0.6666667"},
        {1.0f, "1.0"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {1e-7f, "1e-07"},
        {0.125f, "0.125"},
        {16777216.0f, "16777216.0"},
        {123456.79f, "123456.79"},
        {3.4028235e38f, "3.4028235e+38"},
        {1.17549435e-38f, "1.1754944e-38"},
        {1.4e-45f, "1e-45"},
    };
    for (const Case& c : cases) {
        UserData d;
        d.skinProgress = c.value;
        const std::string text = d.ToText();
        const std::string member = std::string("\"skinProgress\":") + c.written + ",";
        EXPECT_NE(text.find(member), std::string::npos) << c.written << " in " << text;
        UserData back;
        std::string error;
        ASSERT_TRUE(UserData::FromText(text, back, error)) << error;
        EXPECT_EQ(back.skinProgress, c.value) << c.written;
    }
}

// A record damaged member by member (hand-edited, or written by something else): each bad
// member keeps its default with a note naming it, a list loses only its bad entries, and
// the rest of the record is the player's.
TEST(SavedRecordFixture, OddUserRecordLoadsAsBefore) {
    const char* odd =
        R"({"coins":"lots","level":7.9,"keyAmount":99999999999,"unlockSkinIndex":-3,"skinProgress":1e39,)"
        R"("ownedSkins":["Jelly",3,null,"Hulk",["Lava"]],"vip":1,"firstOpen":"no","rateShowed":true,)"
        R"("currentSkin":["Lava"],"somethingNew":{"a":1}})";
    UserData d;
    d.coins = 5;  // replaced by the default, not kept from before
    std::string error;
    std::vector<std::string> problems;
    ASSERT_TRUE(UserData::FromText(odd, d, error, &problems)) << error;
    UserData expected;
    expected.unlockSkinIndex = -3;
    expected.rateShowed = true;
    expected.ownedSkins = {"Jelly", "Hulk"};
    EXPECT_EQ(d, expected);

    const char* const named[] = {"coins", "level", "keyAmount", "skinProgress", "ownedSkins",
                                 "vip", "firstOpen", "currentSkin"};
    for (const char* name : named) {
        bool found = false;
        for (const std::string& p : problems) found = found || p.find(name) != std::string::npos;
        EXPECT_TRUE(found) << "no note names " << name;
    }
    // One note for each bad member and each dropped entry.
    EXPECT_EQ(problems.size(), 10u);
}

TEST(SavedRecordFixture, ShopRecordLoadsAndWritesBackByteForByte) {
    ShopSave s;
    std::string error;
    std::vector<std::string> problems;
    ASSERT_TRUE(ShopSave::FromText(SAVED_SHOP, s, error, &problems)) << error;
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(s.owned, (std::vector<std::string>{"Default", "Hulk", "Lava"}));
    EXPECT_EQ(s.newUnlocks, std::vector<std::string>{"Lava"});
    EXPECT_TRUE(s.rvLocks.empty());
    EXPECT_EQ(s.currentSkin, "Hulk");
    EXPECT_EQ(s.ToText(), SAVED_SHOP);
    EXPECT_EQ(ShopSave{}.ToText(), R"({"owned":[],"newUnlocks":[],"rvLocks":[],"currentSkin":""})");

    ShopSave odd;
    ASSERT_TRUE(ShopSave::FromText(R"({"owned":"Default","newUnlocks":[1,"Hulk"],"rvLocks":null,"currentSkin":5})",
                                   odd, error, &problems))
        << error;
    ShopSave expected;
    expected.newUnlocks = {"Hulk"};
    EXPECT_EQ(odd, expected);
    EXPECT_EQ(problems.size(), 4u);
}

}  // namespace
}  // namespace wob
