/*
 * Checks the automatic player at three depths. The AutopilotTest cases build a run in memory, add
 * elements to its road, then start a pilot or a session and step frames until a travel distance is
 * passed, with a cap on game time so that a stuck run still ends the loop. The AutoplayReport
 * cases feed reports to a session by hand and check its count, its exit code and the JSON text.
 * ShippedLevels starts the built program as a process of its own and reads such a JSON report back
 * from its output.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "blob/obstacles/SimpleObstacle.h"
#include "blob/pickups/CoinElement.h"
#include "engine/physics/BoxCollider.h"
#include "run/GameConstanst.h"
#include "run/autopilot/Autopilot.h"
#include "run/autopilot/AutoplaySession.h"
#include "run/controller/RunSceneFixture.h"

namespace wob::test {
namespace {

// One lane's worth of element on a road: the element sits on the centre line at `distance`,
// its trigger `x` to the side, on the element layer.
template <class Kind>
Kind* Place(RoadCreator::GroupPath& road, float distance, float x, Vector3 size = Vector3(1.2f, 0.8f, 1.2f)) {
    GameObject* holder = GameObject::Create(std::string(Kind::TYPE_NAME), &road.transform());
    auto* element = holder->AddComponent<Kind>();
    element->SetPosition(distance);
    GameObject* lane = GameObject::Create("Lane", &holder->transform());
    lane->SetLayer(GameConstanst::Element);
    lane->transform().SetLocalPosition(Vector3(x, 0, 0));
    auto* box = lane->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // The centre is raised by half the height so that the box stands on the road: a size of 0.8
    // puts it at 0.4, spanning 0 to 0.8.
    box->center = Vector3(0, size.y / 2.0f, 0);
    box->size = size;
    return element;
}

// A straight road with a hazard in the middle, a gem on the left, then hazards in both outer
// lanes: the way through is middle-left-middle.
class AutopilotTest : public RunTest {
protected:
    // Stops at 100 of the road's 140 units, past the last hazards at 85 but before the road's end,
    // so the checks see a run that is still going.
    void Play(bool seekHazards) {
        scene = BuildRun(RunSetup{{140.0f}, 10.0f});
        // The authored pattern was copied into the run's level; the elements go on that copy.
        auto* road = scene.run->GetLevel()->GetComponentInChildren<RoadCreator::GroupPath>();
        ASSERT_NE(road, nullptr);
        Place<SimpleObstacle>(*road, 40.0f, 0.0f);
        Place<CoinElement>(*road, 60.0f, -2.0f);
        Place<SimpleObstacle>(*road, 85.0f, -2.0f);
        Place<SimpleObstacle>(*road, 85.0f, 2.0f);
        // The scene is already awake when the elements are added, so the refresh and the Init
        // calls come after the last Place.
        road->RefreshElements();
        for (Element* e : road->GetComponentsInChildren<Element>()) e->Init();
        pilot = GameObject::Create("Autopilot")->AddComponent<Autopilot>();
        // Set before the first frame is stepped, so the pilot has its goal from the start.
        pilot->seekHazards = seekHazards;
        while (scene.run->GetLevel()->GlobalTravelDistance() < 100.0f && Time::GameTime() < 30.0f) Frames(1);
    }
    // Reads the blob's muscles directly, so the scene must have been built with a blob, which is
    // RunSetup's default.
    int PartsLost() const {
        int lost = 0;
        for (const Ref<BlobMuscle>& part : scene.blob->blobMuscles) lost += part->alive ? 0 : 1;
        return lost;
    }
    Autopilot* pilot = nullptr;
};

TEST_F(AutopilotTest, StartsTheRunAndSteersRoundHazardsToTheGem) {
    Play(false);
    EXPECT_TRUE(StateIs(GameState::Play)) << "it pressed start";
    EXPECT_EQ(PartsLost(), 0);
    EXPECT_EQ(scene.run->EarnedGem, CoinElement::GEM_VALUE);
    EXPECT_TRUE(pilot->PointerHeld()) << "steering by the drag";
}

TEST_F(AutopilotTest, SeekingHazardsRunsIntoThem) {
    Play(true);
    EXPECT_GE(PartsLost(), 3) << "the middle hazard and one outer one";
    // When hazards are sought a gem has no positive worth, so the one at 60 is passed by.
    EXPECT_EQ(scene.run->EarnedGem, 0);
}

TEST_F(AutopilotTest, HopsOverALowBarAcrossTheWholeRoad) {
    scene = BuildRun(RunSetup{{100.0f}, 10.0f});
    auto* road = scene.run->GetLevel()->GetComponentInChildren<RoadCreator::GroupPath>();
    // Six units wide about the centre line, the bar spans -3 to 3, and its top is at 0.6.
    Place<SimpleObstacle>(*road, 40.0f, 0.0f, Vector3(6.0f, 0.6f, 0.4f));
    road->RefreshElements();
    GameObject::Create("Autopilot")->AddComponent<Autopilot>();
    bool jumped = false;
    while (scene.run->GetLevel()->GlobalTravelDistance() < 50.0f && Time::GameTime() < 20.0f) {
        Frames(1);
        // Latched on every frame, because a jump begun before 40 can be over by the time the loop
        // stops at 50.
        jumped = jumped || scene.runner->jumping;
    }
    EXPECT_TRUE(jumped);
    EXPECT_EQ(PartsLost(), 0);
}

// A frame limit that stops the session mid-run: the report carries the run's figures so far,
// not the empty ones it started with.
TEST_F(AutopilotTest, ARunStoppedEarlyIsReportedWithItsFiguresSoFar) {
    scene = BuildRun(RunSetup{{300.0f}, 10.0f});
    auto* road = scene.run->GetLevel()->GetComponentInChildren<RoadCreator::GroupPath>();
    ASSERT_NE(road, nullptr);
    Place<CoinElement>(*road, 40.0f, 0.0f);
    road->RefreshElements();
    for (Element* e : road->GetComponentsInChildren<Element>()) e->Init();
    AutoplayOptions options;
    options.print = false;
    auto& session = engine.Service<AutoplaySession>();
    session.Start(options);
    while (scene.run->GetLevel()->GlobalTravelDistance() < 80.0f && Time::GameTime() < 30.0f) Frames(1);
    ASSERT_TRUE(StateIs(GameState::Play)) << "the run is still going";
    // Game time also includes the start screen, which makes it an upper bound for the report's
    // seconds.
    const double played = Time::GameTime();

    session.ReportUnfinished();
    ASSERT_EQ(session.Reports().size(), 1u);
    // This refers into the session's own list, so it is read before the second ReportUnfinished
    // call below.
    const RunReport& r = session.Reports().front();
    EXPECT_EQ(r.outcome, "unfinished");
    EXPECT_FALSE(r.Finished);
    EXPECT_EQ(r.EarnedGem, CoinElement::GEM_VALUE);
    EXPECT_GT(r.size, 0.0f);
    // About 7 seconds of travel at speed 10; the start screen's first frames do not count.
    EXPECT_GT(r.seconds, 5.0f);
    EXPECT_LE(r.seconds, played);
    EXPECT_EQ(session.ExitCode(), 1);
    session.ReportUnfinished();
    EXPECT_EQ(session.Reports().size(), 1u) << "reported once";
}

// A session of a million runs keeps only the latest reports, yet counts every run and knows
// whether any failed to end.
TEST(AutoplayReport, TheSessionKeepsTheLatestReportsAndCountsEveryRun) {
    Engine engine;
    auto& session = engine.Service<AutoplaySession>();
    AutoplayOptions options;
    options.print = false;
    options.runs = 1000;
    session.Start(options);
    // Counting from 1 makes each level equal to its report's number, so the newest one kept must
    // carry 1000.
    for (int i = 1; i <= 1000; ++i) {
        RunReport r;
        r.level = i;
        r.outcome = i % 2 ? "won" : "lost";
        session.Report(r);
    }
    EXPECT_LE(session.Reports().size(), AutoplaySession::MAX_KEPT_REPORTS);
    EXPECT_EQ(session.ReportCount(), 1000u);
    EXPECT_EQ(session.Reports().back().level, 1000) << "the newest is kept";
    // Half of these runs were lost and the code is still 0: a loss counts as an ending, and only
    // the unfinished run below changes it.
    EXPECT_EQ(session.ExitCode(), 0);
    RunReport cut;
    cut.outcome = "unfinished";
    session.Report(cut);
    EXPECT_EQ(session.ExitCode(), 1) << "a run that did not end fails the session";
}

TEST(AutoplayReport, IsOneLineOfJsonWithTheRunsFigures) {
    RunReport r;
    r.level = 2;
    r.outcome = "won";
    r.Finished = true;
    r.EarnedGem = 134;
    r.size = 1.2f;
    r.keys = 1;
    r.multiplier = 3;
    r.seconds = 41.5f;
    const std::string line = r.ToJson();
    // Covers a trailing newline too, so ending the line is left to whoever prints it.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const nlohmann::json j = nlohmann::json::parse(line);
    EXPECT_EQ(j.at("level"), 2);
    EXPECT_EQ(j.at("outcome"), "won");
    EXPECT_EQ(j.at("Finished"), true);
    EXPECT_EQ(j.at("EarnedGem"), 134);
    EXPECT_NEAR(j.at("size").get<float>(), 1.2f, 1e-6f);
    EXPECT_EQ(j.at("keys"), 1);
    EXPECT_EQ(j.at("multiplier"), 3);
    EXPECT_NEAR(j.at("seconds").get<float>(), 41.5f, 1e-6f);
}

// The built game on the shipped levels: won with the landing, and lost when told to seek
// hazards. Skipped until the run scene and the levels are in the content.
class ShippedLevels : public ::testing::TestWithParam<int> {};

// Plays one level in a child process and returns its report, or a value that is not an object when
// there is none to parse. The exit code is left as it was if the pipe can't be opened, which is
// why the caller starts it at -1.
nlohmann::json Autoplay(int level, bool seek, int* exitCode) {
    const fs::path data = fs::temp_directory_path() /
                          ("wob-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(level) + (seek ? "s" : ""));
    // A folder left by an earlier process with the same id would carry its saved data into this
    // run.
    fs::remove_all(data);
    std::string command = std::string(WOB_BINARY_DIR) + "/wobbleway --headless --autoplay --level " +
                          std::to_string(level) + " --data-dir " + data.string() + " --content " + WOB_CONTENT_DIR +
                          (seek ? " --autoplay-seek-hazards" : "") + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        // A line longer than the buffer arrives in pieces and is joined again in the string, so
        // the size sets no limit on the report.
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        // Closing waits for the child, so it comes after the output has been read to its end. The
        // exit status has a meaning only after a normal exit; otherwise the code is -1.
        const int status = ::pclose(pipe);
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::remove_all(data);
    // Searching from the end skips earlier output, but it relies on the report being a flat
    // object, since a nested one would move the start inside it. Malformed text gives a discarded
    // value instead of an exception.
    const size_t start = out.rfind('{');
    return start == std::string::npos ? nlohmann::json() : nlohmann::json::parse(out.substr(start), nullptr, false);
}

TEST_P(ShippedLevels, AreWonByTheAutopilotAndLostSeekingHazards) {
    const int level = GetParam();
    if (!fs::exists(fs::path(WOB_CONTENT_DIR) / "scenes" / "Gameplay.json") ||
        !fs::exists(fs::path(WOB_CONTENT_DIR) / "Levels" / ("Level" + std::to_string(level) + ".json")))
        GTEST_SKIP() << "the run scene or level " << level << " is not in the content yet";
    int code = -1;
    const nlohmann::json won = Autoplay(level, false, &code);
    // Has to stop the test here, because value() throws on anything but an object.
    ASSERT_TRUE(won.is_object()) << "no report line";
    EXPECT_EQ(code, 0);
    // The fallbacks in these checks are chosen to fail, so a field missing from the report can't
    // pass unnoticed.
    EXPECT_EQ(won.value("level", -1), level);
    EXPECT_EQ(won.value("outcome", ""), "won") << won.dump();
    EXPECT_TRUE(won.value("Finished", false)) << "won with the landing: " << won.dump();
    EXPECT_GT(won.value("EarnedGem", 0), 0);
    EXPECT_GE(won.value("size", 0.0f), 0.7f);
    EXPECT_GT(won.value("multiplier", 0), 1) << "balloons caught on the bonus stage: " << won.dump();

    const nlohmann::json lost = Autoplay(level, true, &code);
    ASSERT_TRUE(lost.is_object()) << "no report line";
    EXPECT_EQ(lost.value("outcome", ""), "lost") << lost.dump();
    // The fallback is true here for the same reason, as the check expects false.
    EXPECT_FALSE(lost.value("Finished", true));
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevels, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace wob::test
