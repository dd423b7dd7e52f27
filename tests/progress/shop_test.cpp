// The skin catalogue and the shop record: first launch, the progress skin, unlocks and marks,
// the stored JSON, damaged records, and skin names that must never become file paths.
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "tests/progress/ProgressFixture.h"

namespace wob::testing {
namespace {

// The order matters as much as the names: the index cases below count positions in this list, and
// the shipped file must match it entry for entry. "Default" comes first because the first entry is
// what a new player owns and wears.
const std::vector<std::string> CATALOGUE{"Default", "Jelly", "Hulk", "Lava", "Imposter",
                                         "Galaxy", "Magician", "King", "Soap"};

using ShopTest = ProgressTest;

TEST_F(ShopTest, FirstLaunchOwnsAndWearsTheFirstSkinOfTheShippedCatalogue) {
    ShopManager* shop = ShopManager::Instance();
    ASSERT_NE(shop->Data(), nullptr);
    EXPECT_EQ(shop->Data()->skinList, CATALOGUE);
    EXPECT_EQ(shop->data.owned, std::vector<std::string>{"Default"});
    EXPECT_EQ(shop->CurrentSkin(), "Default");
    EXPECT_FALSE(shop->IsFullSkin());
    EXPECT_FALSE(shop->HasNew());
    EXPECT_EQ(Log::Count("Init shop data!"), 1u);
    EXPECT_EQ(store->Writes("shop_save"), 0) << "a new record waits for the first change";
}

// The catalogue has nine entries, so an index wraps by nine: 10 gives 1, 12 gives 3, and -1 gives
// 8, "Soap". The entry found is used if it is not owned yet, otherwise the first unowned one in
// catalogue order.
TEST_F(ShopTest, SkinInProgressTakesTheIndexedSkinOrTheFirstUnowned) {
    ShopManager* shop = ShopManager::Instance();
    struct Case {
        int index;
        const char* expected;
    };
    // Entry 0 is the owned "Default"; 10 wraps to entry 1; -1 (a damaged index) to the last.
    for (Case c : {Case{0, "Jelly"}, Case{10, "Jelly"}, Case{3, "Lava"}, Case{12, "Lava"}, Case{-1, "Soap"}})
        EXPECT_EQ(shop->SkinInProgress(c.index), c.expected) << c.index;
    shop->Unlock("Jelly", true);
    EXPECT_EQ(shop->SkinInProgress(1), "Hulk") << "owned: fall back to the first unowned";
}

// Every change is written at once, so the count of writes rises by one per call: the two unlocks
// and the change of skin make three. Wearing a skin clears the new mark of that skin only.
TEST_F(ShopTest, UnlocksMarksAndWearingSaveAtOnce) {
    ShopManager* shop = ShopManager::Instance();
    shop->Unlock("Hulk", false);
    EXPECT_EQ(store->Writes("shop_save"), 1);
    EXPECT_TRUE(shop->Owned("Hulk"));
    EXPECT_TRUE(shop->IsNew("Hulk"));
    shop->Unlock("Lava", false);
    shop->SetCurrentSkin("Hulk");
    EXPECT_EQ(store->Writes("shop_save"), 3);
    EXPECT_FALSE(shop->IsNew("Hulk"));
    EXPECT_TRUE(shop->HasNew()) << "Lava is still new";
    EXPECT_EQ(shop->CurrentSkin(), "Hulk");

    shop->Unlock("Lava", true);  // owned already: not listed twice, and no longer new
    EXPECT_EQ(shop->data.owned, (std::vector<std::string>{"Default", "Hulk", "Lava"}));
    EXPECT_FALSE(shop->HasNew());
    // Claiming is not unlocking: King goes into rvLocks and is marked new, but stays unowned.
    shop->Claim("King");
    EXPECT_EQ(shop->data.rvLocks, std::vector<std::string>{"King"});
    EXPECT_TRUE(shop->IsNew("King"));
    EXPECT_FALSE(shop->Owned("King"));

    // The stored record, read member by member.
    const std::string text = PlayerPrefs::GetString("shop_save");
    // The ordered variant keeps members in the order of the text. The plain nlohmann type sorts
    // them by name, which would put currentSkin first and hide the stored order.
    auto j = nlohmann::ordered_json::parse(text);
    std::vector<std::string> order;
    for (auto it = j.begin(); it != j.end(); ++it) order.push_back(it.key());
    EXPECT_EQ(order, (std::vector<std::string>{"owned", "newUnlocks", "rvLocks", "currentSkin"}));
    EXPECT_EQ(j["owned"], nlohmann::ordered_json::array({"Default", "Hulk", "Lava"}));
    EXPECT_EQ(j["newUnlocks"], nlohmann::ordered_json::array({"King"}));
    EXPECT_EQ(j["rvLocks"], nlohmann::ordered_json::array({"King"}));
    EXPECT_EQ(j["currentSkin"], "Hulk");

    // The next launch reads it back without a warning.
    engine.reset();
    // The old engine is reset before this line because the assignment alone would build the new
    // one while the old still lived.
    engine = std::make_unique<Engine>();
    // The first launch logged "Init shop data!" too, so the log is emptied before checking that
    // this launch does not.
    Log::Clear();
    ShopManager* again = ShopManager::Instance();
    EXPECT_FALSE(Log::Contains("Init shop data!"));
    EXPECT_EQ(again->data.owned, (std::vector<std::string>{"Default", "Hulk", "Lava"}));
    EXPECT_EQ(again->data.newUnlocks, std::vector<std::string>{"King"});
    EXPECT_EQ(again->data.rvLocks, std::vector<std::string>{"King"});
    EXPECT_EQ(again->CurrentSkin(), "Hulk");
}

TEST_F(ShopTest, EverySkinOwnedLeavesNothingToWinAndRewardsAreUnowned) {
    ShopManager* shop = ShopManager::Instance();
    std::set<std::string> drawn;
    // Eight skins are unowned at this point, and 200 seeds are ample for each to turn up. The set
    // drops repeats, so its size of eight means that none is unreachable.
    for (uint32_t seed = 0; seed < 200; ++seed) {
        Random::InitState(seed);
        std::string s = shop->RandomRewardSkin();
        ASSERT_FALSE(shop->Owned(s)) << s;
        drawn.insert(s);
    }
    EXPECT_EQ(drawn.size(), CATALOGUE.size() - 1) << "every unowned skin can be drawn";
    for (const auto& s : CATALOGUE) shop->Unlock(s, true);
    // Unlocking an owned skin again must not lengthen the list, or its size would no longer equal
    // the catalogue's.
    shop->Unlock("Jelly", true);
    EXPECT_EQ(shop->data.owned.size(), CATALOGUE.size());
    EXPECT_TRUE(shop->IsFullSkin());
    EXPECT_EQ(shop->SkinInProgress(2), "");
    EXPECT_EQ(shop->RandomRewardSkin(), "");
}

TEST_F(ShopTest, DamagedRecordReadsAsNewKeepsTheTextAsideAndSaysSo) {
    // The text breaks off inside a string, so it cannot be parsed. It is stored before the first
    // call to Instance, which is when the record gets read.
    PlayerPrefs::SetString("shop_save", "{\"owned\":[\"Default\",\"Hu");
    ShopManager* shop = ShopManager::Instance();
    // The player keeps the built-in look, owned and worn, as on a first launch.
    EXPECT_EQ(shop->data.owned, (std::vector<std::string>{"Default"}));
    EXPECT_EQ(shop->CurrentSkin(), "Default");
    EXPECT_FALSE(Log::Contains("Init shop data!")) << "a damaged record is not a first launch";
    EXPECT_TRUE(Log::Contains("saved record 'shop_save' cannot be read", LogLevel::Warning));
    EXPECT_EQ(PlayerPrefs::GetString("shop_save.damaged"), "{\"owned\":[\"Default\",\"Hu");
    EXPECT_EQ(shop->SkinInProgress(0), "Jelly");
}

TEST_F(ShopTest, RepeatedOwnedEntriesCountOnce) {
    // The list has nine entries, as many as the catalogue has skins, though only two differ.
    // Counting entries without removing repeats would report every skin as owned.
    PlayerPrefs::SetString("shop_save", R"({"owned":["Default","Jelly","Jelly","Jelly","Jelly","Jelly","Jelly","Jelly","Jelly"],"currentSkin":"Jelly"})");
    ShopManager* shop = ShopManager::Instance();
    EXPECT_EQ(shop->data.owned, (std::vector<std::string>{"Default", "Jelly"}));
    EXPECT_FALSE(shop->IsFullSkin());
    EXPECT_TRUE(Log::Contains("more than once", LogLevel::Warning));
}

// A content root two folders down, with a valid template planted above it where "../../x"
// would lead: if any path escaped the root, that file would load.
class ShopPathTest : public ProgressTest {
protected:
    // The base set-up runs first because it provides dataDir. The root is switched last, before
    // any test asks for the shop manager, so the catalogue read is the two-skin one. Each ofstream
    // is a temporary that closes at the end of its statement, so the files are complete when read.
    void SetUp() override {
        ProgressTest::SetUp();
        root = dataDir / "a" / "b" / "content";
        std::filesystem::create_directories(root / "Skins" / "Preview");
        std::ofstream(root / "ShopData.json") << R"({"type":"ShopData","skinList":["Default","Jelly"]})";
        std::ofstream(root / "Skins" / "Jelly.json") << R"({"name":"JellyLook"})";
        // Resolved as plain paths, "Skins/../../x" leads to a/b/x.json, while "Skins/../x" and
        // "Skins/Preview/../../x" lead to x.json in the root itself. A template waits at each
        // spot, so a null result means the name was refused and not that the file was absent.
        for (const auto& above : {dataDir / "a" / "b" / "x.json", dataDir / "a" / "x.json", root / "x.json"})
            std::ofstream(above) << R"({"name":"Escaped"})";
        Resources::SetRoot(root);
    }
    std::filesystem::path root;
};

TEST_F(ShopPathTest, SkinNameFromTheRecordNeverLeavesTheContentRoot) {
    PlayerPrefs::SetString("shop_save", R"({"owned":["Default","../../x","Jelly"],"currentSkin":"../../x"})");
    ShopManager* shop = ShopManager::Instance();
    EXPECT_EQ(shop->CurrentSkin(), "../../x") << "the record is kept as the player's data";
    // Covers climbing up, an absolute path, backslashes, a catalogued name with a climb behind it,
    // and no name at all. The check is membership in the catalogue, so none of these needs a rule
    // of its own.
    for (const char* name : {"../../x", "../x", "/etc/passwd", "..\\..\\x", "Jelly/../../x", ""}) {
        // Emptied on every pass, so a warning about an earlier name cannot satisfy the check for
        // this one.
        Log::Clear();
        EXPECT_EQ(shop->GetSkinModel(name), nullptr) << name;
        EXPECT_EQ(shop->GetSkinPreview(name), nullptr) << name;
        EXPECT_TRUE(Log::Contains("not a skin of the catalogue", LogLevel::Warning)) << name;
    }
    // Resources refuses the path on its own too, whoever builds it.
    Log::Clear();
    EXPECT_EQ(Resources::LoadTemplate("Skins/../../x"), nullptr);
    EXPECT_TRUE(Log::Contains("refused"));

    GameObject* model = shop->GetSkinModel("Jelly");
    ASSERT_NE(model, nullptr) << "a catalogued skin loads";
    EXPECT_EQ(model->Name(), "JellyLook");
    Log::Clear();
    EXPECT_EQ(shop->GetSkinPreview("Jelly"), nullptr) << "no preview picture in this root";
    EXPECT_TRUE(Log::Contains("Not found Skins/Preview/Jelly"));
}

TEST_F(ShopPathTest, MissingCatalogueKnowsNoSkins) {
    // Removed before the first use of the shop manager, which then starts without a list. Each
    // query must cope with that: no index to wrap, nothing to draw, and no model for Jelly
    // although its template file is still there.
    std::filesystem::remove(root / "ShopData.json");
    ShopManager* shop = ShopManager::Instance();
    EXPECT_EQ(shop->Data(), nullptr);
    EXPECT_TRUE(shop->data.owned.empty());
    EXPECT_TRUE(Log::Contains("Init shop data!", LogLevel::Info));
    EXPECT_TRUE(Log::Contains("\"ShopData\" could not be loaded"));
    EXPECT_EQ(shop->SkinInProgress(0), "");
    EXPECT_EQ(shop->RandomRewardSkin(), "");
    EXPECT_EQ(shop->GetSkinModel("Jelly"), nullptr);
}

}  // namespace
}  // namespace wob::testing
