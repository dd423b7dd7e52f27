/*
 * Checks the GameConst settings from four sides: how the shared copy is kept, how the JSON asset
 * is loaded, whether the real content agrees with the colliders in the element templates, and how
 * fields and the layer mask behave. The loading cases run on a scratch content root, so a file
 * written by a case goes through the same resource path as the game's own. The content case reads
 * the real files directly and bypasses that path. The field cases need neither files nor an engine
 * and pass values through an in-memory archive.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "run/GameConst.h"

namespace wob::test {
namespace {

// Reads and writes whole numbers by field name; every other kind of field is a fault here.
class NumberTape : public Archive {
public:
    // The direction is fixed for the life of a tape, so a round trip takes two tapes, one per
    // direction.
    explicit NumberTape(bool reading) : reading_(reading) {}
    bool IsReading() const override { return reading_; }
    // A name absent from the map leaves v as it was when reading, so the caller's default
    // survives. Writing the same name twice keeps the last value.
    void Integer(const char* name, long long& v) override {
        if (reading_) {
            if (auto it = values.find(name); it != values.end()) v = it->second;
        } else {
            values[name] = v;
        }
    }
    void Bool(const char*, bool&) override { ADD_FAILURE(); }
    void Number(const char*, double&) override { ADD_FAILURE(); }
    void String(const char*, std::string&) override { ADD_FAILURE(); }
    void Floats(const char*, float*, int) override { ADD_FAILURE(); }
    void Rotation(const char*, Quaternion&) override { ADD_FAILURE(); }
    void ObjectRef(const char*, Object*&, bool (*)(Object*), const char*) override { ADD_FAILURE(); }
    void AssetRef(const char*, std::shared_ptr<Asset>&, const std::type_info&) override { ADD_FAILURE(); }
    bool BeginStruct(const char*) override { return false; }
    void EndStruct() override {}
    bool BeginArray(const char*, size_t&) override { return false; }
    void BeginElement(size_t) override {}
    void EndElement() override {}
    void EndArray() override {}

    std::map<std::string, long long> values;

private:
    bool reading_;
};

// A scratch content root in place of the game's while it lives.
class ScratchRoot : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side apart. The old root has to be read
    // before SetRoot replaces it, or TearDown could not put it back. The log is emptied last, so
    // an entry found later comes from the test body.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("wob-gameconst-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        previous = Resources::Root();
        Resources::SetRoot(dir);
        Log::Clear();
    }
    // The root is switched back before the directory goes, so Resources does not point at a
    // deleted path.
    void TearDown() override {
        Resources::SetRoot(previous);
        std::filesystem::remove_all(dir);
    }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the cache is dropped and the next load reads it.
    void Write(const std::string& text) {
        std::ofstream(dir / "GameConst.json") << text;
        Resources::UnloadAll();  // each case reads its own file
    }
    std::filesystem::path dir, previous;
};

TEST(GameConstData, IsKeptAfterTheFirstAccess) {
    Engine engine;  // the data is kept per engine
    GameConst& first = GameConst::Data();
    // Addresses are compared, not contents: an equal copy made on the second access would fail.
    EXPECT_EQ(&GameConst::Data(), &first);
    EXPECT_EQ(GameConst::DataPtr(), &first);
}

TEST_F(ScratchRoot, LoadsTheAssetOrFallsBackToEmptySettings) {
    auto none = GameConst::LoadFromResources();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->characterLayer, 0);
    EXPECT_EQ(none->elementLayer, 0);
    // SetUp emptied the log, so a single entry from loading the absent file would fail here.
    EXPECT_TRUE(Log::Entries().empty()) << "a missing asset is not reported";

    Write(R"({"type": "GameConst", "characterLayer": 9, "elementLayer": 3072})");
    auto authored = GameConst::LoadFromResources();
    EXPECT_EQ(authored->characterLayer, 9);
    EXPECT_EQ(authored->elementLayer, 3072);
    // The path carries no ".json": it is the resource name relative to the root.
    EXPECT_EQ(authored->resourcePath, "GameConst");

    struct Case {
        const char* file;
        const char* why;
    };
    // The first text stops right after a colon and cannot be parsed, the second parses but names
    // another type, and the third has a valid field but no type. In the third, 3072 must not leak
    // into the result, which stays 0.
    for (const Case& c : {Case{R"({"type": "GameConst", "elementLayer": )", "broken JSON"},
                          Case{R"({"type": "ShopData"})", "another kind of asset"},
                          Case{R"({"elementLayer": 3072})", "no type"}}) {
        // Without this, the error logged for one case would satisfy the check of the next.
        Log::Clear();
        Write(c.file);
        auto fallback = GameConst::LoadFromResources();
        ASSERT_NE(fallback, nullptr) << c.why;
        EXPECT_EQ(fallback->elementLayer, 0) << c.why;
        EXPECT_TRUE(Log::Contains("\"GameConst\" is not a readable GameConst data asset", LogLevel::Error)) << c.why;
    }
}

namespace {
// Every collider in a content tree with the layer of its object.
void CollectColliderLayers(const nlohmann::json& object, std::vector<int>& layers) {
    // Calling value() on JSON that is not an object throws, so other kinds end the walk here.
    if (!object.is_object()) return;
    // The type is matched by substring, so any name containing "Collider" counts. An object on
    // layer 10 with two such components adds 10 twice, and one without a "layer" field counts as
    // layer 0.
    for (const auto& component : object.value("components", nlohmann::json::array()))
        if (component.value("type", std::string()).find("Collider") != std::string::npos)
            layers.push_back(object.value("layer", 0));
    // A missing "children" gives an empty array, which ends the recursion at the leaves.
    for (const auto& child : object.value("children", nlohmann::json::array())) CollectColliderLayers(child, layers);
}
}  // namespace

TEST(GameConstContent, TheGamesAssetCoversEveryTrackElementCollider) {
    std::ifstream in(std::filesystem::path(WOB_CONTENT_DIR) / "GameConst.json");
    ASSERT_TRUE(in) << "content/GameConst.json";
    const nlohmann::json j = nlohmann::json::parse(in);
    GameConst data;
    // at() throws on a missing field, so a renamed field fails the test instead of passing as 0.
    data.elementLayer = j.at("elementLayer").get<int>();
    data.characterLayer = j.at("characterLayer").get<int>();
    EXPECT_FALSE(data.IsElementLayer(data.characterLayer)) << "the blob's own parts are no track element";

    const std::filesystem::path elements = std::filesystem::path(WOB_CONTENT_DIR) / "Elements";
    // The mask check above has already run by now; the skip leaves out just the comparison with
    // the templates.
    if (!std::filesystem::exists(elements)) GTEST_SKIP() << "no element templates yet";
    int colliders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(elements)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        std::vector<int> layers;
        CollectColliderLayers(nlohmann::json::parse(file), layers);
        for (int layer : layers) {
            ++colliders;
            EXPECT_TRUE(data.IsElementLayer(layer)) << entry.path().filename() << ": a collider on layer " << layer;
        }
    }
    // Without a single collider the loop would pass without having checked anything.
    EXPECT_GT(colliders, 0);
}

TEST(GameConstFields, ContentNamesBothLayerFields) {
    NumberTape in(true);
    in.values = {{"characterLayer", 9}, {"elementLayer", 3072}};
    GameConst data;
    data.Serialize(in);
    EXPECT_EQ(data.characterLayer, 9);
    EXPECT_EQ(data.elementLayer, 3072);

    NumberTape out(false);
    data.Serialize(out);
    // Comparing whole maps also catches a field written under another name or an extra one.
    EXPECT_EQ(out.values, in.values);
}

TEST(GameConstFields, ElementLayerIsABitMaskOfLayers) {
    GameConst data;
    // Bits 10 and 11 give 1024 + 2048 = 3072, the mask used in the cases above. Bit 31 is the sign
    // bit, so the stored int is negative, and the case for layer 31 shows that the lookup copes
    // with that. The shifts are unsigned because the top bit does not fit a positive int.
    data.elementLayer = static_cast<int>((1u << 10) | (1u << 11) | (1u << 31));
    struct Case {
        int layer;
        bool element;
    };
    // Layers -1 and 32 have no bit in a 32-bit mask, and shifting by them would be undefined, so
    // the answer has to be a plain false.
    for (Case c : {Case{10, true}, Case{11, true}, Case{31, true}, Case{9, false}, Case{0, false},
                   Case{-1, false}, Case{32, false}}) {
        EXPECT_EQ(data.IsElementLayer(c.layer), c.element) << "layer " << c.layer;
    }
    EXPECT_FALSE(GameConst{}.IsElementLayer(10)) << "empty settings match no layer";
}

}  // namespace
}  // namespace wob::test
