/*
 * Runs interface tweens on live components frame by frame, checking halfway and end values and the
 * completion callback, then destroys a tween's target to show that the tween ends without
 * completing.
 */
#include "UiFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace wob::test {
namespace {

TEST_F(UiTest, InterfaceTweensReachTheirEndAndDieWithTheirTarget) {
    GameObject* canvas = MakeCanvas();
    RectTransform* panel = Box(canvas, "Panel", {0, 0}, {100, 100});
    CanvasGroup* group = panel->gameObject().AddComponent<CanvasGroup>();
    Image* bar = panel->gameObject().AddComponent<Image>();
    bar->color = {1.0f, 0.5f, 0.25f, 1.0f};
    bar->fillAmount = 0.0f;
    Text* label = Box(canvas, "Label", {0, 0}, {100, 100})->gameObject().AddComponent<Text>();

    bool faded = false;
    Tweens::Fade(*group, 0.0f, 0.2f).SetEase(Ease::Linear).OnComplete([&] { faded = true; });
    // Runs on the same Image as the fill below, so each tween must write only its own field.
    Tweens::Fade(*bar, 0.5f, 0.2f).SetEase(Ease::Linear);
    Tweens::FillAmount(*bar, 0.75f, 0.2f).SetEase(Ease::Linear);
    Tweens::Color(*label, Color::red, 0.2f).SetEase(Ease::Linear);
    Tweens::AnchorPos(*panel, {100, -50}, 0.2f);
    for (int i = 0; i < 6; ++i) Frame();  // 0.1 s: halfway
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
    // Linear from 0 to 0.75 over 12 frames moves 0.0625 a frame, so being even one frame out
    // misses the 0.02 tolerance.
    EXPECT_NEAR(bar->fillAmount, 0.375f, 0.02f);
    // Makes 18 frames, 0.3 s against tweens of 0.2 s, so the end values must also hold afterwards.
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_TRUE(faded);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.75f);
    EXPECT_EQ(bar->color, Color(1.0f, 0.5f, 0.25f, 0.5f));  // only the alpha moved
    EXPECT_EQ(label->color, Color::red);
    ExpectNear(panel->anchoredPosition, {100, -50});

    // A fade whose graphic is destroyed halfway stops quietly.
    bool completed = false;
    Tweens::Fade(*label, 0.0f, 0.5f).OnComplete([&] { completed = true; });
    Frame();
    Object::Destroy(&label->gameObject());
    // A full second, twice the fade's length, so a completion would have shown.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FALSE(completed);
    EXPECT_FALSE(Log::Contains("Exception"));
}

}  // namespace
}  // namespace wob::test
