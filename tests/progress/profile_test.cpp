// The profile: loading, the write triggers, the level wrap, the reset, and the settings keys,
// all against the record's real JSON form in the store.
#include <fstream>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/math/Random.h"
#include "tests/progress/ProgressFixture.h"

namespace wob::testing {
namespace {

using ProfileTest = ProgressTest;

// Follows one launch from empty store to quit, with the write count as the measure: 0 after
// loading, 1 after a change, 2 after the pause, 3 after the shutdown.
TEST_F(ProfileTest, FirstLaunchStartsFreshAndWritesOnlyOnATrigger) {
    Profile* p = Profile::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Initialized);
    EXPECT_EQ(p->Level(), 1);
    EXPECT_EQ(p->Coins(), 0);
    EXPECT_EQ(p->KeyAmount(), 0);
    EXPECT_EQ(p->SkinProgress(), 0.0f);
    EXPECT_EQ(p->UnlockSkinIndex(), 0);
    EXPECT_TRUE(p->FirstOpen());
    EXPECT_EQ(Log::Count("Init game data!"), 1u);
    EXPECT_TRUE(Log::Contains("Init game data!", LogLevel::Info)) << "routine, not a warning";

    engine->RunFrames(5);
    EXPECT_EQ(store->Writes("user.dat"), 0) << "loading never writes";

    p->SetKeyAmount(2);
    EXPECT_EQ(store->Writes("user.dat"), 0) << "the write waits for the frame";
    engine->Frame(1 / 60.f);
    EXPECT_EQ(store->Writes("user.dat"), 1);
    EXPECT_FALSE(p->needSave);
    engine->RunFrames(3);
    EXPECT_EQ(store->Writes("user.dat"), 1) << "no change, no write";

    // Going to the background writes at once, changed or not; coming back does nothing.
    engine->NotifyPause(true);
    engine->Frame(1 / 60.f);
    // The count is read after a further frame, so 2 also shows that the pause left no second write
    // pending for the frame.
    EXPECT_EQ(store->Writes("user.dat"), 2);
    engine->NotifyPause(false);
    engine->Frame(1 / 60.f);
    EXPECT_EQ(store->Writes("user.dat"), 2);
    // The flag stays true in the stored text while the first session runs, even across a pause;
    // the shutdown below is what turns it false.
    EXPECT_TRUE(nlohmann::json::parse(PlayerPrefs::GetString("user.dat"))["firstOpen"].get<bool>());

    // An orderly quit clears the first-open flag and writes it.
    engine->Shutdown();
    EXPECT_EQ(store->Writes("user.dat"), 3);
    auto saved = nlohmann::json::parse(PlayerPrefs::GetString("user.dat"));
    EXPECT_FALSE(saved["firstOpen"].get<bool>());
    EXPECT_EQ(saved["keyAmount"], 2);
}

TEST_F(ProfileTest, RecordWrittenByTheGameReadsBackMemberByMember) {
    Profile* p = Profile::Instance();
    p->SetVIP(true);
    p->SetRateShowed(true);
    p->SetCoins(1375);
    p->SetLevel(42);
    p->SetSkinProgress(0.75f);
    // Moves from 0.75 on skin 0 to an empty bar on skin 1. The 0.25 set next therefore belongs to
    // skin 1, which is why the record must hold 0.25 and index 1.
    p->CreateNewSkinProgress();
    p->SetSkinProgress(0.25f);
    p->SetKeyAmount(3);
    // These two fields are set directly and pass no setter. They still reach the store because the
    // setters above have already asked for a save and the frame below writes the whole record.
    p->data.ownedSkins = {"Default", "Jelly"};
    p->data.currentSkin = "Jelly";
    engine->Frame(1 / 60.f);

    const std::string text = PlayerPrefs::GetString("user.dat");
    // The ordered type keeps members as they stand in the text. The plain json type sorts them by
    // name and would hide a change of order.
    auto j = nlohmann::ordered_json::parse(text);
    ASSERT_TRUE(j.is_object()) << text;
    std::vector<std::string> order;
    for (auto it = j.begin(); it != j.end(); ++it) order.push_back(it.key());
    EXPECT_EQ(order, (std::vector<std::string>{"vip", "firstOpen", "rateShowed", "coins", "level", "currentSkin",
                                                "ownedSkins", "skinProgress", "unlockSkinIndex", "keyAmount"}));
    EXPECT_EQ(j["vip"], true);
    EXPECT_EQ(j["firstOpen"], true);
    EXPECT_EQ(j["rateShowed"], true);
    EXPECT_EQ(j["coins"], 1375);
    EXPECT_EQ(j["level"], 42);
    EXPECT_EQ(j["currentSkin"], "Jelly");
    EXPECT_EQ(j["ownedSkins"], nlohmann::ordered_json::array({"Default", "Jelly"}));
    EXPECT_DOUBLE_EQ(j["skinProgress"].get<double>(), 0.25);
    EXPECT_EQ(j["unlockSkinIndex"], 1);
    EXPECT_EQ(j["keyAmount"], 3);

    // A later launch loads exactly that.
    engine.reset();
    // The first engine is already destroyed here. Assigning without the reset would build the
    // second engine while the first still lived, and the closing save would come too late.
    engine = std::make_unique<Engine>();
    // Drops the first launch's lines; its own "Init game data!" would otherwise fail the check
    // below.
    Log::Clear();
    Profile* again = Profile::Instance();
    EXPECT_FALSE(Log::Contains("Init game data!"));
    EXPECT_EQ(again->Coins(), 1375);
    EXPECT_EQ(again->Level(), 42);
    EXPECT_EQ(again->UnlockSkinIndex(), 1);
    EXPECT_FALSE(again->FirstOpen()) << "the previous launch quit in order";
}

// The text is valid but holds one member, so the profile is neither fresh nor damaged: coins come
// from the record, the rest from the defaults, and nothing is logged as a first launch.
TEST_F(ProfileTest, PartialRecordKeepsDefaultsForAbsentMembers) {
    PlayerPrefs::SetString("user.dat", R"({"coins":640})");
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->Coins(), 640);
    EXPECT_EQ(p->Level(), 1);
    EXPECT_TRUE(p->FirstOpen());
    EXPECT_EQ(p->data.currentSkin, "Default");
    EXPECT_FALSE(Log::Contains("Init game data!"));
}

TEST_F(ProfileTest, DamagedRecordLoadsDefaultsKeepsTheTextAsideAndSaysSo) {
    // Three ways to be unreadable: no JSON at all, an object cut off in the middle, and sound JSON
    // that is an array instead of an object.
    for (const char* text : {"\x01\x02 not json at all", "{\"coins\":500,\"level\":", "[1,2,3]"}) {
        SCOPED_TRACE(text);
        // From the second pass on the old engine holds a profile that saves when it quits. It must
        // go before the store is wiped, or that save would land on top of the text under test.
        engine.reset();
        store->inner.DeleteAll();
        PlayerPrefs::SetString("user.dat", text);
        // Planting the text went through the counting store as well, so the count restarts here
        // for the zero expected below.
        store->writes.clear();
        engine = std::make_unique<Engine>();
        Log::Clear();

        Profile* p = Profile::Instance();
        // Compares the whole record, so the 500 coins readable in the cut-off text must not slip
        // through either.
        EXPECT_EQ(p->data, UserData{});
        EXPECT_FALSE(Log::Contains("Init game data!")) << "a damaged record is not a first launch";
        EXPECT_TRUE(Log::Contains("saved record 'user.dat' cannot be read", LogLevel::Warning));
        EXPECT_EQ(PlayerPrefs::GetString("user.dat"), text) << "the bad text stays until the next write";
        EXPECT_EQ(PlayerPrefs::GetString("user.dat.damaged"), text);
        engine->RunFrames(2);
        EXPECT_EQ(store->Writes("user.dat"), 0);
        // The first real change replaces the bad text with a good record, while the copy under the
        // ".damaged" key stays as it was.
        p->SetCoins(5);
        engine->Frame(1 / 60.f);
        EXPECT_EQ(nlohmann::json::parse(PlayerPrefs::GetString("user.dat"))["coins"], 5);
        EXPECT_EQ(PlayerPrefs::GetString("user.dat.damaged"), text);
    }
}

// One bad member costs only itself: coins fall back to 0, while level 12 and 2 keys are read from
// the same text.
TEST_F(ProfileTest, BadMembersAreLoggedAndTheRestOfTheRecordKept) {
    PlayerPrefs::SetString("user.dat", R"({"coins":"many","level":12,"keyAmount":2})");
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->Coins(), 0);
    EXPECT_EQ(p->Level(), 12);
    EXPECT_EQ(p->KeyAmount(), 2);
    EXPECT_TRUE(Log::Contains("'coins' should be a whole number", LogLevel::Warning));
}

TEST_F(ProfileTest, AKeyHoldingANumberInsteadOfTextIsTreatedAsDamaged) {
    PlayerPrefs::SetInt("user.dat", 7);
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->data, UserData{});
    EXPECT_TRUE(Log::Contains("cannot be read", LogLevel::Warning));
    EXPECT_FALSE(PlayerPrefs::HasKey("user.dat.damaged")) << "there is no text to keep";
}

TEST_F(ProfileTest, ThreeCoinChangesInAFramePostThreeTimesAndWriteOnce) {
    // The listener is a plain function pointer and cannot capture, so its results live in statics.
    // They outlast the test body, hence the reset of the counter below.
    static int posts;
    static int seenBalance;
    posts = 0;
    Profile* p = Profile::Instance();
    EventManager::Instance()->AddListener(GameEvent::OnCoinChange,
                                          OnEvent(+[](GameEvent, Component* sender, const std::any&) {
                                              ++posts;
                                              // The cast holds only because the profile posts this
                                              // event with itself as the sender.
                                              seenBalance = static_cast<Profile*>(sender)->Coins();
                                          }));
    p->SetCoins(10);
    p->SetCoins(20);
    p->SetCoins(20);  // the same balance posts too
    EXPECT_EQ(posts, 3);
    EXPECT_EQ(seenBalance, 20) << "listeners read the new balance";
    // Events go out inside the setter, the save does not: three posts have arrived and the store
    // is still untouched until the frame ends.
    EXPECT_EQ(store->Writes("user.dat"), 0);
    engine->Frame(1 / 60.f);
    EXPECT_EQ(store->Writes("user.dat"), 1);
}

TEST_F(ProfileTest, LevelWrapsAfterSixtyToARandomLevelBelowIt) {
    Profile* p = Profile::Instance();
    // Set directly, because the wrap depends on the level being left and not on the one asked for:
    // 59 to 60 passes unchanged, 60 to 61 is replaced by a draw.
    p->data.level = 59;
    p->SetLevel(60);
    EXPECT_EQ(p->Level(), 60);
    std::set<int> seen;
    for (uint32_t seed = 0; seed < 400; ++seed) {
        // Fixed seeds make the 400 draws repeatable. They average almost seven per level over 1 to
        // 59, so more than 40 distinct levels is a loose bound.
        Random::InitState(seed);
        p->data.level = 60;
        p->SetLevel(61);
        ASSERT_GE(p->Level(), 1) << "there is no level 0";
        ASSERT_LE(p->Level(), 59);
        seen.insert(p->Level());
    }
    EXPECT_GT(seen.size(), 40u) << "the wrap spreads over the levels below 60";
    EXPECT_TRUE(seen.count(1) && seen.count(59)) << "both ends of 1..59 come up";
    p->data.level = 61;
    // Leaving 61 is no wrap, however high the target.
    p->SetLevel(500);
    EXPECT_EQ(p->Level(), 500) << "only exactly 60 wraps";
}

TEST_F(ProfileTest, NewSkinProgressMovesToTheNextSkin) {
    Profile* p = Profile::Instance();
    // Both fields are written past the setters, so the save flag checked at the end comes from the
    // call under test.
    p->data.skinProgress = 1.0f;
    p->data.unlockSkinIndex = 3;
    p->CreateNewSkinProgress();
    EXPECT_EQ(p->SkinProgress(), 0.0f);
    EXPECT_EQ(p->UnlockSkinIndex(), 4);
    EXPECT_TRUE(p->needSave);
}

TEST_F(ProfileTest, ClearUserDataEmptiesTheStoreAndTheOldFilesButNotTheRunningProfile) {
    Profile* p = Profile::Instance();
    p->SetCoins(300);
    engine->Frame(1 / 60.f);
    PlayerPrefs::SetString("shop_save", "{}");
    PlayerPrefs::SetInt("skins3", 1);
    UserSettings::SetSoundOn(false);
    // The first two names match old save files and must be deleted; the third is a stranger in the
    // same folder and must survive.
    for (const char* name : {"user.dat", "shop_save", "keep.me"}) std::ofstream(dataDir / name) << "old";

    p->ClearUserData();
    for (const char* key : {"user.dat", "shop_save", "skins3", "SoundOn"}) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    // The store has to be wholly empty, not just free of the keys named above.
    EXPECT_EQ(store->inner.Size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dataDir / "user.dat"));
    EXPECT_FALSE(std::filesystem::exists(dataDir / "shop_save"));
    EXPECT_TRUE(std::filesystem::exists(dataDir / "keep.me"));
    EXPECT_EQ(p->Coins(), 300);
    p->ClearUserData();  // the files are gone now: no error

    // Nothing has changed since the reset, so a save must be asked for. It writes the running
    // profile's 300 coins back, which shows that the reset did not touch memory.
    p->RequestSave();
    engine->Frame(1 / 60.f);
    EXPECT_EQ(nlohmann::json::parse(PlayerPrefs::GetString("user.dat"))["coins"], 300);
}

TEST_F(ProfileTest, SettingsReadOnWhenAbsentAndFollowTheStoredNumbers) {
    EXPECT_TRUE(UserSettings::MusicOn());
    EXPECT_TRUE(UserSettings::SoundOn());
    EXPECT_TRUE(UserSettings::VibrateOn());
    EXPECT_EQ(UserSettings::LevelListPosition(), 1.0f);
    struct Case {
        int stored;
        bool on;
    };
    // Only numbers above zero read as on: 7 does and -1 does not, so neither a test against zero
    // nor one against 1 would do.
    for (Case c : {Case{0, false}, Case{1, true}, Case{7, true}, Case{-1, false}}) {
        PlayerPrefs::SetInt("SoundOn", c.stored);
        EXPECT_EQ(UserSettings::SoundOn(), c.on) << c.stored;
    }
    UserSettings::SetVibrateOn(false);
    // The default of -5 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("VibrateOn", -5), 0);
    UserSettings::SetMusicOn(true);
    EXPECT_EQ(PlayerPrefs::GetInt("MusicOn", -5), 1);
    UserSettings::SetLevelListPosition(0.25f);
    EXPECT_EQ(PlayerPrefs::GetFloat("LevelListPosition"), 0.25f);
}

TEST_F(ProfileTest, ComfortSettingsStartNeutralAndAStoredSensitivityStaysInItsRange) {
    EXPECT_EQ(UserSettings::SteerSensitivity(), 1.0f);
    EXPECT_FALSE(UserSettings::ReducedMotion());
    EXPECT_EQ(UserSettings::MotionTime(1.5f), 1.5f);
    struct Case {
        float stored, read;
    };
    // Reading limits the value to 0.5 to 2: 0.1 and -3 give 0.5, 40 gives 2. NaN compares false
    // with both bounds and would pass a plain clamp, so it has to fall back to 1 separately.
    for (Case c : {Case{1.5f, 1.5f}, Case{0.1f, 0.5f}, Case{40.0f, 2.0f}, Case{-3.0f, 0.5f},
                   Case{std::numeric_limits<float>::quiet_NaN(), 1.0f}}) {
        PlayerPrefs::SetFloat("SteerSensitivity", c.stored);
        EXPECT_EQ(UserSettings::SteerSensitivity(), c.read) << c.stored;
    }
    UserSettings::SetSteerSensitivity(9.0f);
    // Reads the raw key and not the getter, whose own limit would hide an unlimited write.
    EXPECT_EQ(PlayerPrefs::GetFloat("SteerSensitivity"), 2.0f) << "written within the range too";

    UserSettings::SetReducedMotion(true);
    EXPECT_EQ(PlayerPrefs::GetInt("ReducedMotion", -5), 1);
    EXPECT_FLOAT_EQ(UserSettings::MotionTime(1.0f), UserSettings::REDUCED_MOTION_SHARE);
}

}  // namespace
}  // namespace wob::testing
