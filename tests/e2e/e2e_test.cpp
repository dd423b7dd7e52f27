// The built game played from the outside, as a player's sessions would go: the autopilot wins
// the shipped levels and loses them when it seeks hazards, the result screen pays the run and
// leads on to the next level, the saved profile shows it, and a window shows the run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"
#include "engine/storage/SqliteStore.h"
#include "progress/shop/ShopScene.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The step the result screen moves the skin bar by, in single precision as the game sums it.
constexpr float SKIN_STEP = 0.083333336f;
// Below this size the blob dies, so no won run can end smaller.
constexpr float DEATH_SIZE = 0.7f;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A scratch folder per test, removed afterwards unless the test failed (its logs stay to read).
class Scratch {
public:
    explicit Scratch(const std::string& name)
        : dir(fs::temp_directory_path() / ("wob-e2e-" + name + "-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() {
        std::error_code ec;
        if (!::testing::Test::HasFailure()) fs::remove_all(dir, ec);
    }
    fs::path dir;
};

struct GameRun {
    int exitCode = -1;  // 128 + signal when it was killed
    std::string out, err;
    std::vector<json> reports;  // every line of stdout that is a JSON object reporting a run
    std::vector<json> screens;  // the lines reporting a screen left (they carry "screen")

    std::string Describe() const { return "exit " + std::to_string(exitCode) + "\nstdout:\n" + out + "stderr:\n" + err; }
};

// Runs the built game with `args` (no shell), stdout and stderr into files of `scratch`.
GameRun RunGame(const std::vector<std::string>& args, const fs::path& scratch) {
    std::vector<std::string> all{WOB_BINARY_DIR "/wobbleway"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const fs::path outFile = scratch / "stdout.txt", errFile = scratch / "stderr.txt";

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    GameRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadFile(outFile);
    run.err = ReadFile(errFile);
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{')
            if (json j = json::parse(line, nullptr, false); j.is_object())
                (j.contains("screen") ? run.screens : run.reports).push_back(j);
    return run;
}

GameRun Autoplay(int level, const fs::path& scratch, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--headless", "--autoplay", "--level", std::to_string(level),
                                  "--data-dir", (scratch / "data").string(), "--content", WOB_CONTENT_DIR};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunGame(args, scratch);
}

// The saved profile as the next session would find it.
struct SavedProfile {
    int level = 0, coins = 0, keyAmount = 0;
    float skinProgress = -1;
};

// Reads "user.dat" from the SQLite store in `data` and takes the members one by one, each
// required to be there with the kind the game writes.
// One stored value of the SQLite store in `data`, as text; nullopt when the store or the key
// is missing.
std::optional<std::string> ReadStored(const fs::path& data, const std::string& key) {
    const fs::path db = data / "wobbleway.db";
    if (!fs::exists(db)) return std::nullopt;
    sqlite3* handle = nullptr;
    std::optional<std::string> text;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(handle, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* value = sqlite3_column_text(st, 0)) text = reinterpret_cast<const char*>(value);
        sqlite3_finalize(st);
    }
    sqlite3_close(handle);
    return text;
}

std::optional<SavedProfile> ReadProfile(const fs::path& data, std::string& why) {
    if (!fs::exists(data / "wobbleway.db")) {
        why = "no store " + (data / "wobbleway.db").string();
        return std::nullopt;
    }
    const std::string text = ReadStored(data, "user.dat").value_or("");
    const json record = json::parse(text, nullptr, false);
    if (!record.is_object()) {
        why = "\"user.dat\" in " + (data / "wobbleway.db").string() + " is no JSON object: '" + text + "'";
        return std::nullopt;
    }
    SavedProfile p;
    for (auto [name, field] : {std::pair<const char*, int*>{"level", &p.level}, {"coins", &p.coins},
                               {"keyAmount", &p.keyAmount}}) {
        if (!record.contains(name) || !record[name].is_number_integer()) {
            why = std::string("\"user.dat\" has no integer '") + name + "': " + text;
            return std::nullopt;
        }
        *field = record[name].get<int>();
    }
    if (!record.contains("skinProgress") || !record["skinProgress"].is_number()) {
        why = "\"user.dat\" has no number 'skinProgress': " + text;
        return std::nullopt;
    }
    p.skinProgress = record["skinProgress"].get<float>();
    return p;
}

// ---- headless runs ----------------------------------------------------------------------------

class ShippedLevel : public ::testing::TestWithParam<int> {};

TEST_P(ShippedLevel, IsWonWithTheLandingAndTheProfileMovesOnAndIsPaid) {
    const int level = GetParam();
    Scratch scratch("won" + std::to_string(level));
    const GameRun run = Autoplay(level, scratch.dir);
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    ASSERT_EQ(run.reports.size(), 1u) << "one line of JSON per run\n" << run.Describe();
    const json& r = run.reports[0];
    EXPECT_EQ(r.value("level", -1), level) << r.dump();
    EXPECT_EQ(r.value("outcome", ""), "won") << r.dump();
    EXPECT_EQ(r.value("Finished", false), true) << "the finish reached with the landing: " << r.dump();
    const int earned = r.value("EarnedGem", 0);
    EXPECT_GT(earned, 0) << r.dump();
    EXPECT_GE(r.value("size", 0.0f), DEATH_SIZE) << r.dump();
    EXPECT_GT(r.value("seconds", 0.0f), 5.0f) << "a level takes a while to run: " << r.dump();

    std::string why;
    const std::optional<SavedProfile> saved = ReadProfile(scratch.dir / "data", why);
    ASSERT_TRUE(saved) << why;
    EXPECT_EQ(saved->level, level + 1) << "the win raises the level";
    EXPECT_EQ(saved->coins, earned) << "a new profile holds exactly what the result screen paid";
    EXPECT_EQ(saved->keyAmount, r.value("keys", -1));
    EXPECT_FLOAT_EQ(saved->skinProgress, SKIN_STEP) << "one result screen, one step of the skin bar";
}

TEST_P(ShippedLevel, IsLostSeekingHazardsAndTheGemsSoFarArePaid) {
    const int level = GetParam();
    Scratch scratch("lost" + std::to_string(level));
    const GameRun run = Autoplay(level, scratch.dir, {"--autoplay-seek-hazards"});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    ASSERT_EQ(run.reports.size(), 1u) << run.Describe();
    const json& r = run.reports[0];
    EXPECT_EQ(r.value("outcome", ""), "lost") << r.dump();
    EXPECT_EQ(r.value("Finished", true), false) << r.dump();
    EXPECT_LT(r.value("size", 1.0f), DEATH_SIZE) << "lost by shrinking below the death size: " << r.dump();

    std::string why;
    const std::optional<SavedProfile> saved = ReadProfile(scratch.dir / "data", why);
    ASSERT_TRUE(saved) << why;
    EXPECT_EQ(saved->level, level) << "a loss keeps the level";
    EXPECT_EQ(saved->coins, r.value("EarnedGem", -1));
    EXPECT_FLOAT_EQ(saved->skinProgress, SKIN_STEP);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, ::testing::Values(1, 2, 3));

// Two runs in one session: the result screen of the first is closed as a player would, and it
// brings up the next level; the profile ends with both runs paid.
TEST(Session, TheResultScreenLeadsToTheNextLevel) {
    Scratch scratch("chain");
    const GameRun run = Autoplay(2, scratch.dir, {"--autoplay-runs", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    ASSERT_EQ(run.reports.size(), 2u) << run.Describe();
    const json &first = run.reports[0], &second = run.reports[1];
    EXPECT_EQ(first.value("level", -1), 2) << first.dump();
    EXPECT_EQ(first.value("outcome", ""), "won") << first.dump();
    EXPECT_EQ(second.value("level", -1), 3) << "the next run is the next level: " << second.dump();
    EXPECT_EQ(second.value("outcome", ""), "won") << second.dump();
    EXPECT_EQ(run.err.find("ResultScene: no scene"), std::string::npos) << run.err;

    std::string why;
    const std::optional<SavedProfile> saved = ReadProfile(scratch.dir / "data", why);
    ASSERT_TRUE(saved) << why;
    EXPECT_EQ(saved->level, 4);
    EXPECT_EQ(saved->coins, first.value("EarnedGem", 0) + second.value("EarnedGem", 0));
    EXPECT_EQ(saved->keyAmount, second.value("keys", -1)) << "keys carry over from run to run";
    EXPECT_FLOAT_EQ(saved->skinProgress, SKIN_STEP + SKIN_STEP);
}

// A new player's first sessions, played through every screen: the skin bar fills over thirteen
// result screens and the reward screen is claimed, every third key opens the chest room and its
// three chests pay, and with the shop visit asked for the first skin the gems buy is bought and
// worn. What the last screen showed is what the store holds afterwards.
TEST(Session, TheAutopilotWalksTheRewardTheChestRoomAndTheShop) {
    Scratch scratch("walk");
    const GameRun run = Autoplay(1, scratch.dir, {"--autoplay-runs", "14", "--autoplay-shop"});
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    ASSERT_EQ(run.reports.size(), 14u) << run.Describe();
    EXPECT_EQ(run.err.find("Autoplay:"), std::string::npos) << "no screen was forced past: " << run.err;
    std::vector<std::string> order;
    for (const json& s : run.screens) {
        order.push_back(s.value("screen", ""));
        for (const char* member : {"gems", "keys", "skinBar", "ownedSkins", "worn"})
            EXPECT_TRUE(s.contains(member)) << member << " missing: " << s.dump();
    }
    EXPECT_EQ(std::count(order.begin(), order.end(), "Result"), 14) << "one line per result screen";

    // Which screens come, and what each buys, follows from the runs played, and the runs differ
    // a little between compilers (the physics' rounding): each screen is checked against the
    // screen before it, whatever the path.
    json previous;
    bool chested = false, rewardDue = false;
    int shopped = 0, firstBought = 0;
    for (const json& s : run.screens) {
        const std::string screen = s.value("screen", "");
        const auto owned = s.value("ownedSkins", std::vector<std::string>{});
        const auto before = previous.is_null() ? std::vector<std::string>{} : previous.value("ownedSkins", std::vector<std::string>{});
        auto has = [&](const char* skin) { return std::find(before.begin(), before.end(), skin) != before.end(); };
        if (screen == "Result") {
            EXPECT_FALSE(rewardDue) << "a full bar leads to the reward while a skin is left: " << previous.dump();
            rewardDue = s.value("skinBar", 0.0f) >= 1.0f && owned.size() < wob::ShopScene::SKIN_COUNT;
        }
        if (screen == "RewardSkin") {
            rewardDue = false;
            EXPECT_FLOAT_EQ(previous.value("skinBar", 0.0f), 1.0f) << "a full bar leads here: " << previous.dump();
            EXPECT_EQ(owned.size(), before.size() + 1) << "the skin in progress is claimed: " << s.dump();
            EXPECT_EQ(previous.value("gems", 0) - s.value("gems", 0), 10) << "the first reward costs 10 gems";
        } else if (screen == "ChestRoom") {
            chested = true;
            EXPECT_EQ(previous.value("keys", 0) - s.value("keys", 0), 3) << "three chests a visit: " << s.dump();
            const int paid = s.value("gems", 0) - previous.value("gems", 0);
            // Two chests of 50 to 250 and the skin on show, or three chests of gems.
            EXPECT_TRUE((owned.size() == before.size() + 1 && paid >= 100 && paid <= 500) ||
                        (owned.size() == before.size() && paid >= 150 && paid <= 1250))
                << previous.dump() << " -> " << s.dump();
        } else if (screen == "Shop") {
            ASSERT_EQ(owned.size(), before.size() + 1) << s.dump();
            EXPECT_EQ(s.value("worn", ""), owned.back()) << "the skin bought is worn: " << s.dump();
            // The first skin of the shop's table not owned yet that the gems pay for.
            const int gems = previous.value("gems", 0);
            int k = 1;
            while (k < wob::ShopScene::SKIN_COUNT && (has(wob::ShopScene::SKIN_TABLE[static_cast<size_t>(k)]) ||
                                                 gems < wob::ShopScene::SKIN_PRICES[static_cast<size_t>(k - 1)]))
                ++k;
            ASSERT_LT(k, wob::ShopScene::SKIN_COUNT) << "nothing to buy: " << previous.dump();
            EXPECT_EQ(owned.back(), wob::ShopScene::SKIN_TABLE[static_cast<size_t>(k)]) << previous.dump();
            EXPECT_EQ(gems - s.value("gems", 0), wob::ShopScene::SKIN_PRICES[static_cast<size_t>(k - 1)]) << "its price";
            if (shopped++ == 0) firstBought = k;
        }
        previous = s;
    }
    EXPECT_TRUE(chested && shopped > 0) << run.out;
    EXPECT_EQ(firstBought, 1) << "the gems of the first levels pay for Jelly first";

    const fs::path data = scratch.dir / "data";
    std::string why;
    const std::optional<SavedProfile> saved = ReadProfile(data, why);
    ASSERT_TRUE(saved) << why;
    EXPECT_EQ(saved->coins, previous.value("gems", -1));
    EXPECT_EQ(saved->keyAmount, previous.value("keys", -1));
    const json shop = json::parse(ReadStored(data, "shop_save").value_or(""), nullptr, false);
    ASSERT_TRUE(shop.is_object()) << "no shop record";
    EXPECT_EQ(shop.value("owned", std::vector<std::string>{}), previous.value("ownedSkins", std::vector<std::string>{}));
    EXPECT_EQ(shop.value("currentSkin", ""), previous.value("worn", ""));
    EXPECT_EQ(ReadStored(data, "skins1").value_or(""), "1") << "Jelly's purchase flag";
}

// A new player walks the whole climb: levels 1 to 60 in order, then the profile goes on from a
// random shipped level below 60.
TEST(Session, AFreshPlayerClimbsToSixtyAndThenGoesOnFromAShippedLevelBelowIt) {
    Scratch scratch("climb");
    const GameRun run = RunGame({"--headless", "--autoplay", "--autoplay-runs", "61", "--data-dir",
                                 (scratch.dir / "data").string(), "--content", WOB_CONTENT_DIR},
                                scratch.dir);
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    ASSERT_EQ(run.reports.size(), 61u) << run.Describe();
    for (int n = 1; n <= 60; ++n) {
        const json& r = run.reports[static_cast<size_t>(n - 1)];
        EXPECT_EQ(r.value("level", -1), n) << r.dump();
        EXPECT_EQ(r.value("outcome", ""), "won") << r.dump();
    }
    const int wrapped = run.reports[60].value("level", -1);
    EXPECT_GE(wrapped, 1) << "there is no level 0";
    EXPECT_LE(wrapped, 59);
    EXPECT_TRUE(fs::exists(fs::path(WOB_CONTENT_DIR) / "Levels" / ("Level" + std::to_string(wrapped) + ".json")));
    EXPECT_EQ(run.reports[60].value("outcome", ""), "won") << run.reports[60].dump();
}

// A game whose levels are all gone cannot start a run: autoplay says so at once and fails.
// Numbers that make no sense and content folders that hold no game are refused at once, with a
// line naming what was wrong, never a silent fallback, a black window or a run that never ends.
TEST(CommandLine, BadFlagsAndContentFoldersAreRefusedWithAMessage) {
    Scratch scratch("flags");
    fs::create_directories(scratch.dir / "empty");
    const std::string empty = (scratch.dir / "empty").string();
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const std::vector<Case> cases = {
        {{"--level", "0"}, "--level"},          {{"--level", "-1"}, "--level"},
        {{"--fixed-dt", "0"}, "--fixed-dt"},    {{"--autoplay-runs", "0"}, "--autoplay-runs"},
        {{"--frames", "-5"}, "--frames"},       {{"--content", empty}, "holds no game content"},
        {{"--content", empty + "/missing"}, "is not a folder"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--headless", "--data-dir", (scratch.dir / "data").string()};
        if (c.args.front() != "--content") args.insert(args.end(), {"--content", WOB_CONTENT_DIR});
        args.insert(args.end(), c.args.begin(), c.args.end());
        const GameRun run = RunGame(args, scratch.dir);
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        EXPECT_NE(run.exitCode, 0) << run.Describe();
        EXPECT_LT(run.exitCode, 128) << "refused, not crashed: " << run.Describe();
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.Describe();
        EXPECT_TRUE(run.reports.empty()) << "nothing was played: " << run.Describe();
    }
}

TEST(Session, AutoplayWithNoLevelToPlayExitsAtOnceAndSaysWhy) {
    Scratch scratch("nolevel");
    const fs::path content = scratch.dir / "content";
    fs::copy(WOB_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::remove_all(content / "Levels");
    const GameRun run = RunGame({"--headless", "--autoplay", "--level", "4", "--data-dir",
                                 (scratch.dir / "data").string(), "--content", content.string()},
                                scratch.dir);
    EXPECT_EQ(run.exitCode, 1) << run.Describe();
    ASSERT_EQ(run.reports.size(), 1u) << run.Describe();
    EXPECT_EQ(run.reports[0].value("outcome", ""), "no level") << run.reports[0].dump();
    EXPECT_LT(run.reports[0].value("seconds", 99.0f), 1.0f);
}

// ---- in a window ------------------------------------------------------------------------------

struct Rgb {
    float r, g, b;
    float Luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

// The screenshot, read top row first like the screen.
class Shot {
public:
    bool Load(const fs::path& file) {
        const std::string bytes = ReadFile(file);
        return picture_.LoadImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), file.string());
    }
    int Width() const { return picture_.Width(); }
    int Height() const { return picture_.Height(); }
    Rgb At(int x, int yFromTop) const {
        const wob::Color c = picture_.GetPixel(x, Height() - 1 - yFromTop);
        return {c.r, c.g, c.b};
    }
    // Share of the pixels in the box (fractions of the screen) for which `test` holds.
    template <class Test>
    float Share(float x0, float y0, float x1, float y1, Test test) const {
        int hit = 0, all = 0;
        for (int y = static_cast<int>(y0 * Height()); y < static_cast<int>(y1 * Height()); ++y)
            for (int x = static_cast<int>(x0 * Width()); x < static_cast<int>(x1 * Width()); ++x, ++all)
                hit += test(At(x, y)) ? 1 : 0;
        return all ? static_cast<float>(hit) / static_cast<float>(all) : 0.0f;
    }

private:
    wob::Texture2D picture_{1, 1};
};

TEST(Window, ARunShowsTheRoadAndTheInterface) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: run the tests under xvfb-run";
    Scratch scratch("window");
    const fs::path shot = scratch.dir / "run.png";
    // Four seconds in: playing, the blob on the road, the first elements ahead, the bar shown.
    // A fixed frame time, so a loaded machine's slow frames do not carry the run further.
    const GameRun run = RunGame({"--frames", "240", "--fixed-dt", "0.0166667", "--screenshot", shot.string(), "--autoplay", "--level", "1",
                                 "--window", "540x960", "--data-dir", (scratch.dir / "data").string(), "--content",
                                 WOB_CONTENT_DIR},
                                scratch.dir);
    // Cut short by the frame limit, the run reports itself unfinished and exits 1; anything
    // else (a signal, no report) is a fault.
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.Describe();
    ASSERT_EQ(run.reports.size(), 1u) << run.Describe();
    EXPECT_NE(run.reports[0].value("outcome", ""), "lost") << run.reports[0].dump();
    // Without a sound card the game says so once, and the sound library says nothing.
    EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << run.err;
    EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 2) << "a quiet start: " << run.err;

    Shot picture;
    ASSERT_TRUE(picture.Load(shot)) << "no readable screenshot " << shot << "\n" << run.Describe();
    ASSERT_EQ(picture.Width(), 540);
    ASSERT_EQ(picture.Height(), 960);

    // The road fills the lower middle of the screen, lit pale, unlike the dark sky at the top.
    auto pale = [](const Rgb& c) { return c.Luma() > 0.6f; };
    // (an element or a shadow may stand on part of it)
    EXPECT_GT(picture.Share(0.3f, 0.80f, 0.7f, 0.95f, pale), 0.75f) << "no road under the camera";
    EXPECT_LT(picture.Share(0.3f, 0.0f, 0.7f, 0.04f, pale), 0.5f) << "the sky is as pale as the road";

    // The interface: the progress bar is a pale line across the top, the pause button an
    // orange disc at the top right.
    float longestBar = 0.0f;
    for (float y = 0.07f; y < 0.14f; y += 1.0f / 960.0f)
        longestBar = std::max(longestBar, picture.Share(0.2f, y, 0.8f, y + 1.0f / 960.0f, pale));
    EXPECT_GT(longestBar, 0.8f) << "no progress bar across the top";
    auto orange = [](const Rgb& c) { return c.r > 0.8f && c.g > 0.45f && c.g < 0.8f && c.b < 0.35f; };
    EXPECT_GT(picture.Share(0.82f, 0.06f, 0.98f, 0.14f, orange), 0.3f) << "no pause button";
}

// The saved music and sound switches, heard through SDL's disk audio driver (the device's
// output written to a file in real time, signed 16-bit): both off is silence from the first
// sample, and each one on alone is heard. Both on, a whole autoplayed level with its hits,
// jumps, bonus stage and finish never reaches full scale, and the mix leaves headroom: the
// limiter (it bends the mix above 0.7) has almost nothing to do.
TEST(Window, TheSavedSoundSwitchesHoldFromTheFirstFrameAndAWholeRunLeavesHeadroom) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: run the tests under xvfb-run";
    struct Case {
        int music, sound;
    };
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        SCOPED_TRACE("Music " + std::to_string(c.music) + ", Sound " + std::to_string(c.sound));
        Scratch scratch("sound-" + std::to_string(c.music) + std::to_string(c.sound));
        const fs::path data = scratch.dir / "data", raw = scratch.dir / "out.raw";
        fs::create_directories(data);
        {
            auto store = wob::SqliteStore::Open(data / "wobbleway.db");
            ASSERT_TRUE(store);
            store->SetInt("Music", c.music);
            store->SetInt("Sound", c.sound);
        }
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        const bool wholeRun = c.music == 1 && c.sound == 1;
        // Seven seconds of level 1 (the music from the start, gems and jumps along the way), or
        // all of level 2, where the autopilot takes six hits on its way to the finish.
        std::vector<std::string> args{"--autoplay", "--window", "180x320", "--data-dir", data.string(),
                                      "--content", WOB_CONTENT_DIR};
        if (wholeRun)
            args.insert(args.end(), {"--level", "2"});
        else
            args.insert(args.end(), {"--level", "1", "--frames", "420"});
        const GameRun run = RunGame(args, scratch.dir);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.Describe();
        const std::string bytes = ReadFile(raw);
        ASSERT_GT(bytes.size(), 44100u * 4u) << "under a second of output: the device did not run\n" << run.Describe();
        int peak = 0;
        size_t overKnee = 0;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            overKnee += std::abs(static_cast<int>(v)) > 0.7 * 32767 ? 1 : 0;
        }
        if (c.music == 0 && c.sound == 0)
            EXPECT_EQ(peak, 0) << "both switches off, yet something was heard";
        else
            EXPECT_GT(peak, 300) << "a switch is on, yet nothing was heard";
        if (wholeRun) {
            ASSERT_EQ(run.reports.size(), 1u) << run.Describe();
            EXPECT_GT(run.reports[0].value("hits", 0), 0) << "the run heard no hit: " << run.reports[0].dump();
            EXPECT_GT(bytes.size(), 44100u * 4u * 30u) << "the whole run was not heard";
            EXPECT_LT(peak, static_cast<int>(0.95 * 32767)) << "a sample at full scale";
            EXPECT_LT(static_cast<double>(overKnee) / static_cast<double>(bytes.size() / 2), 0.001)
                << overKnee << " samples past the limiter's knee: the mix is too hot";
        }
    }
}

// ---- the garden ------------------------------------------------------------------------------

TEST(Garden, TheAutopilotCutsTheFirstGardenHeadless) {
    Scratch scratch("garden");
    const GameRun run = RunGame({"--headless", "--scene", "Garden1", "--autoplay", "--data-dir",
                                 (scratch.dir / "data").string(), "--content", WOB_CONTENT_DIR},
                                scratch.dir);
    ASSERT_EQ(run.exitCode, 0) << run.Describe();
    ASSERT_EQ(run.reports.size(), 1u) << run.Describe();
    const json& r = run.reports[0];
    EXPECT_EQ(r.value("outcome", ""), "cut") << r.dump();
    EXPECT_EQ(r.value("scene", ""), "Garden1") << r.dump();
    EXPECT_GT(r.value("coverage", 0.0), 0.95) << r.dump();
    EXPECT_GT(r.value("frames", 0), 0) << r.dump();
    EXPECT_EQ(r.value("compute", ""), "CPU") << r.dump();

    const GameRun missing = RunGame({"--headless", "--scene", "NoSuchGarden", "--content", WOB_CONTENT_DIR,
                                     "--data-dir", (scratch.dir / "data").string()},
                                    scratch.dir);
    EXPECT_EQ(missing.exitCode, 2) << missing.Describe();
    EXPECT_NE(missing.err.find("NoSuchGarden"), std::string::npos) << missing.Describe();
}

// Before: the lawn stands; after the autopilot, with the kernels on the GPU: it is cut where
// the brush went, which is everywhere but a sliver.
TEST(Window, TheGardenIsCutWhereTheBrushWent) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: run the tests under xvfb-run";
    Scratch scratch("garden-window");
    const fs::path before = scratch.dir / "before.png", after = scratch.dir / "after.png";
    const std::vector<std::string> common{"--scene", "Garden1", "--window", "540x960", "--data-dir",
                                          (scratch.dir / "data").string(), "--content", WOB_CONTENT_DIR};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), common.begin(), common.end());
        return args;
    };
    const GameRun first = RunGame(with({"--frames", "3", "--screenshot", before.string()}), scratch.dir);
    ASSERT_EQ(first.exitCode, 0) << first.Describe();
    const GameRun cut = RunGame(with({"--autoplay", "--compute", "gpu", "--screenshot", after.string()}), scratch.dir);
    ASSERT_EQ(cut.exitCode, 0) << cut.Describe();
    ASSERT_EQ(cut.reports.size(), 1u) << cut.Describe();
    EXPECT_EQ(cut.reports[0].value("outcome", ""), "cut") << cut.reports[0].dump();
    EXPECT_EQ(cut.reports[0].value("compute", ""), "OpenGL compute") << cut.reports[0].dump();
    EXPECT_GT(cut.reports[0].value("coverage", 0.0), 0.95) << cut.reports[0].dump();

    Shot standing, mown;
    ASSERT_TRUE(standing.Load(before)) << first.Describe();
    ASSERT_TRUE(mown.Load(after)) << cut.Describe();
    // Tall grass is green; the mown lawn is the straw colour of the garden's cut grass.
    auto green = [](const Rgb& c) { return c.g > 0.25f && c.r < 0.7f * c.g; };
    auto straw = [](const Rgb& c) { return c.g > 0.25f && c.r > 0.8f * c.g && c.b < 0.7f * c.g; };
    EXPECT_GT(standing.Share(0.25f, 0.45f, 0.75f, 0.62f, green), 0.9f) << before;
    EXPECT_LT(standing.Share(0.25f, 0.45f, 0.75f, 0.62f, straw), 0.05f) << before;
    EXPECT_GT(mown.Share(0.25f, 0.45f, 0.75f, 0.62f, straw), 0.9f) << after;
}

}  // namespace
