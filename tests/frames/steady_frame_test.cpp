// A steady frame of the shipped game, headless, asks nothing of the allocator: the run scene
// idling under its home screen, and a run under way on a road with nothing to pick up or hit,
// also with its interface's draw list built every frame as a window has it.
// Counted (every operator new of this program), never timed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "blob/element/Element.h"
#include "content/FirstLaunch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/UiDrawList.h"
#include "run/controller/Character.h"
#include "run/controller/Gameplay.h"
#include "run/track/Level.h"
#include "tests/support/CountingNew.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

constexpr float FRAME = 1.0f / 60.0f;
// Frames run before counting: first starts, pools and lists filled, the home screen shown.
constexpr int WARM_UP = 120;
constexpr int COUNTED = 300;

class SteadyFrame : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = test::StartFromFirstLaunch("steady");
        engine = std::make_unique<Engine>();
        Screen::SetSize(540, 960);
        SceneManager::LoadScene("Gameplay");
        for (int i = 0; i < 10 && !(Gameplay::Instance() && Gameplay::Instance()->GetLevel()); ++i) Frames(1);
        run = Gameplay::Instance();
    }
    void TearDown() override {
        engine.reset();
        test::EndFirstLaunch(dataDir);
    }
    void PlayOnAPlainRoad();
    void ExpectSteadyPlay();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(FRAME);
    }
    long long CountedFrames() {
        const long long before = heapAllocations.load();
        Frames(COUNTED);
        return heapAllocations.load() - before;
    }

    fs::path dataDir;
    std::unique_ptr<Engine> engine;
    Gameplay* run = nullptr;
};

TEST_F(SteadyFrame, TheRunSceneUnderItsHomeScreenAllocatesNothing) {
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->GetLevel(), nullptr);
    Frames(WARM_UP);
    EXPECT_FALSE(run->IsPlaying());
    EXPECT_EQ(CountedFrames(), 0) << "heap allocations over " << COUNTED << " idle frames";
}

// The level being played, without its track elements: the road, the runner, the camera and
// the interface, and nothing that an encounter would set going; the run set off and warmed up.
void SteadyFrame::PlayOnAPlainRoad() {
    ASSERT_NE(run, nullptr);
    ASSERT_NE(run->GetLevel(), nullptr);
    Level* played = run->GetLevel();
    GameObject* plain = Instantiate(played->gameObject(), nullptr);
    ASSERT_NE(plain, nullptr);
    plain->SetActive(false);
    for (Element* e : plain->GetComponentsInChildren<Element>(true)) Object::Destroy(&e->gameObject());
    Object::Destroy(&played->gameObject());
    run->level = plain->GetComponent<Level>();
    Frames(1);
    run->Init();
    ASSERT_NE(run->GetLevel(), nullptr);
    run->Play();
    Frames(WARM_UP);
    ASSERT_TRUE(run->IsPlaying());
}

void SteadyFrame::ExpectSteadyPlay() {
    const float from = run->GetLevel()->GlobalTravelDistance();
    EXPECT_EQ(CountedFrames(), 0) << "heap allocations over " << COUNTED << " frames of play";
    EXPECT_TRUE(run->IsPlaying()) << "the run went on all along";
    const float to = run->GetLevel()->GlobalTravelDistance();
    EXPECT_GT(to, from + 10.0f) << "the runner ran";
    // The finish (its gates are elements too) is still ahead.
    EXPECT_LT(to + 20.0f, run->GetLevel()->Length());
}

TEST_F(SteadyFrame, ARunOnAPlainRoadAllocatesNothing) {
    ASSERT_NO_FATAL_FAILURE(PlayOnAPlainRoad());
    ExpectSteadyPlay();
}

// In a window the interface's draw list is built every frame (texts, images, their layout), as
// it is here once something has asked for it.
TEST_F(SteadyFrame, ARunWithItsInterfaceDrawnAllocatesNothing) {
    CurrentUiDrawList();  // from now on every render phase builds it
    ASSERT_NO_FATAL_FAILURE(PlayOnAPlainRoad());
    const UiDrawList& list = CurrentUiDrawList();
    ASSERT_TRUE(std::any_of(list.items.begin(), list.items.end(),
                            [](const UiDrawItem& item) { return item.kind == UiItemKind::Text; }))
        << "the run's interface shows texts";
    ExpectSteadyPlay();
}

}  // namespace
}  // namespace wob
