/*
 * Exercises the event bus: callbacks are registered under a GameEvent and called in the order they
 * were added when that event is posted. The tests pin what happens when the list changes in the
 * middle of a post, when a callback's owner is gone and when a scene load tidies the lists. Plain
 * listeners append their names to one shared list, so order and count are checked together, while
 * component listeners count their own updates and register as they are enabled and disabled. The
 * fixture brings up an engine for each test and clears the shared calls and the log before the bus
 * is used.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/EventManager.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"

namespace wob::test {
namespace {

// Outlives each test, so SetUp empties it; several tests also clear it between two posts to see
// the second one alone.
std::vector<std::string> calls;

// A listener that is not an engine object; what it does when called is set per test.
struct Listener {
    std::string name;
    std::function<void()> whenCalled;
    void Handle(GameEvent, Component*, const std::any&) {
        // Recorded before the hook runs, so the call shows up first even when the hook removes
        // this very callback or adds another.
        calls.push_back(name);
        if (whenCalled) whenCalled();
    }
    // Same owner and signature as Handle, so two callbacks can differ by handler alone.
    void Other(GameEvent, Component*, const std::any&) { calls.push_back(name + ".Other"); }
    // Builds a new OnEvent each time. Removing a listener with it therefore depends on callbacks
    // comparing by owner and handler, not on keeping the object that was added.
    OnEvent Callback() { return OnEvent(this, &Listener::Handle); }
};

void FreeHandler(GameEvent, Component*, const std::any&) { calls.push_back("free"); }

// A content root holding one empty scene, in place while it lives.
struct QuietSceneRoot {
    // The process id keeps test programs running at the same time out of each other's directory.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("wob-bus-" + std::to_string(::getpid()));
    // Initialised before the constructor's body changes the root, so it holds the one to put back.
    std::filesystem::path previous = Resources::Root();
    QuietSceneRoot() {
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "Quiet.json") << R"({"name": "Quiet", "objects": []})";
        Resources::SetRoot(dir);
    }
    ~QuietSceneRoot() {
        // The old root goes back first, so Resources is never left pointing at a deleted
        // directory.
        Resources::SetRoot(previous);
        std::filesystem::remove_all(dir);
    }
};

// Registers while enabled and unregisters while disabled, like the game's gem counters.
class CoinCounter : public Component {
    WOB_COMPONENT(CoinCounter)
public:
    void OnEnable() override { EventManager::Instance()->AddListener(GameEvent::OnCoinChange, Callback()); }
    void OnDisable() override {
        if (forgetful) return;
        // While the engine shuts down the bus can go before this component does, and Instance()
        // then returns null.
        if (EventManager* bus = EventManager::Instance()) bus->RemoveEvent(GameEvent::OnCoinChange, Callback());
    }
    void OnCoinChange(GameEvent, Component*, const std::any&) { ++updates; }
    OnEvent Callback() { return OnEvent(this, &CoinCounter::OnCoinChange); }
    int updates = 0;
    bool forgetful = false;  // leaves its callback behind
};

class Bus : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        Log::Clear();
        bus = EventManager::Instance();
        ASSERT_NE(bus, nullptr);
    }
    // Gives 0 for an event without a list as well as for an empty list, so a test that needs to
    // tell them apart also asks contains(). It uses find because operator[] on the map would
    // insert the missing key.
    size_t ListSize(GameEvent type) {
        auto it = bus->Listeners.find(type);
        return it == bus->Listeners.end() ? 0 : it->second->size();
    }

    // As a member it is already built when SetUp asks for the bus, and each test starts with a new
    // bus that has no listeners from the test before.
    Engine engine;
    EventManager* bus = nullptr;
    Listener a{"a", {}}, b{"b", {}}, c{"c", {}};
};

TEST_F(Bus, IsTheOnePersistentEventManager) {
    EXPECT_EQ(bus->gameObject().Name(), "EventManager (Singleton)");
    EXPECT_TRUE(bus->gameObject().GetScene()->IsPersistent());
    EXPECT_TRUE(bus->Listeners.empty());
}

TEST_F(Bus, PostCallsTheEventsCallbacksInOrderWithItsArguments) {
    GameObject* poster = GameObject::Create("Profile");
    Component* sender = &poster->transform();
    struct Seen {
        GameEvent type;
        Component* sender;
        int param;
    };
    std::vector<Seen> seen;
    struct Recorder {
        std::vector<Seen>* seen;
        void Handle(GameEvent t, Component* s, const std::any& p) {
            // The -1 stands for an empty payload. The cast throws if the payload holds anything
            // but an int, so the posts to this recorder must pass an int or nothing.
            seen->push_back({t, s, p.has_value() ? std::any_cast<int>(p) : -1});
        }
    } recorder{&seen};
    bus->AddListener(GameEvent::OnCoinChange, a.Callback());
    bus->AddListener(GameEvent::OnCoinChange, OnEvent(&recorder, &Recorder::Handle));
    bus->AddListener(GameEvent::OnCoinChange, OnEvent(&FreeHandler));
    // Registered under another event, so "b" missing from the calls shows that a post reaches only
    // its own event's list.
    bus->AddListener(GameEvent::OnPreviewCoin, b.Callback());

    bus->PostNotification(GameEvent::OnCoinChange, sender, 7);
    bus->PostNotification(GameEvent::OnCoinChange, sender);
    bus->PostNotification(GameEvent::OnLevelEnd, sender);  // no list: nothing
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "free", "a", "free"}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, GameEvent::OnCoinChange);
    EXPECT_EQ(seen[0].sender, sender);
    EXPECT_EQ(seen[0].param, 7);
    EXPECT_EQ(seen[1].param, -1) << "no payload arrives empty";
}

TEST_F(Bus, CallbacksAreEqualWhenOwnerAndHandlerMatch) {
    struct Case {
        OnEvent left, right;
        bool equal;
        const char* why;
    };
    const Case cases[] = {
        {a.Callback(), OnEvent(&a, &Listener::Handle), true, "built again the same way"},
        {a.Callback(), b.Callback(), false, "another owner"},
        {a.Callback(), OnEvent(&a, &Listener::Other), false, "another handler"},
        {OnEvent(&FreeHandler), OnEvent(&FreeHandler), true, "same plain function"},
        {OnEvent(), OnEvent(), true, "both empty"},
        {OnEvent(), a.Callback(), false, "empty and bound"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.left == c.right, c.equal) << c.why;
}

TEST_F(Bus, ACallbackAddedDuringAPostIsCalledInThatPost) {
    // The post must look at the list as it stands while walking it: with a copy taken at the
    // start, b would first be called by the next post.
    a.whenCalled = [&] { bus->AddListener(GameEvent::OnCoinChange, b.Callback()); };
    bus->AddListener(GameEvent::OnCoinChange, a.Callback());
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Bus, SelfRemovalDuringAPostSkipsTheCallbackThatMovesUp) {
    // The list starts as a, b, c. When a at index 0 removes itself, b moves to 0 and c to 1; the
    // post goes on at index 1, so it calls c and passes over b. The second post walks b, c from
    // the start and calls both.
    a.whenCalled = [&] { bus->RemoveEvent(GameEvent::OnCoinChange, a.Callback()); };
    for (Listener* l : {&a, &b, &c}) bus->AddListener(GameEvent::OnCoinChange, l->Callback());
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    calls.clear();
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "c"}));
}

TEST_F(Bus, DroppingTheWholeEventDuringAPostLetsThatPostFinish) {
    // The event's entry leaves the map while its list is still being walked, so the post has to
    // keep the list alive and unchanged until it ends. That is why b is still called, and the next
    // post finds no list at all.
    a.whenCalled = [&] { bus->RemoveEvent(GameEvent::OnCoinChange); };
    bus->AddListener(GameEvent::OnCoinChange, a.Callback());
    bus->AddListener(GameEvent::OnCoinChange, b.Callback());
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Bus, ACallbackAddedTwiceIsCalledTwiceAndOneRemoveLeavesOne) {
    bus->AddListener(GameEvent::OnCoinChange, a.Callback());
    bus->AddListener(GameEvent::OnCoinChange, b.Callback());
    bus->AddListener(GameEvent::OnCoinChange, a.Callback());
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
    calls.clear();
    // Adding does not look for duplicates, so each add needs a remove of its own. This one erases
    // only the first match, turning a, b, a into b, a.
    bus->RemoveEvent(GameEvent::OnCoinChange, a.Callback());
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"})) << "the first copy goes";
}

TEST_F(Bus, EmptiedListsAndEmptyCallbacksStayUntilASceneHasLoaded) {
    bus->AddListener(GameEvent::OnLevelStart, a.Callback());
    bus->RemoveEvent(GameEvent::OnLevelStart, a.Callback());
    bus->RemoveEvent(GameEvent::OnLevelStart, a.Callback());  // not there any more: nothing
    bus->RemoveEvent(GameEvent::OnLevelEnd, a.Callback());    // no list: nothing
    bus->RemoveEvent(GameEvent::OnLevelEnd);
    bus->AddListener(GameEvent::OnCoinChange, OnEvent());
    bus->AddListener(GameEvent::OnCoinChange, b.Callback());
    bus->AddListener(GameEvent::OnCoinChange, OnEvent());
    bus->AddListener(GameEvent::OnCoinChange, c.Callback());
    // Two different kinds of nothing: removing the last callback keeps the key with an empty list,
    // while removing from an event that was never added does not create a key.
    EXPECT_TRUE(bus->Listeners.contains(GameEvent::OnLevelStart));
    EXPECT_EQ(ListSize(GameEvent::OnLevelStart), 0u);
    EXPECT_FALSE(bus->Listeners.contains(GameEvent::OnLevelEnd));

    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "c"})) << "empty callbacks are skipped";

    // Finishing a scene load is what tidies the bus.
    QuietSceneRoot root;
    SceneManager::LoadScene("Quiet", LoadSceneMode::Additive);
    EXPECT_TRUE(bus->Listeners.contains(GameEvent::OnLevelStart)) << "a load is carried out at the frame's end";
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(bus->Listeners.contains(GameEvent::OnLevelStart));
    // The four entries empty, b, empty, c have shrunk to b, c, so tidying keeps the order of the
    // callbacks that remain.
    ASSERT_EQ(ListSize(GameEvent::OnCoinChange), 2u);
    EXPECT_EQ((*bus->Listeners[GameEvent::OnCoinChange])[0], b.Callback());
    EXPECT_EQ((*bus->Listeners[GameEvent::OnCoinChange])[1], c.Callback());
}

TEST_F(Bus, RemovingAWholeEventDropsEveryListenerOfIt) {
    GameObject* home = GameObject::Create("Home");
    auto* homeCounter = home->AddComponent<CoinCounter>();
    auto* gemCounter = GameObject::Create("GlobalCoin")->AddComponent<CoinCounter>();
    // A control on a different event, which the removal below must leave alone.
    bus->AddListener(GameEvent::OnPreviewCoin, a.Callback());

    // The profile panel unregisters by event, taking the still-enabled counters with it.
    bus->RemoveEvent(GameEvent::OnCoinChange);
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    bus->PostNotification(GameEvent::OnPreviewCoin, nullptr);
    EXPECT_EQ(homeCounter->updates + gemCounter->updates, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));

    // Only a disable and enable brings a counter back.
    home->SetActive(false);
    // Disabling first tried to remove a callback from an event that no longer had a list, which
    // does nothing; enabling then registers it again. The other counter is never toggled, so it
    // stays enabled but unregistered.
    home->SetActive(true);
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    EXPECT_EQ(homeCounter->updates, 1);
    EXPECT_EQ(gemCounter->updates, 0);
}

TEST_F(Bus, ListenersComeAndGoWithEnableAndSurviveShutdown) {
    GameObject* go = GameObject::Create("Counter");
    auto* counter = go->AddComponent<CoinCounter>();
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    go->SetActive(false);
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);
    // Only the first post counts, as the second came while the object was inactive.
    EXPECT_EQ(counter->updates, 1);
    go->SetActive(true);
    engine.Shutdown();  // the counter's disable step finds no bus and skips
    // This warning is the trace of OnDisable asking for the bus after it had gone and getting null
    // back.
    EXPECT_TRUE(Log::Contains("[Singleton] Instance 'EventManager' already destroyed. Returning null.",
                              LogLevel::Warning));
}

TEST_F(Bus, ACallbackWhoseOwnerIsGoneIsNeverCalled) {
    GameObject* go = GameObject::Create("Forgetful");
    auto* counter = go->AddComponent<CoinCounter>();
    counter->forgetful = true;
    // Taken while the counter is alive, so the callback can be questioned after its owner has been
    // freed without going through the counter pointer.
    OnEvent left = counter->Callback();
    Object::Destroy(go);
    // Destroy only marks the object; the frame carries it out. The forgetful flag makes OnDisable
    // return early, so the callback is still listed afterwards.
    engine.Frame(1 / 60.f);
    ASSERT_EQ(ListSize(GameEvent::OnCoinChange), 1u);
    EXPECT_FALSE(left.Callable());
    bus->PostNotification(GameEvent::OnCoinChange, nullptr);  // must not reach the freed counter
    bus->RemoveRedundancies();
    EXPECT_EQ(ListSize(GameEvent::OnCoinChange), 1u) << "not empty, so it stays until removed";
}

}  // namespace
}  // namespace wob::test
