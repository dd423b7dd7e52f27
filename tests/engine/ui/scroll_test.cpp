#include "UiFixture.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"

namespace wob::test {
namespace {

// A shop-like strip: a full-width viewport 600 tall in the middle of the screen, content of
// three 1080-wide pages anchored at the viewport's left edge.
class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* canvas = MakeCanvas();
        RectTransform* view = Element(canvas, "Scroll", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 600});
        view->gameObject().AddComponent<Image>();
        view->gameObject().AddComponent<RectMask2D>();
        content = Element(&view->gameObject(), "Content", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {3 * 1080, 0});
        for (int i = 0; i < 3; ++i) {
            int* counter = &cellClicks[i];
            MakeButton(&content->gameObject(), "Page" + std::to_string(i), {0, 0}, {800, 500}, counter);
            content->transform().GetChild(i)->gameObject().GetComponent<RectTransform>()->anchorMin = {0, 0.5f};
            auto* rt = content->transform().GetChild(i)->gameObject().GetComponent<RectTransform>();
            rt->anchorMax = {0, 0.5f};
            rt->anchoredPosition = {540.0f + 1080.0f * static_cast<float>(i), 0};
        }
        scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->vertical = false;
        Frame();
    }

    // Drags from the centre by `dx` pixels over `frames` frames, then lets go.
    void Fling(float dx, int frames) {
        Vector2 p = CENTRE;
        Press(p);
        for (int i = 0; i < frames; ++i) {
            p.x += dx / static_cast<float>(frames);
            MoveTo(p);
        }
        Release(p);
    }

    static constexpr Vector2 CENTRE{540, 960};
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    int cellClicks[3] = {0, 0, 0};
};

TEST_F(ScrollTest, NormalizedPositionMapsTheContentEnds) {
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.0f, 1e-5f);
    scroll->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_NEAR(content->anchoredPosition.x, -2160.0f, 1e-3f);
    EXPECT_NEAR(scroll->ContentBounds().XMax(), scroll->ViewBounds().XMax(), 1e-3f);
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition.x, -1080.0f, 1e-3f);
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.5f, 1e-5f);
    // The middle page is now the one under the centre.
    Click(CENTRE);
    EXPECT_EQ(cellClicks[1], 1);
    EXPECT_EQ(cellClicks[0] + cellClicks[2], 0);
}

TEST_F(ScrollTest, ReleasedStripCoastsSlowsAndStopsInBounds) {
    Fling(-300.0f, 6);  // 300 px in a tenth of a second, leftwards: not far enough to hit the end
    EXPECT_FALSE(scroll->IsDragging());
    const float v0 = scroll->velocity.x;
    ASSERT_LT(v0, -1000.0f);
    const float p0 = content->anchoredPosition.x;
    Frame();
    // One frame of coasting: velocity × 0.135^(1/60), position moves on by that velocity.
    const float v1 = scroll->velocity.x;
    EXPECT_NEAR(v1 / v0, std::pow(0.135f, DT), 1e-4f);
    EXPECT_NEAR(content->anchoredPosition.x - p0, v1 * DT, 1e-2f);

    float previousSpeed = std::fabs(v1);
    int frames = 0;
    while (scroll->velocity.x != 0.0f && frames < 1200) {
        Frame();
        ++frames;
        EXPECT_LE(std::fabs(scroll->velocity.x), previousSpeed + 1e-3f);
        previousSpeed = std::fabs(scroll->velocity.x);
    }
    EXPECT_LT(frames, 1200) << "the strip never stopped";
    EXPECT_EQ(scroll->velocity.x, 0.0f);
    const float stopped = content->anchoredPosition.x;
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(content->anchoredPosition.x, stopped, 0.5f);
    EXPECT_GE(scroll->HorizontalNormalizedPosition(), -1e-3f);
    EXPECT_LE(scroll->HorizontalNormalizedPosition(), 1.0f + 1e-3f);
    // The fling started on a page: dragging took the press away from its button.
    EXPECT_EQ(cellClicks[0], 0);
}

TEST_F(ScrollTest, ElasticEndSpringsBackAndClampedEndHolds) {
    // Pulling right at the start goes past the left end, less than the pointer moved.
    Fling(400.0f, 8);
    const float over = content->anchoredPosition.x;
    EXPECT_GT(over, 0.0f);
    EXPECT_LT(over, 400.0f);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(content->anchoredPosition.x, 0.0f, 0.5f);
    EXPECT_EQ(scroll->velocity.x, 0.0f);

    // Clamped: a hard fling towards the far end stops exactly there, every frame in bounds.
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Fling(-3000.0f, 6);
    for (int i = 0; i < 240; ++i) {
        Frame();
        const float p = scroll->HorizontalNormalizedPosition();
        ASSERT_GE(p, -1e-4f) << "frame " << i;
        ASSERT_LE(p, 1.0f + 1e-4f) << "frame " << i;
    }
    EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 1.0f, 1e-4f);
    EXPECT_EQ(scroll->velocity.x, 0.0f);
}

TEST_F(ScrollTest, ShortTapOnAPageIsStillAClick) {
    Press(CENTRE);
    MoveTo(CENTRE + Vector2(4, 0));  // within the drag threshold
    Release(CENTRE + Vector2(4, 0));
    EXPECT_EQ(cellClicks[0], 1);
    EXPECT_NEAR(content->anchoredPosition.x, 0.0f, 1e-3f);
}

// A mask stops the pointer as well as the drawing: the part of a page outside the viewport
// cannot be pressed.
TEST_F(UiTest, MaskedPartsCatchNoPointer) {
    GameObject* canvas = MakeCanvas();
    RectTransform* viewport = Box(canvas, "Viewport", {0, 0}, {400, 400});
    viewport->gameObject().AddComponent<RectMask2D>();
    int clicks = 0;
    MakeButton(&viewport->gameObject(), "Page", {0, 0}, {800, 800}, &clicks);
    Click({540 + 300, 960});
    EXPECT_EQ(clicks, 0);
    Click({540 + 150, 960});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace wob::test
