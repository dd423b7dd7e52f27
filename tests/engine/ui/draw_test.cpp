#include "UiFixture.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace wob::test {
namespace {

// Area of a triangle list (three vertices each).
float Area(const std::vector<UiVertex>& tris) {
    float area = 0.0f;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vector2 a = tris[i].position, b = tris[i + 1].position, c = tris[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

const UiDrawItem* Find(const UiDrawList& list, Color color) {
    for (const auto& item : list.items)
        if (item.color == color) return &item;
    return nullptr;
}

TEST_F(UiTest, DrawOrderFollowsSiblingsThenCanvasSortingOrder) {
    // The later-made canvas has the lower sorting order, so it draws first.
    GameObject* top = MakeCanvas("Top", 5);
    GameObject* bottom = MakeCanvas("Bottom", 0);
    Box(top, "T", {0, 0}, {10, 10})->gameObject().AddComponent<Image>()->color = Color::red;
    RectTransform* parent = Box(bottom, "B1", {0, 0}, {10, 10});
    parent->gameObject().AddComponent<Image>()->color = Color::green;
    Box(&parent->gameObject(), "B1child", {0, 0}, {10, 10})->gameObject().AddComponent<Image>()->color = Color::blue;
    Box(bottom, "B2", {0, 0}, {10, 10})->gameObject().AddComponent<Image>()->color = Color::white;
    Frame();

    const UiDrawList& list = CurrentUiDrawList();
    ASSERT_EQ(list.items.size(), 4u);
    EXPECT_EQ(list.items[0].color, Color::green);
    EXPECT_EQ(list.items[1].color, Color::blue);  // children right after their parent
    EXPECT_EQ(list.items[2].color, Color::white);
    EXPECT_EQ(list.items[3].color, Color::red);
    EXPECT_EQ(list.screenWidth, 1080);

    // Inactive objects and disabled graphics draw nothing.
    parent->gameObject().SetActive(false);
    top->GetComponent<Canvas>()->SetEnabled(false);
    Frame();
    ASSERT_EQ(CurrentUiDrawList().items.size(), 1u);
    EXPECT_EQ(CurrentUiDrawList().items[0].color, Color::white);
}

TEST_F(UiTest, GroupOpacityMultipliesDownTheHierarchy) {
    GameObject* canvas = MakeCanvas();
    RectTransform* outer = Box(canvas, "Outer", {0, 0}, {100, 100});
    outer->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* inner = Box(&outer->gameObject(), "Inner", {0, 0}, {50, 50});
    inner->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* image = inner->gameObject().AddComponent<Image>();
    image->color = {1, 0, 0, 0.8f};
    Text* label = Box(&inner->gameObject(), "Label", {0, 0}, {50, 50})->gameObject().AddComponent<Text>();
    label->text = "x";
    Frame();

    const UiDrawList& list = CurrentUiDrawList();
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_NEAR(list.items[0].color.a, 0.2f, 1e-6f);
    EXPECT_NEAR(list.items[0].color.r, 1.0f, 1e-6f);
    EXPECT_NEAR(list.items[1].color.a, 0.25f, 1e-6f);

    // A disabled group no longer counts; a fully transparent one hides everything below.
    outer->gameObject().GetComponent<CanvasGroup>()->SetEnabled(false);
    inner->gameObject().GetComponent<CanvasGroup>()->alpha = 0.0f;
    Frame();
    EXPECT_TRUE(CurrentUiDrawList().items.empty());
}

TEST_F(UiTest, StraightFillsCutTheQuadAndItsTexture) {
    GameObject* canvas = MakeCanvas();
    Image* image = Element(canvas, "Bar", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200})
                       ->gameObject()
                       .AddComponent<Image>();
    image->type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        Rect expectedBounds;
        Rect expectedUv;
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, Image::Left, 0.5f, {100, 100, 200, 200}, {0, 0, 0.5f, 1}},
        {Image::FillMethod::Horizontal, Image::Right, 0.25f, {400, 100, 100, 200}, {0.75f, 0, 0.25f, 1}},
        {Image::FillMethod::Vertical, Image::Bottom, 0.5f, {100, 100, 400, 100}, {0, 0, 1, 0.5f}},
        {Image::FillMethod::Vertical, Image::Top, 0.5f, {100, 200, 400, 100}, {0, 0.5f, 1, 0.5f}},
        {Image::FillMethod::Horizontal, Image::Left, 7.0f, {100, 100, 400, 200}, {0, 0, 1, 1}},  // clamped
    };
    for (const Case& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        Frame();
        const UiDrawList& list = CurrentUiDrawList();
        ASSERT_EQ(list.items.size(), 1u);
        const UiDrawItem& item = list.items[0];
        EXPECT_EQ(item.bounds, c.expectedBounds) << "amount " << c.amount << " origin " << c.origin;
        EXPECT_EQ(item.quad.uv, c.expectedUv) << "amount " << c.amount << " origin " << c.origin;
        EXPECT_TRUE(item.quad.triangles.empty());
    }
    // Nothing filled, or a fill that is not a number (a level bar with one dot), draws nothing.
    for (float amount : {0.0f, std::nanf("")}) {
        image->fillAmount = amount;
        Frame();
        EXPECT_TRUE(CurrentUiDrawList().items.empty());
    }
}

TEST_F(UiTest, RadialFillSweepsClockwiseFromItsOrigin) {
    GameObject* canvas = MakeCanvas();
    // 200 × 100 at (0, 0): centre (100, 50).
    Image* image = Element(canvas, "Clock", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100})
                       ->gameObject()
                       .AddComponent<Image>();
    image->type = Image::Type::Filled;
    image->fillMethod = Image::FillMethod::Radial360;

    // A quarter from the top, clockwise, is the top-right quarter of the rectangle.
    image->fillOrigin = Image::RadialTop;
    image->fillAmount = 0.25f;
    Frame();
    ASSERT_EQ(CurrentUiDrawList().items.size(), 1u);
    std::vector<UiVertex> tris = CurrentUiDrawList().items[0].quad.triangles;
    ASSERT_FALSE(tris.empty());
    EXPECT_NEAR(Area(tris), 200.0f * 100.0f / 4, 1e-2f);
    for (const UiVertex& v : tris) {
        EXPECT_GE(v.position.x, 100.0f - 1e-3f);
        EXPECT_GE(v.position.y, 50.0f - 1e-3f);
        // Texture coordinates follow the position across the whole picture.
        EXPECT_NEAR(v.uv.x, v.position.x / 200.0f, 1e-5f);
        EXPECT_NEAR(v.uv.y, v.position.y / 100.0f, 1e-5f);
    }

    // Counter-clockwise from the bottom, three eighths: the right half of the bottom edge, then
    // up the right side to the top-right corner.
    image->fillOrigin = Image::RadialBottom;
    image->fillClockwise = false;
    image->fillAmount = 0.375f;
    Frame();
    tris = CurrentUiDrawList().items[0].quad.triangles;
    EXPECT_NEAR(Area(tris), 200.0f * 100.0f * 0.375f, 1e-2f);
    for (const UiVertex& v : tris) EXPECT_GE(v.position.x, 100.0f - 1e-3f);

    // The sweep is even in angle, not in area; at whole eighths it passes edge middles and
    // corners, where the covered share equals the amount, whatever the origin.
    for (int origin = 0; origin < 4; ++origin) {
        image->fillOrigin = origin;
        image->fillAmount = 0.625f;
        Frame();
        EXPECT_NEAR(Area(CurrentUiDrawList().items[0].quad.triangles), 200.0f * 100.0f * 0.625f, 0.5f)
            << "origin " << origin;
    }
}

TEST_F(UiTest, TextRunsCarryTheirStringSizeAndPlace) {
    Screen::SetSize(540, 960);  // canvas scale 0.5
    GameObject* canvas = MakeCanvas();
    Text* label = Element(canvas, "Buy", {0, 0}, {0, 0}, {0, 0}, {100, 200}, {300, 120})
                      ->gameObject()
                      .AddComponent<Text>();
    label->text = "Débloquer\n3000";
    label->fontSize = 48;
    label->alignment = TextAnchor::MiddleCenter;
    label->font = "DejaVuSans";
    label->color = Color::black;
    Frame();
    ASSERT_EQ(CurrentUiDrawList().items.size(), 1u);
    const UiDrawItem& item = CurrentUiDrawList().items[0];
    ASSERT_EQ(item.kind, UiItemKind::Text);
    EXPECT_EQ(item.text.text, "Débloquer\n3000");
    EXPECT_EQ(item.text.font, "DejaVuSans");
    EXPECT_FLOAT_EQ(item.text.pixelSize, 24.0f);
    EXPECT_EQ(item.text.alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(item.bounds, Rect(50, 100, 150, 60));

    // A label scaled up by a tween gets bigger glyphs.
    label->transform().SetLocalScale({2, 2, 1});
    Frame();
    EXPECT_FLOAT_EQ(CurrentUiDrawList().items[0].text.pixelSize, 48.0f);
}

TEST_F(UiTest, MasksClipWhatIsUnderThem) {
    GameObject* canvas = MakeCanvas();
    RectTransform* viewport = Element(canvas, "Viewport", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {300, 300});
    viewport->gameObject().AddComponent<RectMask2D>();
    RectTransform* inner = Element(&viewport->gameObject(), "Inner", {0, 0}, {0, 0}, {0, 0}, {200, 200}, {50, 50});
    inner->gameObject().AddComponent<RectMask2D>();
    Image* deep = Box(&inner->gameObject(), "Deep", {0, 0}, {500, 500})->gameObject().AddComponent<Image>();
    deep->color = Color::red;
    Image* outside = Box(canvas, "Outside", {0, 0}, {10, 10})->gameObject().AddComponent<Image>();
    outside->color = Color::blue;
    Frame();

    const UiDrawItem* clipped = Find(CurrentUiDrawList(), Color::red);
    ASSERT_NE(clipped, nullptr);
    EXPECT_TRUE(clipped->clipped);
    // Nested masks intersect: the inner one lies at (300, 300) to (350, 350), inside the outer.
    EXPECT_EQ(clipped->clipRect, Rect(300, 300, 50, 50));
    const UiDrawItem* free = Find(CurrentUiDrawList(), Color::blue);
    ASSERT_NE(free, nullptr);
    EXPECT_FALSE(free->clipped);
}

// A rounded box stretched into a button: the corners keep their size (and so their roundness),
// the edges stretch one way, the middle both; a rectangle too small for two borders gets
// smaller corners, never stretched ones.
TEST_F(UiTest, SlicedImagesKeepTheirCornersAndStretchOnlyTheMiddle) {
    GameObject* canvas = MakeCanvas();
    Image* button = Element(canvas, "Button", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 100})
                        ->gameObject()
                        .AddComponent<Image>();
    button->sprite = Sprite::Create(nullptr, {0, 0, 64, 64}, {64, 64});
    button->type = Image::Type::Sliced;
    button->sliceBorder = 16.0f;
    Frame();
    const UiDrawList& list = CurrentUiDrawList();
    ASSERT_EQ(list.items.size(), 9u);
    EXPECT_EQ(list.items[0].bounds, Rect(100, 100, 16, 16));  // bottom-left corner
    EXPECT_EQ(list.items[0].quad.uv, Rect(0, 0, 0.25f, 0.25f));
    EXPECT_EQ(list.items[4].bounds, Rect(116, 116, 368, 68));  // the middle
    EXPECT_EQ(list.items[4].quad.uv, Rect(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(list.items[8].bounds, Rect(484, 184, 16, 16));  // top-right corner
    EXPECT_EQ(list.items[8].quad.uv, Rect(0.75f, 0.75f, 0.25f, 0.25f));
    float area = 0.0f;
    for (const UiDrawItem& item : list.items) area += item.bounds.width * item.bounds.height;
    EXPECT_FLOAT_EQ(area, 400.0f * 100.0f) << "the pieces cover the rectangle once";

    // 20 by 10: the corners shrink to 5 so they meet; the middle row has no height left.
    button->rectTransform().sizeDelta = {20, 10};
    Frame();
    ASSERT_EQ(CurrentUiDrawList().items.size(), 6u);
    EXPECT_EQ(CurrentUiDrawList().items[0].bounds, Rect(100, 100, 5, 5));
    EXPECT_EQ(CurrentUiDrawList().items[0].quad.uv, Rect(0, 0, 0.25f, 0.25f));
    EXPECT_EQ(CurrentUiDrawList().items[5].bounds, Rect(115, 105, 5, 5));
}

TEST_F(UiTest, PreservedAspectFitsTheSpriteByThePivot) {
    GameObject* canvas = MakeCanvas();
    Image* icon = Element(canvas, "Icon", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 100})
                      ->gameObject()
                      .AddComponent<Image>();
    icon->sprite = Sprite::Create(nullptr, {0, 0, 64, 64}, {128, 64});  // a square from the left half
    EXPECT_EQ(icon->sprite->uv, Rect(0, 0, 0.5f, 1));
    icon->preserveAspect = true;
    Frame();
    // The pivot at the left keeps the square at the left.
    EXPECT_EQ(CurrentUiDrawList().items[0].bounds, Rect(0, 0, 100, 100));
    EXPECT_EQ(CurrentUiDrawList().items[0].quad.uv, Rect(0, 0, 0.5f, 1));
    icon->rectTransform().pivot = {0.5f, 0.5f};
    icon->rectTransform().anchoredPosition = {200, 50};
    Frame();
    EXPECT_EQ(CurrentUiDrawList().items[0].bounds, Rect(150, 0, 100, 100));
}

}  // namespace
}  // namespace wob::test
