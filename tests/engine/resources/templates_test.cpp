/*
 * Loads object trees from JSON as templates, copies them into running objects and writes them back
 * to JSON. ResourceProbe is the component the fixture files carry: its fields show whether
 * references to templates, clips and objects of the same file were resolved, and its Awake counter
 * shows whether anything ran. Templates are cached by path inside the engine, so the tests compare
 * pointers to prove sharing and use Ref to see when a template is destroyed. Each test needs its
 * FixtureRoot before its Engine, and files written later are picked up by the next load of their
 * path.
 */
#include <gtest/gtest.h>

#include <string>

#include "FixtureRoot.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Archive.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"

namespace wob::test {

// Points at a template by path, at a clip, and at an object of its own file.
class ResourceProbe final : public Component {
    WOB_COMPONENT(ResourceProbe)
public:
    std::string label;
    Ref<GameObject> prefab;
    std::shared_ptr<AudioClip> sound;
    Ref<GameObject> road;
    // One counter for all probes of the process, handed out by reference so that a test can set it
    // to 0. It carries over between tests, so it must be reset before anything is counted.
    static int& Awakes() {
        static int n = 0;
        return n;
    }
    // The same body serves loading and writing, so the keys here are also the names found in the
    // written JSON. Renaming one breaks the fixture files and the checks on written fields.
    void Serialize(Archive& ar) override {
        ar.Field("label", label);
        ar.Field("prefab", prefab);
        ar.Field("sound", sound);
        ar.Field("road", road);
    }
    void Awake() override { ++Awakes(); }
};
// Files refer to the component by this type name, as the override entry with "type":
// "ResourceProbe" does further down.
WOB_REGISTER(ResourceProbe);

namespace {

// A tiny valid WAV: 16-bit mono silence.
std::string SilentWav(int frames) {
    // Gives the lowest n bytes of v, low byte first, as WAV headers need them: le(22050, 4) is 22
    // 56 00 00 in hex, since 22050 is 0x5622.
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
        return s;
    };
    // Two bytes for each 16-bit mono frame, so 100 frames give 200 bytes of samples.
    const uint32_t bytes = static_cast<uint32_t>(frames) * 2;
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, so 100 frames give 236. The format fields are PCM, one channel,
    // 22050 frames a second, 44100 bytes a second, 2 bytes a frame and 16 bits a sample.
    return "RIFF" + le(36 + bytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) + le(44100, 4) +
           le(2, 2) + le(16, 2) + "data" + le(bytes, 4) + std::string(bytes, '\0');
}

TEST(Templates, LoadOnceAsTemplatesWithTheirReferencesResolved) {
    FixtureRoot root;
    root.Dir().Write("content/Sounds/gem.wav", SilentWav(100));
    Engine engine;
    ResourceProbe::Awakes() = 0;
    Log::Clear();

    GameObject* level = Resources::LoadTemplate("Levels/Level1");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Resources::LoadTemplate("Levels/Level1"), level) << "cached by path";
    EXPECT_TRUE(level->IsTemplate());
    EXPECT_EQ(level->GetScene(), nullptr);
    EXPECT_EQ(ResourceProbe::Awakes(), 0) << "a template never runs";

    auto* probe = level->GetComponent<ResourceProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->label, "level");
    // Comparing pointers shows that the reference holds the cached template itself and not a
    // second load of the same file.
    EXPECT_EQ(probe->prefab.Get(), Resources::LoadTemplate("FinishLine"));
    ASSERT_TRUE(probe->sound);
    EXPECT_EQ(probe->sound->name, "gem");
    EXPECT_EQ(probe->sound, Resources::Load<AudioClip>("Sounds/gem")) << "the clip is shared through the cache";
    ASSERT_TRUE(probe->road);
    EXPECT_EQ(probe->road->Name(), "Road");
    // The nested "template" entry became a copy named by its entry, with its own children.
    ASSERT_EQ(level->transform().ChildCount(), 2);
    GameObject& finish = level->transform().GetChild(1)->gameObject();
    EXPECT_EQ(finish.Name(), "Finish");
    EXPECT_EQ(finish.transform().ChildCount(), 1);
    EXPECT_TRUE(finish.IsTemplate());
    EXPECT_EQ(Resources::TemplatePath(level), "Levels/Level1");
    EXPECT_EQ(Resources::TemplatePath(&finish), "") << "a copy inside a template is not the template itself";
    // The log was cleared before the first load, so this covers every step so far: resolving
    // nested templates and clips must not log even a notice.
    EXPECT_EQ(Log::Entries().size(), 0u);

    // Copies run; the template still does not.
    GameObject* copy = Instantiate(*level);
    EXPECT_FALSE(copy->IsTemplate());
    // Both probes wake inside Instantiate, with no frame run in between.
    EXPECT_EQ(ResourceProbe::Awakes(), 2) << "the level's probe and its finish line's";
    EXPECT_EQ(copy->GetComponent<ResourceProbe>()->prefab.Get(), probe->prefab.Get())
        << "a reference out of the copied tree keeps its target";
}

TEST(Templates, WriteAndLoadAgainGivesTheSameTree) {
    FixtureRoot root;
    root.Dir().Write("content/Sounds/gem.wav", SilentWav(10));
    Engine engine;
    GameObject* level = Resources::LoadTemplate("Levels/Level1");
    ASSERT_NE(level, nullptr);
    // The probe has to be the first component of the level, as its fields are read from index 0.
    const nlohmann::json written = ObjectTree::Write(*level);
    const nlohmann::json& fields = written["components"][0];
    EXPECT_EQ(fields["prefab"], "FinishLine") << "template references go back out as paths";
    EXPECT_EQ(fields["sound"], "Sounds/gem");
    EXPECT_EQ(written["children"][1]["name"], "Finish");

    // Saved under a new path, because asking for "Levels/Level1" again would return the cached
    // tree and prove nothing about the written text.
    root.Dir().Write("content/Levels/Written.json", written.dump(2));
    GameObject* again = Resources::LoadTemplate("Levels/Written");
    ASSERT_NE(again, nullptr);
    nlohmann::json rewritten = ObjectTree::Write(*again);
    EXPECT_EQ(rewritten, written);
    EXPECT_EQ(again->GetComponent<ResourceProbe>()->road->Name(), "Road");
}

// An object placed from a template (by an entry or as its copy) remembers the template, copies
// keep that, and a writer may put it back as the reference with the overrides the caller gives.
TEST(Templates, PlacedTemplatesCanBeWrittenBackAsReferences) {
    FixtureRoot root;
    root.Dir().Write("content/Sounds/gem.wav", SilentWav(10));
    Engine engine;
    GameObject* level = Resources::LoadTemplate("Levels/Level1");
    ASSERT_NE(level, nullptr);
    GameObject* copy = Instantiate(*level);
    Transform* finish = copy->transform().Find("Finish");
    ASSERT_NE(finish, nullptr);
    // TemplateSource tells where an object was placed from, while TemplatePath answers only for
    // the cached template itself. That is why a nested copy has an empty path but still has a
    // source.
    EXPECT_EQ(finish->gameObject().TemplateSource(), "FinishLine") << "kept by the copy";
    EXPECT_EQ(copy->TemplateSource(), "Levels/Level1") << "a copy of a template comes from it too";
    EXPECT_EQ(copy->transform().Find("Road")->gameObject().TemplateSource(), "");

    const nlohmann::json inlined = ObjectTree::Write(*copy);
    EXPECT_TRUE(inlined["children"][1].contains("components")) << "by default everything is written out";

    std::vector<std::string> asked;
    TreeWriteOptions options;
    // The value returned becomes the "override" list of the entry, here an array holding one
    // object. The lambda keeps a reference to asked, so asked must outlive the Write call.
    options.asReference = [&asked](const GameObject& go) -> std::optional<nlohmann::json> {
        asked.push_back(go.Name());
        return nlohmann::json::array({{{"type", "ResourceProbe"}, {"label", "moved finish"}}});
    };
    const nlohmann::json written = ObjectTree::Write(*copy, options);
    // The root of the written tree has a source too, "Levels/Level1", yet it is not asked about,
    // and Road has none. That leaves Finish alone.
    EXPECT_EQ(asked, std::vector<std::string>{"Finish"}) << "only placed templates are asked about";
    const nlohmann::json& entry = written["children"][1];
    EXPECT_EQ(entry["template"], "FinishLine");
    EXPECT_EQ(entry["name"], "Finish");
    // The placement stays in the entry beside the reference, so the object returns to its spot
    // without an override for it.
    EXPECT_EQ(entry["position"], nlohmann::json({0.0, 0.0, 100.0}));
    EXPECT_FALSE(entry.contains("components"));
    EXPECT_FALSE(entry.contains("children"));
    EXPECT_EQ(entry["override"][0]["label"], "moved finish");

    root.Dir().Write("content/Levels/Again.json", written.dump());
    GameObject* again = Resources::LoadTemplate("Levels/Again");
    ASSERT_NE(again, nullptr);
    Transform* placed = again->transform().Find("Finish");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->gameObject().GetComponent<ResourceProbe>()->label, "moved finish") << "the override is applied";
    EXPECT_EQ(placed->Find("Gate")->LocalPosition(), Vector3(0, 0, 5)) << "the rest comes from the template";

    Log::Clear();
    // An override for a component that the template lacks costs a warning, and the rest of the
    // file still loads.
    root.Dir().Write("content/Levels/Odd.json",
                     R"({"name": "Odd", "children": [{"template": "FinishLine", "override": [{"type": "Nothing"}]}]})");
    EXPECT_NE(Resources::LoadTemplate("Levels/Odd"), nullptr);
    EXPECT_TRUE(Log::Contains("has no component 'Nothing' to override", LogLevel::Warning));
}

TEST(Templates, MalformedAndSelfContainingFilesAreLoggedNotFatal) {
    FixtureRoot root;
    Engine engine;
    Log::Clear();
    EXPECT_EQ(Resources::LoadTemplate("Broken"), nullptr);
    // The message carries the full path on disk, not just the resource name.
    EXPECT_TRUE(Log::Contains((root.Root() / "Broken.json").string() + " is not valid JSON", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("parse error", LogLevel::Warning));

    Log::Clear();
    // Valid JSON of the wrong kind takes another way out than a parse error, with its own message.
    root.Dir().Write("content/List.json", "[1, 2, 3]");
    EXPECT_EQ(Resources::LoadTemplate("List"), nullptr);
    EXPECT_TRUE(Log::Contains("List.json: the root is not a JSON object"));

    // An object tree nested far deeper than any content would exhaust the stack of every
    // walk over it: the file is refused by name.
    Log::Clear();
    std::string deep;
    // Each round opens one object and one list, so the text nests 40,000 deep. The second loop
    // closes them in matching order, which keeps the JSON well formed and leaves depth as the only
    // reason to refuse it.
    for (int i = 0; i < 20'000; ++i) deep += R"({"name":"n","children":[)";
    for (int i = 0; i < 20'000; ++i) deep += "]}";
    root.Dir().Write("content/Deep.json", deep);
    EXPECT_EQ(Resources::LoadTemplate("Deep"), nullptr);
    EXPECT_TRUE(Log::Contains((root.Root() / "Deep.json").string() + " is not valid JSON: lists and objects are nested",
                              LogLevel::Warning));

    Log::Clear();
    GameObject* loop = Resources::LoadTemplate("Loop");
    ASSERT_NE(loop, nullptr) << "the outer file still loads";
    // Only the inner entry that would repeat the file is dropped, which leaves the outer object
    // without children.
    EXPECT_EQ(loop->transform().ChildCount(), 0);
    EXPECT_TRUE(Log::Contains("Loop contains a copy of itself", LogLevel::Error));
}

TEST(Templates, UnloadAllDestroysCachedTemplates) {
    FixtureRoot root;
    Engine engine;
    GameObject* finish = Resources::LoadTemplate("FinishLine");
    ASSERT_NE(finish, nullptr);
    // The raw pointer dangles after UnloadAll, so the check goes through a Ref, which turns false
    // once its object is destroyed.
    Ref<GameObject> ref(finish);
    Resources::UnloadAll();
    EXPECT_FALSE(ref) << "the old template is gone";
    GameObject* fresh = Resources::LoadTemplate("FinishLine");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsTemplate());
}

TEST(Templates, EachEngineBuildsItsOwn) {
    FixtureRoot root;
    // Declared outside the block so that it outlives the first engine and can show that the
    // template went with it.
    Ref<GameObject> first;
    {
        Engine engine;
        first = Resources::LoadTemplate("FinishLine");
        ASSERT_TRUE(first);
    }
    EXPECT_FALSE(first) << "templates end with their engine";
    Engine engine;
    GameObject* second = Resources::LoadTemplate("FinishLine");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsTemplate());
}

}  // namespace
}  // namespace wob::test
