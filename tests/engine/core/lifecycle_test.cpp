#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace wob::test {
namespace {

std::vector<std::string> Only(const std::string& name) {
    const std::string step = ":" + name;
    std::vector<std::string> out;
    for (auto& e : Recorder::Journal())
        if (e.size() >= step.size() && e.compare(e.size() - step.size(), step.size(), step) == 0) out.push_back(e);
    return out;
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Recorder::Journal().clear(); }
    Engine engine;
};

TEST_F(Lifecycle, AwakeAndEnableBeforeAddReturnsThenStartBeforeFirstUpdate) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    EXPECT_FALSE(r->HasStarted());
    engine.Frame(0.02f);
    // One fixed step comes before Start, so the new component has no FixedUpdate this frame.
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
    Recorder::Journal().clear();
    engine.Frame(0.02f);
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"r:FixedUpdate", "r:Update", "r:LateUpdate"}));
}

TEST_F(Lifecycle, InitRunsOnTheNewComponentBeforeItWakes) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>([](Recorder& made) {
        EXPECT_FALSE(made.HasAwoken());
        Recorder::Journal().push_back("init");
        made.tag = "set";
    });
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"init", "set:Awake", "set:OnEnable"}));
    EXPECT_EQ(&r->gameObject(), go) << "init sees the component on its object";

    // On an inactive object init still runs at once; waking waits for the activation.
    Recorder::Journal().clear();
    GameObject* asleep = GameObject::Create("b");
    asleep->SetActive(false);
    asleep->AddComponent<Recorder>([](Recorder& made) { made.tag = "late"; });
    EXPECT_TRUE(Recorder::Journal().empty());
    asleep->SetActive(true);
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(Recorder::Journal().empty());
    go->SetActive(true);
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Only("Awake").size(), 1u);
    EXPECT_EQ(Only("OnEnable").size(), 2u);
    EXPECT_EQ(Only("OnDisable").size(), 1u);
}

TEST_F(Lifecycle, DisableChildrenFirstDestroyParentsFirstAtEndOfFrame) {
    GameObject* parent = GameObject::Create("p");
    parent->AddComponent<Recorder>()->tag = "p";
    GameObject* child = GameObject::Create("c", &parent->transform());
    child->AddComponent<Recorder>()->tag = "c";
    engine.Frame(1 / 60.f);
    Recorder::Journal().clear();

    Ref<GameObject> childRef(child);
    Object::Destroy(parent);
    EXPECT_TRUE(childRef);  // still there until the end of the frame
    EXPECT_TRUE(parent->IsDestroyed() && child->IsDestroyed());
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(childRef);
    // Marked objects get no more updates in the frame they were destroyed.
    EXPECT_TRUE(Only("Update").empty());
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"c:OnDisable", "p:OnDisable", "p:OnDestroy", "c:OnDestroy"}));
}

// Once armed, creates a new object with a recorder from its Update and destroys another.
class Spawner : public Component {
    WOB_COMPONENT(Spawner)
public:
    Ref<GameObject> victim;
    bool armed = false;
    void Update() override {
        if (!armed) return;
        armed = false;
        GameObject::Create("late")->AddComponent<Recorder>()->tag = "late";
        Object::Destroy(victim.Get());
        Recorder::Journal().push_back("spawned");
    }
};

TEST_F(Lifecycle, ObjectsMadeAndDestroyedDuringAFrame) {
    // The spawner updates before the victim (creation order), so the victim is marked before
    // its turn and gets no Update or LateUpdate in that frame.
    GameObject* s = GameObject::Create("s");
    auto* spawner = s->AddComponent<Spawner>();
    GameObject* victim = GameObject::Create("v");
    victim->AddComponent<Recorder>()->tag = "v";
    spawner->victim = victim;
    engine.Frame(0.005f);  // short frames: no fixed step in this test
    Recorder::Journal().clear();
    spawner->armed = true;
    engine.Frame(0.005f);
    // The new recorder wakes inside AddComponent, before its tag is set.
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"r:Awake", "r:OnEnable", "spawned", "v:OnDisable",
                                                             "v:OnDestroy"}));
    Recorder::Journal().clear();
    engine.Frame(0.005f);
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"late:Start", "late:Update", "late:LateUpdate"}));
}

TEST_F(Lifecycle, DelayedDestroyWaitsGameTime) {
    GameObject* go = GameObject::Create("d");
    Ref<GameObject> ref(go);
    Object::Destroy(go, 0.5f);
    engine.RunFrames(20, 0.02f);  // 0.4 s
    EXPECT_TRUE(ref);
    engine.time.timeScale = 0;
    engine.RunFrames(20, 0.02f);
    EXPECT_TRUE(ref);
    engine.time.timeScale = 1;
    engine.RunFrames(6, 0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, QuitReachesDisabledComponentsThenTearsDown) {
    GameObject* go = GameObject::Create("q");
    auto* r = go->AddComponent<Recorder>();
    engine.Frame(1 / 60.f);
    r->SetEnabled(false);
    Recorder::Journal().clear();
    engine.Shutdown();
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"r:OnApplicationQuit", "r:OnDestroy"}));
}

TEST_F(Lifecycle, PauseNoticeAtEndOfFrame) {
    GameObject::Create("p")->AddComponent<Recorder>();
    engine.Frame(1 / 60.f);
    Recorder::Journal().clear();
    engine.NotifyPause(true);
    EXPECT_TRUE(Recorder::Journal().empty());
    engine.Frame(1 / 60.f);
    EXPECT_EQ(Recorder::Journal().back(), "r:Pause");
}

// Throws from Update; the frame must go on for everyone else.
class Thrower : public Component {
    WOB_COMPONENT(Thrower)
public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(Lifecycle, AnExceptionInOneUpdateIsLoggedAndTheFrameGoesOn) {
    GameObject::Create("t")->AddComponent<Thrower>();
    GameObject::Create("r")->AddComponent<Recorder>();
    Log::Clear();
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(Log::Contains("Thrower on t.Update: boom", LogLevel::Error));
    EXPECT_EQ(Only("Update").size(), 1u);
}

TEST_F(Lifecycle, FindObjectOfTypeSkipsInactive) {
    GameObject* a = GameObject::Create("a");
    a->AddComponent<Recorder>()->tag = "a";
    GameObject* b = GameObject::Create("b");
    b->AddComponent<Recorder>()->tag = "b";
    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Recorder>()->tag, "b");
    EXPECT_EQ(FindObjectOfType<Recorder>(true)->tag, "a");
    EXPECT_EQ(GameObject::Find("a"), nullptr);
    EXPECT_EQ(GameObject::Find("b"), b);
}

// The frame only visits a component in the steps its type has code for; a step kept private, or
// declared by a base between the type and Component, counts as the type's own.
class StepsBase : public Component {
public:
    void LateUpdate() override { Recorder::Journal().push_back("base:LateUpdate"); }
};
class OnlyUpdate final : public Component {
    WOB_COMPONENT(OnlyUpdate)
private:
    void Update() override { Recorder::Journal().push_back("only:Update"); }
};
class LateFromBase final : public StepsBase {
    WOB_COMPONENT(LateFromBase)
public:
    void FixedUpdate() override { Recorder::Journal().push_back("late:FixedUpdate"); }
};
class NoSteps final : public Component {
    WOB_COMPONENT(NoSteps)
};

TEST_F(Lifecycle, EachStepVisitsTheTypesThatHaveItInUpdateOrder) {
    EXPECT_EQ(NoSteps().FrameSteps(), 0u);
    EXPECT_EQ(OnlyUpdate().FrameSteps(), Component::FRAME_STEP_UPDATE);
    EXPECT_EQ(LateFromBase().FrameSteps(), Component::FRAME_STEP_FIXED_UPDATE | Component::FRAME_STEP_LATE_UPDATE);

    GameObject* go = GameObject::Create("a");
    go->AddComponent<NoSteps>();
    go->AddComponent<LateFromBase>();
    go->AddComponent<OnlyUpdate>();
    go->AddComponent<Recorder>();
    engine.Frame(0.02f);
    Recorder::Journal().clear();
    engine.Frame(0.02f);
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"late:FixedUpdate", "r:FixedUpdate", "only:Update",
                                                            "r:Update", "base:LateUpdate", "r:LateUpdate"}));

    // A destroyed one leaves its lists; the others keep their order after the lists are rebuilt.
    Object::Destroy(go->GetComponent<LateFromBase>());
    engine.Frame(0.02f);
    Recorder::Journal().clear();
    go->AddComponent<LateFromBase>();
    engine.Frame(0.02f);
    Recorder::Journal().clear();
    engine.Frame(0.02f);
    EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"r:FixedUpdate", "late:FixedUpdate", "only:Update",
                                                            "r:Update", "r:LateUpdate", "base:LateUpdate"}));
}

// Updates once a frame with a note, and does what it is told to on the frame it is told to.
class Scripted final : public Component {
    WOB_COMPONENT(Scripted)
public:
    std::string tag;
    std::function<void()> act;
    void Update() override {
        Recorder::Journal().push_back(tag + ":Update");
        if (act) std::exchange(act, nullptr)();
    }
};

// Only running components are listed for each step, but a pass still finds one switched on
// during it if its turn is still to come (and only once), whether it was listed all along, left
// its list, or goes in before the one running; one switched off before its turn is passed over.
TEST(LifecycleSteps, AComponentSwitchedOnOrOffDuringAPassRunsAsItsTurnFindsIt) {
    struct Case {
        const char* what;
        std::vector<std::string> off;  // switched off (after they started) frames before
        std::vector<std::string> inactive;  // their objects switched off then
        std::string actor;            // whose Update acts
        std::function<void(std::map<std::string, Scripted*>&)> act;
        std::vector<std::string> pass;  // the pass that acts
        std::vector<std::string> next;  // and the one after
    };
    auto on = [](const char* t) { return [t](std::map<std::string, Scripted*>& m) { m[t]->SetEnabled(true); }; };
    const std::vector<Case> cases = {
        {"later one on", {"c"}, {}, "a", on("c"), {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"earlier one on", {"a"}, {}, "c", on("a"), {"b", "c", "d"}, {"a", "b", "c", "d"}},
        {"an earlier one on, then a later one", {"a", "d"}, {}, "b",
         [](auto& m) {
             m["a"]->SetEnabled(true);
             m["d"]->SetEnabled(true);
         },
         {"b", "c", "d"}, {"a", "b", "c", "d"}},
        {"off and on again before its turn", {}, {}, "a",
         [](auto& m) {
             m["c"]->SetEnabled(false);
             m["c"]->SetEnabled(true);
         },
         {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
        {"later one off", {}, {}, "a", [](auto& m) { m["c"]->SetEnabled(false); }, {"a", "b", "d"}, {"a", "b", "d"}},
        {"later object switched on", {}, {"d"}, "a", [](auto& m) { m["d"]->gameObject().SetActive(true); },
         {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine fresh;
        std::map<std::string, Scripted*> by;
        for (const char* t : {"a", "b", "c", "d"}) {
            Scripted* s = GameObject::Create(t)->AddComponent<Scripted>();
            s->tag = t;
            by[t] = s;
        }
        fresh.Frame(0.02f);  // every one has started
        for (const std::string& t : c.off) by[t]->SetEnabled(false);
        for (const std::string& t : c.inactive) by[t]->gameObject().SetActive(false);
        fresh.Frame(0.02f);  // and the lists were tidied
        fresh.Frame(0.02f);
        by[c.actor]->act = [&] { c.act(by); };
        Recorder::Journal().clear();
        fresh.Frame(0.02f);
        std::vector<std::string> expected;
        for (const std::string& t : c.pass) expected.push_back(t + ":Update");
        EXPECT_EQ(Recorder::Journal(), expected) << "the pass that switched it";
        Recorder::Journal().clear();
        fresh.Frame(0.02f);
        expected.clear();
        for (const std::string& t : c.next) expected.push_back(t + ":Update");
        EXPECT_EQ(Recorder::Journal(), expected) << "the next pass";
    }
}

// Destroyed components leave empty slots that close up only now and then: the others keep
// running once a frame in their order, and one added later still runs last.
TEST(LifecycleSteps, DestroyingSomeLeavesTheOthersInTheirOrderAcrossTheListsClosingUp) {
    Engine engine;
    std::vector<Scripted*> updaters;
    for (int i = 0; i < 48; ++i) {
        GameObject* go = GameObject::Create("o" + std::to_string(i));
        if (i % 4 == 0) {
            Scripted* s = go->AddComponent<Scripted>();
            s->tag = std::to_string(i);
            updaters.push_back(s);
        } else {
            go->AddComponent<NoSteps>();
        }
    }
    engine.Frame(0.02f);
    std::vector<std::string> alive;
    for (Scripted* s : updaters) alive.push_back(s->tag);
    // A few at a time (fewer than an eighth of everything), then more than an eighth at once.
    for (const std::vector<size_t>& gone : std::vector<std::vector<size_t>>{{1}, {3, 4}, {0, 6, 7, 8, 9, 10}}) {
        for (size_t k : gone) {
            Object::Destroy(&updaters[k]->gameObject());
            alive.erase(std::find(alive.begin(), alive.end(), updaters[k]->tag));
        }
        engine.Frame(0.02f);
        GameObject* late = GameObject::Create("late");
        Scripted* added = late->AddComponent<Scripted>();
        added->tag = "late" + std::to_string(gone.size());
        engine.Frame(0.02f);  // it starts
        Recorder::Journal().clear();
        engine.Frame(0.02f);
        std::vector<std::string> expected;
        for (const std::string& t : alive) expected.push_back(t + ":Update");
        expected.push_back(added->tag + ":Update");
        EXPECT_EQ(Recorder::Journal(), expected);
        Object::Destroy(late);
        engine.Frame(0.02f);
    }
}

TEST_F(Lifecycle, AHookRemovedDuringItsPhaseDoesNotRunAndOneAddedWaitsForTheNextPass) {
    std::vector<std::string> ran;
    HookId second, added;
    const HookId first = engine.AddHook(FramePhase::AfterFrame, [&] {
        ran.push_back("first");
        engine.RemoveHook(second);
        if (!added) added = engine.AddHook(FramePhase::AfterFrame, [&] { ran.push_back("added"); });
    });
    second = engine.AddHook(FramePhase::AfterFrame, [&] { ran.push_back("second"); });
    const HookId self = engine.AddHook(FramePhase::AfterFrame, [&] {
        ran.push_back("self");
        engine.RemoveHook(first);
    });
    engine.Frame(0.02f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "self"}));
    ran.clear();
    engine.Frame(0.02f);
    EXPECT_EQ(ran, (std::vector<std::string>{"self", "added"}));
    engine.RemoveHook(self);
    engine.RemoveHook(added);
    ran.clear();
    engine.Frame(0.02f);
    EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace wob::test
