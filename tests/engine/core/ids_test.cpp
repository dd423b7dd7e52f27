// The ids registries hand out: each kind its own type, so an id of one kind cannot be handed to
// the remover of another, and a stale id (already removed) removes nothing else of its kind.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/device/DebugUi.h"
#include "engine/scenes/SceneManager.h"
#include "engine/ui/UiEvent.h"

namespace wob::test {
namespace {

// With plain ints every one of these compiled.
static_assert(std::is_invocable_v<decltype(&Engine::RemoveHook), Engine&, HookId>);
static_assert(!std::is_invocable_v<decltype(&Engine::RemoveHook), Engine&, DrawerId>);
static_assert(!std::is_invocable_v<decltype(&Engine::RemoveHook), Engine&, int>);
static_assert(!std::is_invocable_v<decltype(&DebugUi::RemoveDrawer), DebugUi&, HookId>);
static_assert(!std::is_invocable_v<decltype(&UiEvent<>::RemoveListener), UiEvent<>&, SceneListenerId>);
static_assert(!std::is_invocable_v<decltype(&SceneManager::RemoveSceneLoadedListener), UiListenerId>);
static_assert(!std::is_invocable_v<decltype(&SdlBackend::RemoveHandler), SdlBackend&, HookId>);

class Owner : public Component {
    WOB_COMPONENT(Owner)
};
WOB_REGISTER(Owner);

// For each registry: two entries; the first is removed, then removed again and the empty id is
// removed too. The second entry keeps running, and a later entry gets an id of its own.
TEST(RegistryIds, AStaleIdRemovesNothingElse) {
    Engine engine;
    std::vector<std::string> ran;

    const HookId firstHook = engine.AddHook(FramePhase::AfterFrame, [&] { ran.push_back("hook 1"); });
    const HookId secondHook = engine.AddHook(FramePhase::AfterFrame, [&] { ran.push_back("hook 2"); });
    DebugUi& debug = engine.Service<DebugUi>();
    Owner* owner = GameObject::Create("owner")->AddComponent<Owner>();
    const DrawerId firstDrawer = debug.AddDrawer(*owner, [&] { ran.push_back("drawer 1"); });
    const DrawerId secondDrawer = debug.AddDrawer(*owner, [&] { ran.push_back("drawer 2"); });
    UiEvent<> click;
    const UiListenerId firstListener = click.AddListener([&] { ran.push_back("listener 1"); });
    const UiListenerId secondListener = click.AddListener([&] { ran.push_back("listener 2"); });
    EXPECT_EQ(firstHook.Value(), firstDrawer.Value()) << "each registry counts on its own";
    EXPECT_NE(firstHook, secondHook);
    EXPECT_NE(firstDrawer, secondDrawer);
    EXPECT_NE(firstListener, secondListener);

    for (int round = 0; round < 2; ++round) {  // the second round removes stale ids
        engine.RemoveHook(firstHook);
        engine.RemoveHook(HookId{});
        debug.RemoveDrawer(firstDrawer);
        debug.RemoveDrawer(DrawerId{});
        click.RemoveListener(firstListener);
        click.RemoveListener(UiListenerId{});
        ran.clear();
        engine.Frame(1 / 60.f);
        click.Invoke();
        EXPECT_EQ(ran, (std::vector<std::string>{"drawer 2", "hook 2", "listener 2"})) << "round " << round;
    }

    const HookId laterHook = engine.AddHook(FramePhase::AfterFrame, [] {});
    EXPECT_NE(laterHook, firstHook) << "ids are not reused, so a stale one never names a newcomer";
    EXPECT_NE(click.AddListener([] {}), firstListener);
    EXPECT_FALSE(HookId{}) << "the empty id is none";
    EXPECT_TRUE(laterHook);
}

}  // namespace
}  // namespace wob::test
