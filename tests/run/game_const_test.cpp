#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "run/GameConst.h"

namespace wob::test {
namespace {

// Reads and writes whole numbers by field name; every other kind of field is a fault here.
class NumberTape : public Archive {
public:
    explicit NumberTape(bool reading) : reading_(reading) {}
    bool IsReading() const override { return reading_; }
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

// Puts a loader in place for one test and takes it away again.
class WithLoader : public ::testing::Test {
protected:
    void SetUp() override {
        saved = AssetHooks::Get().loadAsset;
        Log::Clear();
    }
    void TearDown() override { AssetHooks::Get().loadAsset = saved; }
    decltype(AssetHooks::loadAsset) saved;
};

TEST(GameConstData, IsKeptAfterTheFirstAccess) {
    GameConst& first = GameConst::Data();
    EXPECT_EQ(&GameConst::Data(), &first);
    EXPECT_EQ(GameConst::DataPtr(), &first);
}

TEST_F(WithLoader, LoadsTheAssetOrFallsBackToEmptySettings) {
    AssetHooks::Get().loadAsset = nullptr;
    auto none = GameConst::LoadFromResources();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->characterLayer, 0);
    EXPECT_EQ(none->elementLayer, 0);

    std::string askedPath;
    auto authored = std::make_shared<GameConst>();
    authored->characterLayer = 9;
    authored->elementLayer = (1 << 10) | (1 << 11);
    AssetHooks::Get().loadAsset = [&](const std::string& path, const std::type_info& type) -> std::shared_ptr<Asset> {
        askedPath = path;
        EXPECT_EQ(type, typeid(GameConst));
        return authored;
    };
    EXPECT_EQ(GameConst::LoadFromResources(), authored);
    EXPECT_EQ(askedPath, "GameConst");

    AssetHooks::Get().loadAsset = [](const std::string&, const std::type_info&) { return std::shared_ptr<Asset>(); };
    auto missing = GameConst::LoadFromResources();
    EXPECT_EQ(missing->elementLayer, 0);
    EXPECT_TRUE(Log::Entries().empty()) << "a missing asset is not reported";

    AssetHooks::Get().loadAsset = [](const std::string&, const std::type_info&) { return std::make_shared<Asset>(); };
    auto wrongKind = GameConst::LoadFromResources();
    EXPECT_EQ(wrongKind->elementLayer, 0);
    EXPECT_TRUE(Log::Contains("\"GameConst\" is not a GameConst data asset", LogLevel::Error));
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
    EXPECT_EQ(out.values, in.values);
}

TEST(GameConstFields, ElementLayerIsABitMaskOfLayers) {
    GameConst data;
    data.elementLayer = static_cast<int>((1u << 10) | (1u << 11) | (1u << 31));
    struct Case {
        int layer;
        bool element;
    };
    for (Case c : {Case{10, true}, Case{11, true}, Case{31, true}, Case{9, false}, Case{0, false},
                   Case{-1, false}, Case{32, false}}) {
        EXPECT_EQ(data.IsElementLayer(c.layer), c.element) << "layer " << c.layer;
    }
    EXPECT_FALSE(GameConst{}.IsElementLayer(10)) << "empty settings match no layer";
}

}  // namespace
}  // namespace wob::test
