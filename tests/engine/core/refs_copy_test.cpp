/*
 * Checks what happens to references, ids and field values when object trees are destroyed,
 * unloaded, copied, or written to JSON and loaded again. Components pass their fields through
 * Serialize, and the tests compare a copy's or a loaded tree's values with the source's, expecting
 * references inside the tree to move to the new objects and those outside to stay. Wake and sleep
 * order is read from the Recorder journal, which is shared by the whole program, so tests clear it
 * just before the step they measure. Destroy takes effect at the end of a frame, which is why
 * engine.Frame is called before looking for what has gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"

namespace wob::test {
namespace {

// Each test gets an Engine of its own, built with the fixture before SetUp runs. The journal is
// static and outlives it, so it has to be emptied here or a test would read the entries of the one
// before.
class RefsAndCopies : public ::testing::Test {
protected:
    void SetUp() override { Recorder::Journal().clear(); }
    Engine engine;
};

TEST_F(RefsAndCopies, ReferencesEmptyOnDestroyAndOnSceneTeardown) {
    GameObject* go = GameObject::Create("x");
    Ref<GameObject> obj(go);
    Ref<Recorder> comp(go->AddComponent<Recorder>());
    Ref<Transform> tr(&go->transform());
    Object::Destroy(go);
    engine.Frame(1 / 60.f);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(comp);
    EXPECT_FALSE(tr);
    EXPECT_TRUE(obj.IsMissing());

    Scene* s = engine.CreateScene("Level");
    // The creation scene is set around this one object only, so that "in" belongs to the scene
    // about to be unloaded and "kept" does not.
    engine.SetCreationScene(s);
    Ref<GameObject> inScene(GameObject::Create("in"));
    engine.SetCreationScene(nullptr);
    Ref<GameObject> kept(GameObject::Create("kept"));
    Object::DontDestroyOnLoad(kept.Get());
    engine.UnloadScene(s);
    EXPECT_FALSE(inScene);
    EXPECT_TRUE(kept);
}

TEST_F(RefsAndCopies, InstantiateRemapsInsideAndKeepsOutside) {
    GameObject* outside = GameObject::Create("outside");
    GameObject* root = GameObject::Create("root");
    root->transform().SetLocalPosition({1, 2, 3});
    GameObject* child = GameObject::Create("child", &root->transform());
    auto* rc = root->AddComponent<Recorder>();
    auto* cc = child->AddComponent<Recorder>();
    rc->other = child;       // inside the tree
    rc->peer = cc;           // inside, a component
    cc->other = outside;     // outside the tree
    cc->numbers = {1.5f, 2.5f};
    cc->SetEnabled(false);
    // Switched off only after both Recorders were added, so the two originals have already woken.
    // The copy takes over the inactive state and wakes its root's Recorder alone, which makes the
    // three Awake entries counted at the end.
    child->SetActive(false);

    GameObject* parent = GameObject::Create("parent");
    // The parent stands away from the origin to tell local from world values: the copy keeps its
    // local (1, 2, 3), so its world position becomes (10 + 1, 2, 3).
    parent->transform().SetPosition({10, 0, 0});
    GameObject* copy = Instantiate(*root, &parent->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "root (Clone)");
    EXPECT_EQ(copy->transform().LocalPosition(), Vector3(1, 2, 3));  // local values kept under the new parent
    EXPECT_EQ(copy->transform().Position(), Vector3(11, 2, 3));
    auto* copyRc = copy->GetComponent<Recorder>();
    GameObject* copyChild = &copy->transform().GetChild(0)->gameObject();
    auto* copyCc = copyChild->GetComponent<Recorder>();
    EXPECT_EQ(copyRc->other.Get(), copyChild);
    EXPECT_EQ(copyRc->peer.Get(), copyCc);
    EXPECT_EQ(copyCc->other.Get(), outside);
    EXPECT_EQ(copyCc->numbers, (std::vector<float>{1.5f, 2.5f}));
    EXPECT_FALSE(copyCc->Enabled());
    EXPECT_FALSE(copyChild->ActiveSelf());
    // Only the active part of the copy woke up.
    EXPECT_EQ(std::count(Recorder::Journal().begin(), Recorder::Journal().end(), "r:Awake"), 3);
}

// A level-sized tree: every reference inside lands on its own copy, whichever way it points.
TEST_F(RefsAndCopies, AWideDeepCopyRemapsEveryInsideReference) {
    GameObject* outside = GameObject::Create("outside");
    GameObject* root = GameObject::Create("root");
    std::vector<GameObject*> rows;
    std::vector<Recorder*> marks;
    for (int i = 0; i < 600; ++i) {
        rows.push_back(GameObject::Create("row" + std::to_string(i), &root->transform()));
        GameObject* leaf = GameObject::Create("leaf", &rows.back()->transform());
        marks.push_back(leaf->AddComponent<Recorder>());
    }
    // References are set in a second pass because they may point at rows further on, which must
    // exist first.
    for (size_t i = 0; i < marks.size(); ++i) {
        // 31 shares no factor with 600, so no two marks pick the same row. Mark 1 points forward
        // to row 31, mark 20 to its own row (620 % 600 = 20) and mark 599 back to row 569 (18569 %
        // 600). Every seventh mark points outside and must still do so in the copy.
        marks[i]->other = i % 7 == 0 ? outside : rows[(i * 31) % rows.size()];  // backwards and forwards
        // The peers form a ring: each points to the next mark and the last one, 599, back to mark
        // 0.
        marks[i]->peer = marks[(i + 1) % marks.size()];
    }
    GameObject* copy = Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->transform().ChildCount(), 600);
    // Row i of the copy is looked up as child i, so the checks below also need the copy to keep
    // the order of the children.
    auto rowCopy = [&](size_t i) { return &copy->transform().GetChild(static_cast<int>(i))->gameObject(); };
    auto markCopy = [&](size_t i) { return rowCopy(i)->transform().GetChild(0)->gameObject().GetComponent<Recorder>(); };
    for (size_t i = 0; i < marks.size(); ++i) {
        Recorder* m = markCopy(i);
        ASSERT_NE(m, nullptr) << i;
        EXPECT_EQ(m->other.Get(), i % 7 == 0 ? outside : rowCopy((i * 31) % rows.size())) << i;
        EXPECT_EQ(m->peer.Get(), markCopy((i + 1) % marks.size())) << i;
    }
}

// Has no content, since the tests compare pictures by pointer: a copy must share the same asset,
// not hold an equal one.
struct Picture final : Asset {};
enum class Tint { Red, Green, Blue };

// Lists a copy hands over whole, and values its source makes only for the copy's sake.
class Holder final : public Component {
    WOB_COMPONENT(Holder)
public:
    std::vector<std::shared_ptr<Picture>> pictures;
    std::shared_ptr<Picture> cover;
    std::vector<int> counts;
    std::vector<bool> flags;
    std::vector<Tint> tints;
    std::vector<std::string> names;
    std::vector<Vector3> points;
    int total = 0;  // kept as a made-up list of its digits and a made-up label
    std::string label() const { return "total " + std::to_string(total); }
    // The same function hands values over and takes them in. The order of the fields and the types
    // passed must therefore be the same both ways; only the rebuilding of total depends on
    // IsReading.
    void Serialize(Archive& ar) override {
        ar.Field("pictures", pictures);
        ar.Field("cover", cover);
        ar.Field("counts", counts);
        ar.Field("flags", flags);
        ar.Field("tints", tints);
        ar.Field("names", names);
        ar.Field("points", points);
        // Made afresh on each call and gone when it returns, so a copy cannot rely on the address
        // of this list or of the text below. A total of 40213 gives {4, 0, 2, 1, 3}; a total of 0
        // gives an empty list, which reads back as 0.
        std::vector<int> digits;
        for (int t = total; t > 0; t /= 10) digits.insert(digits.begin(), t % 10);
        ar.Field("digits", digits);
        std::string text = label() + " and a tail long enough to leave the string's own room";
        ar.Field("text", text);
        if (ar.IsReading()) {
            // Rebuilt digit by digit: 4, 40, 402, 4021, 40213. This must come before the text is
            // compared, because label() is made from total. A text that does not match turns total
            // into -1, so a test that checks total alone notices damage to either value.
            total = 0;
            for (int d : digits) total = total * 10 + d;
            if (text != label() + " and a tail long enough to leave the string's own room") total = -1;
        }
    }
};

TEST_F(RefsAndCopies, ACopyHasEveryListAndEveryValueItsSourceHandsOver) {
    auto a = std::make_shared<Picture>(), b = std::make_shared<Picture>();
    GameObject* root = GameObject::Create("root");
    auto* h = root->AddComponent<Holder>();
    // The list holds a null and the same picture twice, so empty entries and repeats must come
    // through in their places.
    h->pictures = {a, nullptr, b, a};
    h->cover = b;
    h->counts = {3, -1, 7};
    // A vector<bool> packs its elements into bits and has no plain array of bool behind it, so it
    // cannot be handed over the way the list of ints can.
    h->flags = {true, false, true};
    h->tints = {Tint::Blue, Tint::Red};
    h->names = {"", "a name past the short string room of the library"};
    h->points = {{1, 2, 3}, {-4, 5.5f, 0}};
    h->total = 40213;
    // The second round copies the same source again, which would show if the first had moved the
    // lists out of it. Both copies stay alive, so the use count of a is 5 after the first round
    // and 7 after the second.
    for (int round = 0; round < 2; ++round) {
        GameObject* copy = Instantiate(*root);
        auto* c = copy->GetComponent<Holder>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->pictures, h->pictures);
        EXPECT_EQ(c->cover, b);
        EXPECT_EQ(c->counts, h->counts);
        EXPECT_EQ(c->flags, h->flags);
        EXPECT_EQ(c->tints, h->tints);
        EXPECT_EQ(c->names, h->names);
        EXPECT_EQ(c->points, h->points);
        EXPECT_EQ(c->total, 40213);
        // The source keeps its own.
        EXPECT_EQ(h->pictures.size(), 4u);
        EXPECT_EQ(h->names[1], "a name past the short string room of the library");
        EXPECT_EQ(a.use_count(), 3 + 2 * (round + 1)) << "this test's, the source's two and each copy's two; none left on the tape";
    }
}

// Unloads the scene `doomed` as it wakes or goes to sleep (what a scene switch started from
// inside a step does): everything in it goes at once, the rest of the waking list included.
// Then it makes a few objects of its own, which may well take the memory of those that went.
class UnloadsScene final : public Component {
    WOB_COMPONENT(UnloadsScene)
public:
    // Kept outside the component because the test names the scene before anything wakes, and the
    // copy that will unload it is made by Instantiate, not by hand.
    static Scene*& Doomed() {
        static Scene* scene = nullptr;
        return scene;
    }
    bool onSleep = false;
    void Serialize(Archive& ar) override { ar.Field("onSleep", onSleep); }
    void Awake() override {
        if (!onSleep) Unload("unload on wake");
    }
    void OnDisable() override {
        if (onSleep) Unload("unload on sleep");
    }

private:
    // Static because the component lives in the scene it unloads and goes with it: nothing after
    // UnloadScene may touch a member.
    static void Unload(const char* note) {
        Recorder::Journal().push_back(note);
        if (Scene* s = Doomed()) {
            // Cleared before the unload, which itself puts components to sleep. A call that comes
            // back here meanwhile finds no scene and cannot unload it a second time.
            Doomed() = nullptr;
            Engine::Current().UnloadScene(s);
            // The tag is set by the function given to AddComponent, which runs before Awake; set
            // afterwards, it would come too late for the "new:Awake" the test expects. The test
            // has reset the creation scene by now, so these objects do not land in the scene that
            // just went.
            for (int i = 0; i < 8; ++i) GameObject::Create("new")->AddComponent<Recorder>([](Recorder& r) { r.tag = "new"; });
        }
    }
};

TEST_F(RefsAndCopies, ASceneUnloadedWhileItsObjectsWakeOrSleepEndsTheirTurnsThere) {
    for (const bool onSleep : {false, true}) {
        SCOPED_TRACE(onSleep ? "while going to sleep" : "while waking");
        GameObject* pattern = GameObject::Create("pattern");
        // Inactive while it is built, so neither the pattern nor the copy made from it wakes
        // early. Otherwise the UnloadsScene in the pattern itself would fire.
        pattern->SetActive(false);
        for (const char* tag : {"a", "b", "c"}) {
            GameObject* row = GameObject::Create(tag, &pattern->transform());
            row->AddComponent<Recorder>()->tag = tag;
            // Added after the row's Recorder, and components of one object take their turns in
            // that order. So "b:OnEnable" or "b:OnDisable" comes before the note of the unload.
            if (std::string(tag) == "b") row->AddComponent<UnloadsScene>()->onSleep = onSleep;
            GameObject::Create(std::string(tag) + "-leaf", &row->transform())->AddComponent<Recorder>()->tag =
                std::string(tag) + "'";
        }
        Scene* level = engine.CreateScene("Level");
        UnloadsScene::Doomed() = level;
        // Only the copy is made in the doomed scene. The pattern stays outside it and is still
        // there to be destroyed at the end of the round.
        engine.SetCreationScene(level);
        GameObject* copy = Instantiate(*pattern);
        engine.SetCreationScene(nullptr);
        Recorder::Journal().clear();
        // The raw pointer may not be used once the scene is gone, so a reference tells whether the
        // copy survived.
        Ref<GameObject> alive(copy);
        // Waking goes from parent to child and row to row, sleeping goes through the objects
        // backwards. Row b is thus met midway both times: on waking, a and a' are awake while b'
        // and row c still wait; on sleeping, row c, b' and b are done while a' and a are still
        // awake.
        copy->SetActive(true);
        if (onSleep) {
            ASSERT_TRUE(alive);
            Recorder::Journal().clear();
            copy->SetActive(false);
        }
        EXPECT_FALSE(alive);
        // The unload tears down what is awake or not yet asleep, once; what it took never wakes
        // (c) or goes to sleep a second time (a).
        std::vector<std::string> expected =
            onSleep ? std::vector<std::string>{"c':OnDisable", "c:OnDisable", "b':OnDisable", "b:OnDisable",
                                               "unload on sleep", "a':OnDisable", "a:OnDisable", "a:OnDestroy",
                                               "a':OnDestroy", "b:OnDestroy", "b':OnDestroy", "c:OnDestroy",
                                               "c':OnDestroy"}
                    : std::vector<std::string>{"a:Awake", "a:OnEnable", "a':Awake", "a':OnEnable", "b:Awake",
                                               "b:OnEnable", "unload on wake", "b:OnDisable", "a':OnDisable",
                                               "a:OnDisable", "a:OnDestroy", "a':OnDestroy", "b:OnDestroy"};
        // The eight new objects are made after UnloadScene returns, so their entries coming last
        // shows that the teardown was complete by then.
        for (int i = 0; i < 8; ++i) expected.insert(expected.end(), {"new:Awake", "new:OnEnable"});
        EXPECT_EQ(Recorder::Journal(), expected);
        Object::Destroy(pattern);
        engine.Frame(1 / 60.f);
    }
}

// Makes a copy of `pattern` as it wakes: a copy made while another copy wakes.
class CopyOnAwake : public Component {
    WOB_COMPONENT(CopyOnAwake)
public:
    Ref<GameObject> pattern;
    // The pattern lies outside the copied tree, so the copy's reference still leads to the same
    // template.
    void Serialize(Archive& ar) override { ar.Field("pattern", pattern); }
    void Awake() override {
        Recorder::Journal().push_back("copying");
        // Runs in the middle of the outer copy's waking, so the inner copy starts and finishes its
        // own waking while the outer one is still under way.
        if (GameObject* p = pattern.Get()) Instantiate(*p);
    }
};

TEST_F(RefsAndCopies, ACopyMadeWhileACopyWakesWakesAndSoDoesTheRestOfTheFirst) {
    // The inner copy has more objects than the first has left to wake.
    auto j = nlohmann::json::parse(R"({"name":"Inner","components":[{"type":"Recorder","tag":"i"}],
        "children":[{"name":"1"},{"name":"2"},{"name":"3"},{"name":"4"},{"name":"5"},{"name":"6"}]})");
    // Seven objects, where the outer copy has only b and c left to wake. As a template it does not
    // wake itself, so "i" entries come from its copies alone.
    GameObject* inner = ObjectTree::Load(j, {.context = "Inner", .asTemplate = true});
    GameObject* root = GameObject::Create("root");
    GameObject::Create("a", &root->transform())->AddComponent<Recorder>()->tag = "a";
    // The root is active, so Awake runs inside AddComponent, before the pattern is assigned. The
    // original therefore finds an empty reference and copies nothing; only its copies do.
    GameObject::Create("copier", &root->transform())->AddComponent<CopyOnAwake>()->pattern = inner;
    GameObject* b = GameObject::Create("b", &root->transform());
    b->AddComponent<Recorder>()->tag = "b";
    GameObject::Create("c", &b->transform())->AddComponent<Recorder>()->tag = "c";
    // The "i" entries stand between "copying" and b: the inner copy wakes fully inside the Awake
    // that made it, and then the outer one goes on where it was.
    const std::vector<std::string> woken = {"a:Awake", "a:OnEnable", "copying", "i:Awake", "i:OnEnable",
                                            "b:Awake", "b:OnEnable", "c:Awake", "c:OnEnable"};
    // Woken as it is copied, twice (the second copy wakes from the lists the first left)...
    for (int i = 0; i < 2; ++i) {
        Recorder::Journal().clear();
        Instantiate(*root);
        EXPECT_EQ(Recorder::Journal(), woken) << "copy " << i;
    }
    // ...and a copy made asleep, woken when switched on.
    root->SetActive(false);
    GameObject* asleep = Instantiate(*root);
    // Drops what switching the root off wrote, so that only the waking below is compared.
    Recorder::Journal().clear();
    asleep->SetActive(true);
    EXPECT_EQ(Recorder::Journal(), woken);
}

TEST_F(RefsAndCopies, AnObjectOrComponentIsFoundByItsIdUntilItGoes) {
    GameObject* go = GameObject::Create("x");
    auto* rec = go->AddComponent<Recorder>();
    // The ids are read while the objects live, since after the frame the pointers may no longer be
    // followed.
    const int goId = go->GetInstanceID(), recId = rec->GetInstanceID(), trId = go->transform().GetInstanceID();
    EXPECT_EQ(engine.FindByInstanceId(goId), go);
    EXPECT_EQ(engine.FindByInstanceId(recId), rec);
    EXPECT_EQ(engine.FindByInstanceId(trId), &go->transform());
    Object::Destroy(go);
    EXPECT_EQ(engine.FindByInstanceId(goId), go);  // until the end of the frame
    engine.Frame(1 / 60.f);
    EXPECT_EQ(engine.FindByInstanceId(goId), nullptr);
    EXPECT_EQ(engine.FindByInstanceId(recId), nullptr);
    EXPECT_EQ(engine.FindByInstanceId(trId), nullptr);
}

TEST_F(RefsAndCopies, JsonRoundTripOfASmallTree) {
    GameObject* root = GameObject::Create("Level");
    root->SetLayer(8);
    // A quarter turn about y carries the z axis onto x, so the child's local (0, 1, 5) lies at (5,
    // 1, 0) in the world. The last check needs both the rotation and the position to survive.
    root->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    GameObject* child = GameObject::Create("Gem", &root->transform());
    child->transform().SetLocalPosition({0, 1, 5});
    child->transform().SetLocalScale({2, 2, 2});
    auto* a = root->AddComponent<Recorder>();
    a->tag = "level";
    a->count = 7;
    a->other = child;
    a->peer = child->AddComponent<Recorder>();
    child->SetActive(false);

    nlohmann::json j = ObjectTree::Write(*root);
    // Goes through real text and not just the JSON value, so numbers must also survive being
    // printed and parsed.
    std::string text = j.dump();
    GameObject* back = ObjectTree::Load(nlohmann::json::parse(text), {.context = "round trip"});
    ASSERT_NE(back, nullptr);
    // The first tree is still alive, so the two have different instance ids. The results can be
    // equal only if the ids written for references do not depend on those.
    EXPECT_EQ(ObjectTree::Write(*back), j);  // nothing lost or changed
    auto* ra = back->GetComponent<Recorder>();
    EXPECT_EQ(ra->tag, "level");
    EXPECT_EQ(ra->count, 7);
    GameObject* gem = &back->transform().GetChild(0)->gameObject();
    EXPECT_EQ(ra->other.Get(), gem);
    EXPECT_EQ(ra->peer.Get(), gem->GetComponent<Recorder>());
    EXPECT_EQ(back->Layer(), 8);
    EXPECT_FALSE(gem->ActiveSelf());
    EXPECT_EQ(gem->transform().Position(), Vector3(5, 1, 0));
}

TEST_F(RefsAndCopies, MalformedTreesAreReportedNotFatal) {
    Log::Clear();
    auto bad = nlohmann::json::parse(R"({"name":"L","components":[{"type":"NoSuchThing"},
        {"type":"Recorder","count":"seven","other":99,"numbers":[1,"x"]}],"children":[5, {"name":"ok"}]})");
    // Each bad part is dropped by itself and the rest is still built: the Recorder after the
    // unknown type is added, its count stays 0, and of the two children the number 5 is left out
    // and "ok" kept.
    GameObject* go = ObjectTree::Load(bad, {.context = "Levels/Broken.json"});
    ASSERT_NE(go, nullptr);
    auto* r = go->GetComponent<Recorder>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->count, 0);
    EXPECT_FALSE(r->other);
    EXPECT_TRUE(Log::Contains("Levels/Broken.json: unknown component type 'NoSuchThing'"));
    EXPECT_TRUE(Log::Contains("Levels/Broken.json: Recorder.count should be a whole number"));
    EXPECT_TRUE(Log::Contains("Recorder.other refers to id 99"));
    EXPECT_EQ(go->transform().ChildCount(), 1);
    // With a root that is not an object there is nothing to build on, so this gives null and an
    // error where the faults above gave a tree.
    EXPECT_EQ(ObjectTree::Load(nlohmann::json::array(), {.context = "x.json"}), nullptr);
    EXPECT_TRUE(Log::Contains("x.json: the root is not a JSON object", LogLevel::Error));
}

TEST_F(RefsAndCopies, NumbersOutOfRangeKeepTheirDefaultsAndAreNamedWithTheFile) {
    struct Case {
        const char* count;
        const char* logged;
    };
    // The whole numbers are chosen to look harmless if simply cut to 32 bits: 4294967297 is 2^32 +
    // 1 and would become 1, -2147483649 is one below the least int and would become 2147483647. An
    // empty logged text marks the case that must be accepted.
    const Case cases[] = {
        {"4294967297", "Recorder.count is 4294967297, out of range for it"},
        {"-2147483649", "Recorder.count is -2147483649, out of range"},
        {"18446744073709551615", "Recorder.count should be a whole number in range"},
        {"1e300", "Recorder.count should be a whole number in range"},
        {"-7.9", ""},  // in range: cut toward zero
    };
    for (const Case& c : cases) {
        Log::Clear();
        // The layer is 2^32 + 8, which cut to 32 bits would pass as the valid layer 8. It has to
        // be checked before it is narrowed.
        auto j = nlohmann::json::parse(std::string(R"({"name":"L","layer":4294967304,"components":[{"type":"Recorder","count":)") +
                                       c.count + "}]}");
        GameObject* go = ObjectTree::Load(j, {.context = "Levels/Level9.json"});
        ASSERT_NE(go, nullptr) << c.count;
        EXPECT_EQ(go->Layer(), 0) << "a layer past 31 is ignored";
        EXPECT_TRUE(Log::Contains("Levels/Level9.json: layer of L is 4294967304, not 0 to 31"));
        if (*c.logged) {
            EXPECT_EQ(go->GetComponent<Recorder>()->count, 0) << c.count;
            EXPECT_TRUE(Log::Contains(std::string("Levels/Level9.json: ") + c.logged)) << c.count;
        } else {
            EXPECT_EQ(go->GetComponent<Recorder>()->count, -7) << c.count;
        }
    }
}

TEST_F(RefsAndCopies, TemplatesNeverRunAndCopiesDo) {
    auto j = nlohmann::json::parse(R"({"name":"Pickup","components":[{"type":"Recorder","tag":"t"}]})");
    GameObject* tmpl = ObjectTree::Load(j, {.context = "Pickup", .asTemplate = true});
    // Gives the template a whole frame in which it could wake, so the empty journal means that it
    // does not run, not that its turn had yet to come.
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(Recorder::Journal().empty());
    // The search passes over templates too, so a game looking for live components does not get one
    // that never wakes.
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
    Instantiate(*tmpl);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(Recorder::Journal().front(), "t:Awake");
    EXPECT_NE(FindObjectOfType<Recorder>(), nullptr);
}

}  // namespace
}  // namespace wob::test
