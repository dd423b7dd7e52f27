// The result screen: what it pays, how the skin bar moves and reads, and where it leads.
#include <gtest/gtest.h>

#include <limits>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AssetManager.h"
#include "app/DontDestroy.h"
#include "foundation/EventManager.h"
#include "app/SceneMaster.h"
#include "app/SoundManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/Profile.h"
#include "progress/ShopManager.h"
#include "progress/UserSettings.h"
#include "progress/result/ResultScene.h"
#include "run/controller/Gameplay.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

// A content root of stand-in screens around a bare result screen, so that where `Close` leads
// shows as the scene that got loaded.
class ResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        root = fs::temp_directory_path() / ("wob-result-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "Sounds");
        fs::create_directories(root / "data");
        const fs::path content = WOB_CONTENT_DIR;
        // Only these few files are copied. No skin picture is among them, so the bar keeps its
        // layout images unless a test adds one.
        fs::copy_file(content / "ShopData.json", root / "ShopData.json");
        fs::copy_file(content / "LoadingPanel.json", root / "LoadingPanel.json");
        fs::copy_file(content / "Sounds" / "DM-CGS-15.wav", root / "Sounds" / "DM-CGS-15.wav");
        for (const char* name : {"Gameplay", "Home", "RewardSkin", "ChestRoom"}) Stub(name);
        // The numbers in the ResultScene entry refer to the ids further down, so both must change
        // together. Win starts hidden and Lose shown, the opposite of a won run, so a win passes
        // only if the screen switches both groups.
        Write("scenes/Result.json", R"({"name": "Result", "objects": [{"name": "Screen", "components": [
            {"type": "ResultScene", "gemText": 1, "globalGemText": 2, "winGroup": 3, "loseGroup": 4,
             "gemButton": 5, "percentText": 6, "gemFX": 7, "fillSkin": 8}], "children": [
            {"name": "Gems", "components": [{"type": "Text", "id": 1}]},
            {"name": "Balance", "components": [{"type": "Text", "id": 2}]},
            {"name": "Win", "id": 3, "active": false},
            {"name": "Lose", "id": 4},
            {"name": "GemButton", "components": [{"type": "Image"}, {"type": "Button", "id": 5}]},
            {"name": "Percent", "components": [{"type": "Text", "id": 6}]},
            {"name": "Fx", "id": 7},
            {"name": "Bar", "components": [{"type": "Image"}], "children": [
              {"name": "Fill", "components": [{"type": "Image", "id": 8, "imageType": 1, "fillAmount": 0}]}]}]}]})");
        DataFolder::SetOverride(root / "data");
        Resources::UnloadAll();
        Resources::SetRoot(root);
        Log::Clear();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        // The engine goes while the store and the data folder are still in place, because shutting
        // down can save the profile.
        engine.reset();
        Resources::UnloadAll();
        PlayerPrefs::Use(nullptr);
        DataFolder::SetOverride({});
        fs::remove_all(root);
    }

    void Write(const std::string& file, const std::string& text) { std::ofstream(root / file) << text; }
    // One scene with a single named object is enough, since the tests only look at which scenes
    // are loaded.
    void Stub(const std::string& name) {
        Write("scenes/" + name + ".json",
              R"({"name": ")" + name + R"(", "objects": [{"name": ")" + name + R"( root"}]})");
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }
    std::vector<std::string> Loaded() const {
        std::vector<std::string> names;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) names.push_back(SceneManager::GetSceneAt(i).name);
        return names;
    }
    // A run that ended, as the result screen finds it.
    Gameplay* EndedRun(bool finished, int earned) {
        auto* run = GameObject::Create("Run")->AddComponent<Gameplay>();
        run->Finished = finished;
        run->EarnedGem = earned;
        return run;
    }
    // Loads on top of what is there and runs one frame. By the time it returns the screen has
    // already paid the run and moved the skin bar, so balances must be set before the call.
    ResultScene* Open() {
        SceneManager::LoadScene("Result", LoadSceneMode::Additive);
        Frames(1);
        return FindObjectOfType<ResultScene>();
    }
    // An unset reference gives a text that matches no expected label, so the comparison fails
    // instead of the test crashing.
    static std::string TextOf(const Ref<Text>& t) { return t ? t->text : "<none>"; }

    fs::path root;
    std::unique_ptr<Engine> engine;
};

// With no run to read, the screen shows a sample win of 150. That amount is display only: the
// balance stays at 300, yet the bar takes its step as after a real run.
TEST_F(ResultTest, OnItsOwnTheScreenShowsTheSampleWinPaysNothingAndStillMovesTheBar) {
    Profile* profile = Profile::Instance();
    profile->SetCoins(300);
    ResultScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(TextOf(screen->gemText), "150");
    EXPECT_TRUE(screen->winGroup->ActiveSelf());
    EXPECT_FALSE(screen->loseGroup->ActiveSelf());
    EXPECT_FALSE(screen->gemFX->ActiveSelf());
    EXPECT_EQ(profile->Coins(), 300);
    EXPECT_EQ(TextOf(screen->globalGemText), "300");
    EXPECT_EQ(profile->SkinProgress(), ResultScene::SKIN_STEP);
    EXPECT_EQ(engine->Service<Audio>().Recorder()->Count("DM-CGS-15"), 1u);

    // The gem button waits two seconds, then pops up to 1.5 with an overshoot.
    EXPECT_EQ(screen->gemButton->transform().LocalScale(), Vector3::zero);
    // Together with the frame spent in Open this makes 101 frames of a sixtieth of a second.
    Frames(100);  // 1.68 s: the bar is full, the button still waits
    // One step is about a twelfth of the bar, 8.33 percent, which the label rounds to 8.
    EXPECT_EQ(TextOf(screen->percentText), "8%");
    EXPECT_FLOAT_EQ(screen->fillSkin->fillAmount, ResultScene::SKIN_STEP);
    EXPECT_EQ(screen->gemButton->transform().LocalScale(), Vector3::zero);
    Frames(40);  // 2.35 s
    EXPECT_NEAR(screen->gemButton->transform().LocalScale().x, 1.5f, 1e-4f);
}

TEST_F(ResultTest, TheBarShowsTheSkinInProgressWhenItHasAPicture) {
    // Without a picture the layout's images stay.
    ResultScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->fillSkin->sprite, nullptr);
    // The first screen has to be gone before the next is opened, or the search by type could
    // return the old one.
    SceneManager::UnloadSceneAsync("Result");
    Frames(1);

    // The shop names the skin that belongs to the profile's unlock index; its picture is then
    // copied under exactly that name.
    const std::string skin = ShopManager::Instance()->SkinInProgress(Profile::Instance()->UnlockSkinIndex());
    ASSERT_FALSE(skin.empty());
    fs::create_directories(root / "Skins" / "Preview");
    fs::copy_file(fs::path(WOB_CONTENT_DIR) / "Skins" / "Preview" / (skin + ".png"),
                  root / "Skins" / "Preview" / (skin + ".png"));
    screen = Open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->fillSkin->sprite, nullptr);
    // The fill is a child of the bar, and both images must carry the same picture, one as
    // background and one as filling.
    Image* background = screen->fillSkin->transform().Parent()->gameObject().GetComponent<Image>();
    EXPECT_EQ(background->sprite, screen->fillSkin->sprite);
}

// A lost run pays as well: from 100 coins the win ends at 140 and the loss at 107. Only the group
// shown differs.
TEST_F(ResultTest, TheRunsGemsArePaidWonOrLostAndTheBalanceFollows) {
    struct Case {
        bool finished;
        int earned;
    };
    for (const Case c : {Case{true, 40}, Case{false, 7}}) {
        SCOPED_TRACE(c.finished ? "won" : "lost");
        Profile* profile = Profile::Instance();
        // Sets the start again in each pass; the second would otherwise begin at 140.
        profile->SetCoins(100);
        EndedRun(c.finished, c.earned);
        ResultScene* screen = Open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(TextOf(screen->gemText), std::to_string(c.earned));
        EXPECT_EQ(screen->winGroup->ActiveSelf(), c.finished);
        EXPECT_EQ(screen->loseGroup->ActiveSelf(), !c.finished);
        EXPECT_EQ(profile->Coins(), 100 + c.earned);
        EXPECT_EQ(TextOf(screen->globalGemText), std::to_string(100 + c.earned));
        // The next run starts from a fresh run scene.
        SceneMaster::Instance()->ReloadScene(SceneID::Gameplay);
        Frames(1);
    }
}

TEST_F(ResultTest, ABalanceAtTheLimitStaysThereInsteadOfWrapping) {
    Profile* profile = Profile::Instance();
    // Ten below the largest int, so a payment of 40 would overflow by 30. The sum must stop at the
    // limit.
    profile->SetCoins(std::numeric_limits<int>::max() - 10);
    EndedRun(true, 40);
    ResultScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(profile->Coins(), std::numeric_limits<int>::max());
    // Replay pays a second time, and this payment too has to hold at the limit.
    screen->OnReplayClicked();
    EXPECT_EQ(profile->Coins(), std::numeric_limits<int>::max());
}

// Opening pays 40 and the first replay 40 more, which makes 80. The second replay and the close
// come after the choice is made and must neither pay nor lead elsewhere.
TEST_F(ResultTest, ReplayPaysTheRunOnceMoreAndOnlyOnce) {
    Profile* profile = Profile::Instance();
    profile->SetCoins(0);
    EndedRun(true, 40);
    ResultScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(profile->Coins(), 40);
    screen->OnReplayClicked();
    screen->OnReplayClicked();
    screen->OnCloseClicked();
    EXPECT_EQ(profile->Coins(), 80);
    EXPECT_FALSE(screen->gemButton->interactable);
    Frames(1);
    // Replay takes a single frame, without the half second that a click on close waits, and leaves
    // the run scene alone with the result screen gone.
    EXPECT_EQ(Loaded(), std::vector<std::string>{"Gameplay"});
}

TEST_F(ResultTest, TheBarTakesThirteenScreensToFillAndReadsInWholePercents) {
    // Twelve single-precision steps stop just short of a full bar, the thirteenth clamps it.
    float progress = 0.0f;
    for (int i = 0; i < 12; ++i) progress = ResultScene::NextSkinProgress(progress);
    // Exact equality is intended: the value depends on adding the step twelve times in float.
    // Doing the sum in double or multiplying once could give another result.
    EXPECT_EQ(progress, 0.99999988f);
    // The label rounds up to 100 although the bar is not full, so fullness must be judged by the
    // progress value and never by the text.
    EXPECT_EQ(ResultScene::PercentLabel(progress), "100%");
    EXPECT_EQ(ResultScene::NextSkinProgress(progress), 1.0f);
    EXPECT_EQ(ResultScene::NextSkinProgress(1.0f), 1.0f);
    // Halves go to the even neighbour.
    EXPECT_EQ(ResultScene::PercentLabel(0.125f), "12%");
    // 37.5 goes up to 38 while 12.5 above goes down to 12; rounding halves upward would give 13
    // there.
    EXPECT_EQ(ResultScene::PercentLabel(0.375f), "38%");
    EXPECT_EQ(ResultScene::PercentLabel(0.0f), "0%");

    // On the screen: the twelfth shows 100 without the words, the thirteenth the new skin.
    Profile* profile = Profile::Instance();
    ResultScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    // Opening has already taken the first step, so eleven rounds make twelve.
    for (int i = 1; i < 12; ++i) {
        // Switching the screen off and on runs its opening again, including the step of the bar,
        // without loading the scene anew.
        screen->SetEnabled(false);
        screen->SetEnabled(true);
    }
    EXPECT_EQ(profile->SkinProgress(), 0.99999988f);
    // The profile moves at once but the bar and its label are animated, so the text is read only
    // after the movement has ended.
    Frames(100);
    EXPECT_EQ(TextOf(screen->percentText), "100%");
    screen->SetEnabled(false);
    screen->SetEnabled(true);
    EXPECT_EQ(profile->SkinProgress(), 1.0f);
    Frames(100);
    EXPECT_EQ(TextOf(screen->percentText), ResultScene::NEW_SKIN_TEXT);
}

TEST_F(ResultTest, AFullBarWithEverySkinOwnedSaysSoAndStaysFull) {
    Profile* profile = Profile::Instance();
    profile->SetSkinProgress(1.0f);
    ShopManager* shop = ShopManager::Instance();
    // Every skin on the shop's list is unlocked, which leaves none for the full bar to give. The
    // label must then say so instead of announcing a new skin.
    for (const std::string& skin : shop->Data()->skinList) shop->Unlock(skin, false);
    ASSERT_TRUE(shop->IsFullSkin());
    ResultScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    Frames(100);
    EXPECT_EQ(profile->SkinProgress(), 1.0f);
    EXPECT_FLOAT_EQ(screen->fillSkin->fillAmount, 1.0f);
    EXPECT_EQ(TextOf(screen->percentText), ResultScene::ALL_SKINS_OWNED_TEXT);
}

TEST_F(ResultTest, CloseLeadsToTheRewardTheChestRoomOrTheNextRun) {
    struct Case {
        const char* what;
        float progressBefore;  // the screen adds its own step on top
        bool everySkinOwned;
        int keys;
        std::vector<std::string> loaded;
    };
    const Case cases[] = {
        {"a full bar wins over three keys", 0.95f, false, 3, {"Gameplay", "RewardSkin"}},
        {"a full bar with every skin owned goes on to the keys", 0.95f, true, 3, {"Gameplay", "ChestRoom"}},
        {"three keys", 0.2f, false, 3, {"Gameplay", "ChestRoom"}},
        {"two keys and no full bar: the next run", 0.2f, false, 2, {"Gameplay"}},
        {"twelve screens from empty are not yet a full bar", -1.0f, false, 0, {"Gameplay"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A plain load replaces all scenes, so what the previous case left open does not show up
        // in this one.
        SceneManager::LoadScene("Gameplay");
        Frames(1);
        Profile* profile = Profile::Instance();
        float before = c.progressBefore;
        // A negative start means eleven steps from empty, and the loop header also sets the value
        // back to 0. The screen adds the twelfth step and ends at 0.99999988, which reads 100% but
        // must not open the reward. A start of 0.95 passes 1 with one step and is clamped to full.
        if (before < 0.0f)
            for (int i = before = 0; i < 11; ++i) before = ResultScene::NextSkinProgress(before);
        profile->SetSkinProgress(before);
        profile->SetKeyAmount(c.keys);
        ShopManager* shop = ShopManager::Instance();
        if (c.everySkinOwned)
            for (const std::string& skin : shop->Data()->skinList) shop->Unlock(skin, false);
        ResultScene* screen = Open();
        ASSERT_NE(screen, nullptr);
        // Called directly, Close acts without the half second that a click waits, so one frame is
        // enough to see the new scene.
        screen->Close();
        Frames(1);
        EXPECT_EQ(Loaded(), c.loaded);
        // Puts back an empty shop record, or the case with every skin owned would change the ones
        // after it.
        ShopManager::Instance()->data = ShopSave{};
    }
}

TEST_F(ResultTest, CloseWaitsHalfASecondOfRealTimeAndHappensOnce) {
    SceneManager::LoadScene("Gameplay");
    Frames(1);
    // Three keys and a nearly empty bar make the chest room the expected destination.
    Profile::Instance()->SetKeyAmount(3);
    ResultScene* screen = Open();
    ASSERT_NE(screen, nullptr);
    Time::SetTimeScale(0.0f);  // a paused game does not hold the screen
    screen->OnCloseClicked();
    screen->OnCloseClicked();
    EXPECT_FALSE(screen->gemButton->interactable);
    // 25 frames of 0.018 s stay below the half second; the 6 that follow bring it to 0.558 s and
    // past it. With the time scale at 0, a wait on scaled time would never end.
    Frames(25, 0.018f);  // 0.45 s
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay", "Result"}));
    Frames(6, 0.018f);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Gameplay", "ChestRoom"}));
    // Ends the pause here, so that the stopped clock does not outlive the check.
    Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace wob
