#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "FixtureRoot.h"
#include "engine/core/Archive.h"
#include "engine/core/Engine.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "engine/resources/DataAsset.h"
#include "engine/resources/Font.h"
#include "engine/ui/Sprite.h"

namespace fs = std::filesystem;

namespace wob::test {

class TestConst final : public DataAsset {
    WOB_DATA_ASSET(TestConst)
public:
    float speed = 1.0f;
    int lanes = 3;  // absent from the file: keeps this
    std::vector<std::string> names;
    void Serialize(Archive& ar) override {
        ar.Field("speed", speed);
        ar.Field("lanes", lanes);
        ar.Field("names", names);
    }
};
WOB_REGISTER_DATA_ASSET(TestConst);

class OtherConst final : public DataAsset {
    WOB_DATA_ASSET(OtherConst)
};
WOB_REGISTER_DATA_ASSET(OtherConst);

namespace {

// 3 × 2: the top row red, green, blue; the bottom row white, its last pixel half see-through.
const std::vector<uint8_t> THREE_BY_TWO = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                           255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 128};

std::string Png(int w, int h, const std::vector<uint8_t>& rgba) {
    std::string out;
    stbi_write_png_to_func([](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), static_cast<size_t>(size)); },
                           &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

TEST(DataAssets, LoadByTypeNameWithDefaultsForAbsentFields) {
    Engine engine;  // which keeps what is loaded
    FixtureRoot root;
    Log::Clear();
    auto c = Resources::Load<TestConst>("TestConst");
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->speed, 2.5f);
    EXPECT_EQ(c->lanes, 3);
    EXPECT_EQ(c->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c->resourcePath, "TestConst");
    EXPECT_EQ(Resources::Load<TestConst>("TestConst"), c) << "cached";
    EXPECT_EQ(Resources::Load<DataAsset>("TestConst"), c) << "the base kind takes any data asset";
    EXPECT_EQ(Log::Entries().size(), 0u);
    Resources::UnloadAll();
    EXPECT_NE(Resources::Load<TestConst>("TestConst"), c);
}

TEST(DataAssets, WrongUnknownOrUntypedFilesAreLogged) {
    FixtureRoot root;
    struct Case {
        const char* path;
        const char* logged;
    } cases[] = {
        {"TestConst", "TestConst is a TestConst, not a wob::test::OtherConst"},
        {"Mystery", "names the unknown data asset type 'NoSuchDataAsset'"},
        {"NotData", "is not a data asset: it needs a \"type\""},
        {"Broken", "is not valid JSON"},
        {"Nothing", "Not found Nothing"},
    };
    for (const Case& c : cases) {
        Log::Clear();
        EXPECT_EQ(Resources::Load<OtherConst>(c.path), nullptr) << c.path;
        EXPECT_TRUE(Log::Contains(c.logged, LogLevel::Warning)) << c.path;
    }
    // A field of the wrong kind keeps its default and says which field.
    root.Dir().Write("content/Odd.json", R"({"type": "TestConst", "speed": "fast"})");
    Log::Clear();
    auto odd = Resources::Load<TestConst>("Odd");
    ASSERT_TRUE(odd);
    EXPECT_FLOAT_EQ(odd->speed, 1.0f);
    EXPECT_TRUE(Log::Contains("TestConst.speed should be a number", LogLevel::Warning));
}

TEST(Pictures, PngsDecodeAndBadOnesAreRefused) {
    Engine engine;  // which keeps what is loaded
    FixtureRoot root;
    root.Dir().Write("content/Skins/Preview/Lava.png", Png(3, 2, THREE_BY_TWO));
    auto tex = Resources::Load<Texture2D>("Skins/Preview/Lava");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->Width(), 3);
    EXPECT_EQ(tex->Height(), 2);
    EXPECT_EQ(tex->GetPixel(0, 1), Color(1, 0, 0, 1)) << "row 1 is the picture's top row";
    EXPECT_NEAR(tex->GetPixel(2, 0).a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(tex->resourcePath, "Skins/Preview/Lava");
    // The same picture also reads as a sprite, and as a texture again afterwards.
    EXPECT_TRUE(Resources::Load<Sprite>("Skins/Preview/Lava"));
    EXPECT_EQ(Resources::Load<Texture2D>("Skins/Preview/Lava"), tex);

    root.Dir().Write("content/Skins/Preview/Junk.png", "this is not a picture");
    std::string huge = Png(1, 1, {0, 0, 0, 0});
    huge[16] = 0x7f;  // width in the header: 2 billion pixels
    root.Dir().Write("content/Skins/Preview/Huge.png", huge);
    // A chunk after the header claiming a gigabyte that the file does not hold.
    std::string liar = Png(1, 1, {0, 0, 0, 0});
    liar.insert(33, std::string("\x44\x00\x00\x00IDAT\x0d\x49\x48\xff", 12));
    root.Dir().Write("content/Skins/Preview/Liar.png", liar);
    struct Case {
        const char* path;
        const char* logged;
    } cases[] = {{"Skins/Preview/Junk", "not a PNG file"},
                 {"Skins/Preview/Huge", "is out of range"},
                 {"Skins/Preview/Liar", "a chunk runs past the end of the file"}};
    for (const Case& c : cases) {
        Log::Clear();
        EXPECT_EQ(Resources::Load<Texture2D>(c.path), nullptr) << c.path;
        EXPECT_TRUE(Log::Contains(c.logged, LogLevel::Warning)) << c.path;
    }
}

// The window lets a file picture's decoded pixels go once it has the GPU copy: whatever reads
// them next gets the same pixels again from the file's bytes. Drawing on a picture makes its
// pixels its own, and those stay.
TEST(Pictures, DecodedPixelsLetGoComeBackFromTheFileUntilDrawnOn) {
    FixtureRoot root;
    root.Dir().Write("content/UI/Two.png", Png(3, 2, THREE_BY_TWO));
    auto tex = Resources::Load<Texture2D>("UI/Two");
    ASSERT_TRUE(tex);
    const std::vector<uint8_t> decoded = tex->Pixels();
    const unsigned version = tex->Version();
    tex->ReleasePixels();
    EXPECT_TRUE(tex->HasPixels());
    EXPECT_EQ(tex->Pixels(), decoded);
    EXPECT_EQ(tex->GetPixel(0, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(tex->Version(), version) << "the same picture: nothing to upload again";

    tex->ReleasePixels();
    tex->SetPixel(1, 1, Color::black);  // on pixels decoded again first
    tex->ReleasePixels();
    EXPECT_EQ(tex->GetPixel(1, 1), Color::black);
    EXPECT_EQ(tex->GetPixel(0, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(tex->GetPixel(2, 0).a, 128 / 255.0f);
}

TEST(Pictures, DamagedOrHostilePicturesAreRefusedByNameWhateverKindAsksForThem) {
    FixtureRoot root;
    const std::string good = Png(2, 2, std::vector<uint8_t>(16, 200));
    auto chunk = [](const std::string& type, const std::string& body) {
        const uint32_t n = static_cast<uint32_t>(body.size());
        std::string len{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
        return len + type + body + std::string(4, '\0');  // the decoder does not check CRCs
    };
    const std::string header = good.substr(0, 33);  // signature and IHDR
    // A compressed block of the reserved type: the decoder fails without saying why.
    root.Dir().Write("content/UI/BadBlock.png", header + chunk("IDAT", "\x78\x01\x07") + chunk("IEND", ""));
    // A header asking for 30000 x 30000 pixels with nothing behind it.
    std::string bomb = header;
    for (size_t at : {16u, 20u}) bomb.replace(at, 4, std::string("\x00\x00\x75\x30", 4));
    root.Dir().Write("content/UI/Bomb.png", bomb);
    // 25 bytes of an old picture format claiming 65535 x 65535, under a .png name.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = tga[13] = tga[14] = tga[15] = '\xff';
    tga[16] = 32;
    root.Dir().Write("content/UI/Tga.png", tga + "1234567");

    for (const char* name : {"BadBlock", "Bomb", "Tga"}) {
        const std::string path = std::string("UI/") + name;
        const std::string file = (root.Root() / (path + ".png")).string();
        auto refused = [&] {
            Log::Clear();
            EXPECT_EQ(Resources::Load<Sprite>(path), nullptr) << path;
            EXPECT_TRUE(Log::Contains(file, LogLevel::Warning)) << path;
            Log::Clear();
            EXPECT_EQ(Resources::Load<Texture2D>(path), nullptr) << path;
            EXPECT_TRUE(Log::Contains(file, LogLevel::Warning)) << path;
        };
#ifdef __EMSCRIPTEN__
        refused();  // the web build has no threads: the one thread's last reason stands
#else
        // The decoder's reason is kept per thread: a fresh thread has none yet.
        std::thread(refused).join();
#endif
    }
    EXPECT_TRUE(Resources::Load<Sprite>("UI/Bomb") == nullptr);
    root.Dir().Write("content/UI/Fine.png", good);
    EXPECT_TRUE(Resources::Load<Sprite>("UI/Fine")) << "a sound picture still loads as a sprite";
}

TEST(Fonts, TrueTypeFilesAreCheckedAndNamed) {
    const fs::path dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(dejavu)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    FixtureRoot root;
    fs::create_directories(root.Root() / "Fonts");
    fs::copy_file(dejavu, root.Root() / "Fonts" / "Body.ttf");
    auto font = Resources::Load<Font>("Fonts/Body");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->unitsPerEm, 2048);
    EXPECT_EQ(font->fileSize, fs::file_size(dejavu));
    EXPECT_EQ(fs::path(font->file).filename(), "Body.ttf");

    root.Dir().Write("content/Fonts/Fake.ttf", std::string("\0\1\0\0\0\5", 6) + std::string(40, 'x'));
    Log::Clear();
    EXPECT_EQ(Resources::Load<Font>("Fonts/Fake"), nullptr);
    EXPECT_TRUE(Log::Contains("Fake.ttf: its table directory is cut short", LogLevel::Warning));
}

// What one engine's run set (the window, the look, the keys held, what it loaded) is not seen
// by the next engine in the process.
TEST(PerEngine, ScreenLookInputAndLoadedAssetsStartAfreshWithEachEngine) {
    FixtureRoot root;
    std::shared_ptr<TestConst> firstLoad;
    {
        Engine first;
        Screen::SetSize(1080, 1920);
        Screen::dpi = 320.0f;
        RenderSettings::fog = true;
        RenderSettings::fogColor = Color(1, 0, 0, 1);
        Input::SetKey(KeyCode::Space, true);
        Input::BeginFrame();
        ASSERT_TRUE(Input::GetKey(KeyCode::Space));
        firstLoad = Resources::Load<TestConst>("TestConst");
        ASSERT_TRUE(firstLoad);
        firstLoad->speed = 99.0f;
        ASSERT_EQ(Resources::Load<TestConst>("TestConst"), firstLoad);
    }
    Log::Clear();
    Engine second;
    EXPECT_EQ(Screen::width, 540);
    EXPECT_EQ(Screen::height, 960);
    EXPECT_FLOAT_EQ(Screen::dpi, 160.0f);
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogColor.Get(), Color(0.5f, 0.5f, 0.5f, 1.0f));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    auto again = Resources::Load<TestConst>("TestConst");
    ASSERT_TRUE(again);
    EXPECT_NE(again, firstLoad);
    EXPECT_FLOAT_EQ(again->speed, 2.5f) << "read from the file again, not the first engine's copy";
    EXPECT_EQ(Log::Entries().size(), 0u);
}

// With no engine running, a per-engine setting reads as its initial value and says why.
TEST(PerEngine, ASettingUsedWithoutAnEngineReadsItsInitialValue) {
    Log::Clear();
    ASSERT_EQ(Engine::TryCurrent(), nullptr);
    Screen::width = 1234;
    EXPECT_EQ(Screen::width, 540);
    EXPECT_TRUE(Log::Contains("Per-engine value 'Screen.width' used with no engine running", LogLevel::Error));
}

}  // namespace
}  // namespace wob::test
