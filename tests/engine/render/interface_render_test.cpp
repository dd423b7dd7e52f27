// The screen interface drawn over the scene: plain and textured images, a half-filled image,
// text with accents, and 3D objects on the interface layer drawn over the canvas.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/WindowFixture.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/backend/sdl/PngWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Meshes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toasts.h"
#include "engine/ui/UiCamera.h"

namespace wob::test {
namespace {

// A 270×480 window shows the 1080×1920 reference layout at a quarter of its size: canvas point
// (x, y) from the centre lands on pixel (135 + x/4, 240 + y/4). Frames advance by a fixed frame
// time, so what shows at frame N (a toast's fade) does not hang on the machine's speed.
class InterfaceRenderTest : public WindowTest {
protected:
    void SetUpCanvas() {
        OpenWindow(270, 480, true);
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->transform().SetPosition({0, 0, -10});
        camera_ = camGo->AddComponent<Camera>();
        camera_->clearFlags = CameraClearFlags::SolidColor;
        camera_->backgroundColor = Color::white;
        camera_->cullingMask = 1;  // the default layer only
        canvas_ = GameObject::Create("Canvas");
        canvas_->AddComponent<Canvas>();
    }
    RectTransform* Box(const std::string& name, Vector2 centre, Vector2 size) {
        GameObject* go = GameObject::Create(name, &canvas_->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return rt;
    }
    Text* Label(const std::string& name, const std::string& text, Vector2 centre) {
        Text* t = Box(name, centre, {1000, 160})->gameObject().AddComponent<Text>();
        t->text = text;
        t->fontSize = 120;
        t->color = Color::black;
        t->alignment = TextAnchor::MiddleCenter;
        return t;
    }
    static Vector3 ToPixel(Vector2 canvasPoint) { return {135 + canvasPoint.x / 4, 240 + canvasPoint.y / 4, 0}; }
    int DarkPixels(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) n += Brightness(Pixel(x, y)) < 0.35f;
        return n;
    }
    // The highest row with a dark pixel in the box, or -1.
    int TopDarkRow(int x0, int y0, int x1, int y1) const {
        for (int y = y1; y >= y0; --y)
            for (int x = x0; x <= x1; ++x)
                if (Brightness(Pixel(x, y)) < 0.35f) return y;
        return -1;
    }

    Camera* camera_ = nullptr;
    GameObject* canvas_ = nullptr;
};

TEST_F(InterfaceRenderTest, ImagesFillAndAccentedText) {
    SetUpCanvas();
    Box("Plain", {-300, 700}, {200, 200})->gameObject().AddComponent<Image>()->color = Color::green;

    // Two texels, blue on the left and yellow on the right, stretched over the image.
    auto texture = std::make_shared<Texture2D>(2, 1);
    texture->SetPixel(0, 0, Color::blue);
    texture->SetPixel(1, 0, {1, 1, 0, 1});
    texture->filterMode = FilterMode::Point;
    texture->Apply();
    Image* pictured = Box("Pictured", {300, 700}, {200, 200})->gameObject().AddComponent<Image>();
    pictured->sprite = Sprite::Create(texture, {0, 0, 2, 1}, {2, 1});

    Image* bar = Box("Bar", {0, 300}, {800, 100})->gameObject().AddComponent<Image>();
    bar->color = Color::red;
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillAmount = 0.5f;

    Label("Soon", "À VENIR", {0, -200});
    Label("Unlock", "Débloquer", {0, -500});
    Render();
    const std::string shot = Save("interface");

    EXPECT_LT(Distance(PixelAt(ToPixel({-300, 700})), Color::green), 0.02f) << shot;
    EXPECT_LT(Distance(PixelAt(ToPixel({300 - 50, 700})), Color::blue), 0.02f);
    EXPECT_LT(Distance(PixelAt(ToPixel({300 + 50, 700})), Color(1, 1, 0, 1)), 0.02f);
    // The fill edge: red up to the middle of the bar, the white background after it.
    EXPECT_LT(Distance(PixelAt(ToPixel({-380, 300})), Color::red), 0.02f);
    EXPECT_LT(Distance(PixelAt(ToPixel({-20, 300})), Color::red), 0.02f);
    EXPECT_LT(Distance(PixelAt(ToPixel({20, 300})), Color::white), 0.02f);
    EXPECT_LT(Distance(PixelAt(ToPixel({380, 300})), Color::white), 0.02f);

    // Dark glyph pixels inside each label's box, none between the labels.
    const Vector3 soon = ToPixel({0, -200}), unlock = ToPixel({0, -500});
    EXPECT_GT(DarkPixels(static_cast<int>(soon.x) - 120, static_cast<int>(soon.y) - 20, static_cast<int>(soon.x) + 120,
                         static_cast<int>(soon.y) + 20), 150);
    EXPECT_GT(DarkPixels(static_cast<int>(unlock.x) - 120, static_cast<int>(unlock.y) - 20,
                         static_cast<int>(unlock.x) + 120, static_cast<int>(unlock.y) + 20), 150);
    EXPECT_EQ(DarkPixels(10, static_cast<int>(ToPixel({0, -350}).y) - 5, 260, static_cast<int>(ToPixel({0, -350}).y) + 5), 0);
}

TEST_F(InterfaceRenderTest, AccentsRiseAboveCapitals) {
    // "À" decoded from UTF-8 and drawn with its accent reaches higher than a plain "A"; a
    // broken decode or a missing glyph would not.
    SetUpCanvas();
    Text* t = Label("Letter", "A", {0, 0});
    Render();
    const int plainTop = TopDarkRow(60, 200, 210, 300);
    ASSERT_GT(plainTop, 0) << Save("letter_a");
    t->text = "À";
    Render();
    const int accentTop = TopDarkRow(60, 200, 210, 300);
    EXPECT_GT(accentTop, plainTop + 3) << Save("letter_a_grave");
}

// A picture from a file is drawn from its GPU copy and its decoded pixels are let go; once the
// renderer has dropped the GPU copy of a picture long unseen, showing it again decodes the
// file's bytes and uploads them anew.
TEST_F(InterfaceRenderTest, AFilePictureShowsAgainAfterItsCopiesWereLetGo) {
    SetUpCanvas();
    const std::string file =
        (std::filesystem::temp_directory_path() / ("wob-picture-" + std::to_string(getpid()) + ".png")).string();
    ASSERT_TRUE(WritePng(file, 2, 1, {0, 0, 255, 255, 255, 255, 0, 255}));  // blue, yellow
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::filesystem::remove(file);
    auto texture = std::make_shared<Texture2D>();
    ASSERT_TRUE(texture->LoadImage(bytes, "two.png"));
    texture->filterMode = FilterMode::Point;
    Image* pictured = Box("Pictured", {0, 0}, {400, 200})->gameObject().AddComponent<Image>();
    pictured->sprite = Sprite::Create(texture, "two");
    const GlRenderer& renderer = *backend_->Renderer();
    auto showsPicture = [&] {
        return Distance(PixelAt(ToPixel({-100, 0})), Color::blue) < 0.02f &&
               Distance(PixelAt(ToPixel({100, 0})), Color(1, 1, 0, 1)) < 0.02f;
    };

    Render(1);
    EXPECT_EQ(renderer.LastStats().textureUploads, 1);
    EXPECT_TRUE(showsPicture()) << Save("file_picture");
    pictured->gameObject().SetActive(false);
    Render(800);  // unseen long enough for the renderer to drop its copy
    EXPECT_FALSE(showsPicture());
    pictured->gameObject().SetActive(true);
    Render(1);
    EXPECT_EQ(renderer.LastStats().textureUploads, 1) << "the dropped copy is made again";
    EXPECT_TRUE(showsPicture()) << Save("file_picture_again");
}

TEST_F(InterfaceRenderTest, APictureDrawnSmallShowsTheMeanOfItsPixels) {
    SetUpCanvas();
    // Columns of black and white one pixel wide, shown a tenth of its size: the smaller mipmap
    // levels are all a mid grey (a missing level would sample black, a level that took every
    // other pixel instead of their mean black or white).
    auto texture = std::make_shared<Texture2D>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) texture->SetPixel(x, y, x % 2 ? Color::white : Color::black);
    Image* pictured = Box("Stripes", {0, 0}, {24, 24})->gameObject().AddComponent<Image>();
    pictured->sprite = Sprite::Create(texture, "stripes");
    Render(1);
    EXPECT_LT(Distance(PixelAt(ToPixel({0, 0})), Color(0.5f, 0.5f, 0.5f, 1.0f)), 0.03f) << Save("small_picture");
}

TEST_F(InterfaceRenderTest, InterfaceCameraDrawsOverTheCanvas) {
    SetUpCanvas();
    Box("Panel", {0, 0}, {1080, 1920})->gameObject().AddComponent<Image>()->color = Color::gray;

    auto cube = [](const std::string& name, const Vector3& at, int layer, const Color& c) {
        GameObject* go = GameObject::Create(name);
        go->SetLayer(layer);
        go->transform().SetPosition(at);
        go->AddComponent<MeshFilter>()->mesh = Meshes::Box({2, 2, 2});
        auto m = std::make_shared<Material>(c);
        m->unlit = true;
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    };
    cube("Scene cube", {-2, 0, 0}, 0, Color::red);
    cube("Preview", {2, 0, 0}, Graphics::UI_LAYER, Color::blue);
    GameObject* uiCamGo = GameObject::Create("Interface Camera");
    uiCamGo->transform().SetPosition({0, 0, -10});
    Camera* uiCam = uiCamGo->AddComponent<Camera>();
    uiCam->cullingMask = 1 << Graphics::UI_LAYER;
    uiCam->clearFlags = CameraClearFlags::Depth;
    uiCam->depth = 1;
    Render();
    const std::string shot = Save("interface_camera");
    // The scene camera's cube is under the full-screen panel; the preview stands over it.
    EXPECT_LT(Distance(PixelAt(camera_->WorldToScreenPoint({-2, 0, -1})), Color::gray), 0.02f) << shot;
    EXPECT_LT(Distance(PixelAt(uiCam->WorldToScreenPoint({2, 0, -1})), Color::blue), 0.02f) << shot;
}

// A model under a canvas element, on the interface layer, stands where the layout puts it at the
// canvas's scale; a toast is drawn over it and over everything else.
TEST_F(InterfaceRenderTest, AModelUnderTheCanvasShowsAtItsElementAndAToastCoversIt) {
    SetUpCanvas();
    Box("Panel", {0, 0}, {1080, 1920})->gameObject().AddComponent<Image>()->color = Color::gray;
    GameObject* uiCamGo = GameObject::Create("Interface Camera");
    uiCamGo->AddComponent<Camera>()->depth = 1;
    uiCamGo->AddComponent<UiCamera>();
    // The toast sits a fifth of the way up the window: canvas y -576 in this layout.
    RectTransform* slot = Box("Slot", {0, -576}, {10, 10});
    GameObject* model = GameObject::Create("Model", &slot->transform());
    model->SetLayer(Graphics::UI_LAYER);
    model->transform().SetLocalScale({800, 800, 800});
    model->AddComponent<MeshFilter>()->mesh = Meshes::Box({1, 1, 1});
    auto m = std::make_shared<Material>(Color::blue);
    m->unlit = true;
    model->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    Render();
    std::string shot = Save("interface_model");
    EXPECT_LT(Distance(PixelAt(ToPixel({0, -576})), Color::blue), 0.02f) << shot;
    EXPECT_LT(Distance(PixelAt(ToPixel({-380, -576})), Color::blue), 0.02f) << "800 canvas units wide: " << shot;
    EXPECT_LT(Distance(PixelAt(ToPixel({-440, -576})), Color::gray), 0.02f) << shot;

    Toasts::Show("Need more key");
    // The toast fades in over its first frames: look frame by frame for the pill at full strength.
    bool covered = false;
    Color pill;
    for (int frame = 0; frame < 90 && !covered; ++frame) {
        Render(1);
        // The dark pill just above its white words, over the blue model.
        pill = PixelAt(ToPixel({0, -532}));
        covered = Brightness(pill) < 0.2f && Distance(pill, Color::blue) > 0.5f;
    }
    shot = Save("interface_toast");
    EXPECT_TRUE(covered) << "the toast is drawn after the interface camera; last pixel " << pill.r << ","
                         << pill.g << "," << pill.b << " " << shot;
}

}  // namespace
}  // namespace wob::test
