/*
 * Runs two engines in turn in one process and checks that static state set under the first does
 * not reach the second. The first block sets a flag and a counter, creates the singletons, then
 * shuts down; the rest reads the same statics between the engines and under the second.
 */
#include <gtest/gtest.h>

#include "app/SoundControl.h"
#include "app/dressing/GameDebug.h"
#include "blob/pickups/BonusCoinElement.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/Profile.h"
#include "progress/shop/ShopItemView.h"
#include "run/controller/Gameplay.h"

namespace wob {
namespace {

// Two engines one after the other in one process (as the tests and the benchmark make them):
// whatever the first one's run set, the second starts from a first launch.
TEST(FreshEngine, TheNextEngineSeesNoneOfThePreviousRunsState) {
    PlayerPrefs::Use(nullptr);
    Log::Clear();
    {
        Engine first;
        first.CreateScene("Gameplay");
        GameDebug::ShowAtStart(true);
        BonusCoinElement::XCount = 5;
        GameObject::Create("Run")->AddComponent<Gameplay>();
        GameObject::Create("Sounds")->AddComponent<SoundControl>();
        GameObject::Create("Cell")->AddComponent<ShopItemView>();
        // These checks give the later ones their meaning: had the singletons never been set,
        // finding them null afterwards would prove nothing.
        ASSERT_NE(Gameplay::Instance(), nullptr);
        ASSERT_NE(SoundControl::Instance.Get(), nullptr);
        ASSERT_NE(ShopItemView::instance.Get(), nullptr);
        ASSERT_NE(Profile::Instance(), nullptr);
        // Called by hand, ahead of the destructor, so the shutting-down state can be seen while
        // the engine object still exists.
        first.Shutdown();
        ASSERT_TRUE(Profile::IsShuttingDown());
    }
    EXPECT_EQ(Gameplay::Instance(), nullptr) << "no engine, no run";

    Engine second;
    second.CreateScene("Gameplay");
    EXPECT_EQ(BonusCoinElement::XCount, 1);
    EXPECT_EQ(Gameplay::Instance(), nullptr);
    EXPECT_EQ(SoundControl::Instance.Get(), nullptr);
    EXPECT_EQ(ShopItemView::instance.Get(), nullptr);
    EXPECT_FALSE(GameObject::Create("Debug")->AddComponent<GameDebug>()->debug)
        << "the first engine's --debug is not the second's";
    EXPECT_FALSE(Profile::IsShuttingDown());
    EXPECT_NE(Profile::Instance(), nullptr) << "the profile comes back with the next engine";
    // The log was cleared once, at the top, so this covers both engines and the change between
    // them.
    EXPECT_FALSE(Log::Contains("already destroyed"));
}

}  // namespace
}  // namespace wob
