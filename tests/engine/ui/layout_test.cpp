#include "UiFixture.h"

#include "engine/core/Transform.h"

namespace wob::test {
namespace {

Vector2 XY(const Vector3& v) { return {v.x, v.y}; }

TEST_F(UiTest, ScaleFactorMatchesWidthOrHeightOnALogScale) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    const Case cases[] = {
        {1080, 1920, 0.5f, 1.0f},  // the reference size itself
        {540, 960, 0.5f, 0.5f},    // same shape, half size
        {1920, 1080, 0.5f, 1.0f},  // twice as wide and half as tall: neither larger nor smaller
        {2160, 1920, 0.0f, 2.0f},  // width only
        {2160, 1920, 1.0f, 1.0f},  // height only
        {540, 1920, 0.5f, 0.70710678f},
    };
    GameObject* go = MakeCanvas();
    Canvas* canvas = go->GetComponent<Canvas>();
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
        const Vector2 size = canvas->Size();
        EXPECT_NEAR(size.x * c.scale, static_cast<float>(c.w), 1e-2f);
        EXPECT_NEAR(size.y * c.scale, static_cast<float>(c.h), 1e-2f);
    }
}

// A stretched panel, a corner button and a centre-pivoted badge, laid out for two window
// sizes: the panel always covers the window, the fixed parts scale with the canvas.
TEST_F(UiTest, StretchedAndFixedRectanglesUnderTwoWindowSizes) {
    GameObject* canvas = MakeCanvas();
    RectTransform* panel = Element(canvas, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Top-right corner, 20 units in from both edges, 200 × 100.
    RectTransform* corner = Element(&panel->gameObject(), "Close", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    // A strip along the bottom with 40 units of padding at each side, 150 tall.
    RectTransform* strip = Element(&panel->gameObject(), "Strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-80, 150});
    // Pivot at its bottom-left, anchored at the centre: its corner sits on the centre.
    RectTransform* badge = Element(canvas, "Badge", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50});

    struct Size {
        int w, h;
        float s;
    };
    for (const Size& size : {Size{1080, 1920, 1.0f}, Size{540, 960, 0.5f}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        Screen::SetSize(size.w, size.h);
        Frame();
        const float W = static_cast<float>(size.w), H = static_cast<float>(size.h), s = size.s;

        Vector3 c[4];
        panel->GetWorldCorners(c);
        ExpectNear(XY(c[0]), {0, 0});
        ExpectNear(XY(c[2]), {W, H});

        corner->GetWorldCorners(c);
        ExpectNear(XY(c[2]), {W - 20 * s, H - 20 * s});  // top-right
        ExpectNear(XY(c[0]), {W - 220 * s, H - 120 * s});  // bottom-left
        ExpectNear(corner->Rect().Size(), {200, 100});     // canvas units do not change

        strip->GetWorldCorners(c);
        ExpectNear(XY(c[0]), {40 * s, 30 * s});
        ExpectNear(XY(c[2]), {W - 40 * s, 180 * s});
        EXPECT_NEAR(strip->Rect().width, W / s - 80, 1e-3f);

        badge->GetWorldCorners(c);
        ExpectNear(XY(c[0]), {W / 2, H / 2});
        ExpectNear(XY(c[2]), {W / 2 + 100 * s, H / 2 + 50 * s});
    }
}

// Tweens and re-parenting move Transforms; the rectangle must follow them and keep following
// its anchors afterwards.
TEST_F(UiTest, MovingTheTransformMovesTheRectangle) {
    GameObject* canvas = MakeCanvas();
    RectTransform* box = Box(canvas, "Box", {0, 0}, {100, 100});
    Frame();
    EXPECT_NEAR(box->transform().Position().x, 540.0f, 1e-3f);

    box->transform().SetPosition({740, 960, 0});  // 200 px right of the centre
    Frame();
    ExpectNear(box->anchoredPosition, {200, 0});

    // A smaller window keeps it 200 canvas units right of the centre.
    Screen::SetSize(540, 960);
    Frame();
    EXPECT_NEAR(box->transform().Position().x, 270.0f + 100.0f, 1e-3f);

    // Fields set in code win over the Transform.
    box->anchoredPosition = {-100, 50};
    Canvas::ForceUpdateCanvases();
    ExpectNear(XY(box->transform().Position()), {270.0f - 50.0f, 480.0f + 25.0f});
}

// The element's own scale (a pulsing dot) scales its corners about its pivot.
TEST_F(UiTest, TransformScaleScalesAboutThePivot) {
    GameObject* canvas = MakeCanvas();
    RectTransform* dot = Element(canvas, "Dot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100});
    dot->transform().SetLocalScale({1.1f, 1.1f, 1.0f});
    Vector3 c[4];
    dot->GetWorldCorners(c);
    ExpectNear(XY(c[0]), {540, 960});
    ExpectNear(XY(c[2]), {650, 1070});
}

TEST_F(UiTest, SetSizeAccountsForStretchedAnchors) {
    GameObject* canvas = MakeCanvas();
    RectTransform* bar = Element(canvas, "Bar", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 10});
    bar->SetSize({1000, 40});
    ExpectNear(bar->sizeDelta, {-80, 40});
    ExpectNear(bar->Rect().Size(), {1000, 40});
}

}  // namespace
}  // namespace wob::test
