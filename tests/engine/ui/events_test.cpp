#include "UiFixture.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace wob::test {

// A layout-bound target: remembers what its actions were called with.
class ClickTarget : public Component {
    WOB_COMPONENT(ClickTarget)
public:
    int hits = 0;
    int lastIndex = -1;
    void Hit() { ++hits; }
    void Pick(int index) { lastIndex = index; }
};
WOB_REGISTER(ClickTarget);
WOB_UI_ACTION(ClickTarget, Hit);
WOB_UI_ACTION(ClickTarget, Pick);

namespace {

// Screen centre at the reference size.
constexpr Vector2 CENTRE{540, 960};

TEST_F(UiTest, ClickReachesTheTopButtonOnly) {
    GameObject* canvas = MakeCanvas();
    int under = 0, over = 0;
    MakeButton(canvas, "Under", {0, 0}, {400, 400}, &under);
    MakeButton(canvas, "Over", {100, 0}, {200, 200}, &over);  // later sibling: drawn on top
    Frame();

    Click(CENTRE + Vector2(100, 0));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    // Where only the lower one is, it gets the click.
    Click(CENTRE + Vector2(-150, 0));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 1);

    // A canvas with a higher sorting order is on top even though it was made first.
    GameObject* low = MakeCanvas("Low", -1);
    int lowClicks = 0;
    MakeButton(low, "LowButton", {100, 0}, {200, 200}, &lowClicks);
    Click(CENTRE + Vector2(100, 0));
    EXPECT_EQ(over, 2);
    EXPECT_EQ(lowClicks, 0);
}

TEST_F(UiTest, ReplacedClickActionRunsAlone) {
    GameObject* canvas = MakeCanvas();
    std::vector<std::string> ran;
    Button* buy = MakeButton(canvas, "Buy", {0, 0}, {300, 100}, nullptr);
    buy->onClick.AddListener([&] { ran.push_back("Jelly"); });
    Click(CENTRE);
    buy->onClick.RemoveAllListeners();
    buy->onClick.AddListener([&] { ran.push_back("Hulk"); });
    Click(CENTRE);
    EXPECT_EQ(ran, (std::vector<std::string>{"Jelly", "Hulk"}));
    EXPECT_EQ(buy->onClick.ListenerCount(), 1);
}

TEST_F(UiTest, ButtonsThatMayNotInteractGetNoClick) {
    struct Case {
        const char* what;
        std::function<void(Button&)> disable;
    };
    const Case cases[] = {
        {"not interactable", [](Button& b) { b.interactable = false; }},
        {"component disabled", [](Button& b) { b.SetEnabled(false); }},
        {"group not interactable",
         [](Button& b) { b.transform().Parent()->gameObject().AddComponent<CanvasGroup>()->interactable = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* canvas = MakeCanvas();
        GameObject* panel = &Box(canvas, "Panel", {0, 0}, {1080, 1920})->gameObject();
        int clicks = 0;
        Button* b = MakeButton(panel, "Button", {0, 0}, {300, 100}, &clicks);
        c.disable(*b);
        Click(CENTRE);
        EXPECT_EQ(clicks, 0);
        // The disabled look: the picture is drawn with the disabled tint.
        if (b->Enabled()) {
            const UiDrawItem& item = CurrentUiDrawList().items.back();
            EXPECT_EQ(item.color, b->disabledColor);
        }
        // Interaction allowed again: the next click counts.
        b->interactable = true;
        b->SetEnabled(true);
        if (auto* g = panel->GetComponent<CanvasGroup>()) g->interactable = true;
        Click(CENTRE);
        EXPECT_EQ(clicks, 1);
        Object::Destroy(canvas);
        Frame();
    }
}

TEST_F(UiTest, GroupThatDoesNotBlockRaycastsLetsClicksThrough) {
    GameObject* canvas = MakeCanvas();
    int under = 0, over = 0;
    MakeButton(canvas, "Under", {0, 0}, {400, 400}, &under);
    RectTransform* overlay = Box(canvas, "Overlay", {0, 0}, {1080, 1920});
    CanvasGroup* group = overlay->gameObject().AddComponent<CanvasGroup>();
    MakeButton(&overlay->gameObject(), "Over", {0, 0}, {400, 400}, &over);

    Click(CENTRE);
    EXPECT_EQ(over, 1);
    group->blocksRaycasts = false;
    Click(CENTRE);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 1);
    // Opacity alone does not: an invisible shield still catches the pointer.
    group->blocksRaycasts = true;
    group->alpha = 0.0f;
    Click(CENTRE);
    EXPECT_EQ(over, 2);
    EXPECT_EQ(under, 1);
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameTarget) {
    GameObject* canvas = MakeCanvas();
    int a = 0, b = 0;
    MakeButton(canvas, "A", {-300, 0}, {200, 200}, &a);
    Button* bb = MakeButton(canvas, "B", {300, 0}, {200, 200}, &b);
    Press(CENTRE + Vector2(-300, 0));
    Release(CENTRE + Vector2(300, 0));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);

    // While held, the pressed button is tinted; released, it is back to normal.
    Press(CENTRE + Vector2(300, 0));
    EXPECT_TRUE(bb->IsPressed());
    EXPECT_EQ(CurrentUiDrawList().items.back().color, bb->pressedColor);
    Release(CENTRE + Vector2(300, 0));
    EXPECT_EQ(b, 1);
    EXPECT_EQ(CurrentUiDrawList().items.back().color, Color::white);
}

TEST_F(UiTest, EventsBubbleToTheNearestHandler) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* button = MakeButton(canvas, "Cell", {0, 0}, {300, 300}, &clicks);
    // A label and an icon inside the button catch the pointer first; the button handles it.
    Box(&button->gameObject(), "Icon", {0, 0}, {200, 200})->gameObject().AddComponent<Image>();
    Text* label = Box(&button->gameObject(), "Label", {0, 0}, {100, 100})->gameObject().AddComponent<Text>();
    label->text = "Lava";
    EXPECT_EQ(EventSystem::RaycastTop(CENTRE), &label->gameObject());
    Click(CENTRE);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, PointerOverInterface) {
    GameObject* canvas = MakeCanvas();
    Image* panel = Box(canvas, "Panel", {0, 0}, {200, 200})->gameObject().AddComponent<Image>();
    Image* decor = Box(canvas, "Decor", {0, 500}, {200, 200})->gameObject().AddComponent<Image>();
    decor->raycastTarget = false;

    struct Case {
        Vector2 at;
        bool over;
    };
    for (const Case& c : {Case{CENTRE, true}, Case{CENTRE + Vector2(0, 500), false}, Case{{10, 10}, false}}) {
        Input::SetMousePosition(c.at);
        Frame();
        EXPECT_EQ(EventSystem::IsPointerOverGameObject(), c.over) << c.at.x << "," << c.at.y;
    }

    // With a finger down, the primary pointer is the first touch, wherever the mouse is.
    Input::SetMousePosition(CENTRE);
    Input::AddTouch(3, {10, 10}, TouchPhase::Began);
    Frame();
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(PointerEventData::MOUSE_POINTER));
    Input::AddTouch(3, CENTRE, TouchPhase::Moved);
    Frame();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(3));
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(4));  // no such finger

    panel->gameObject().SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(UiTest, TouchTapClicks) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    MakeButton(canvas, "Play", {0, 0}, {300, 300}, &clicks);
    // Down and up between two frames: Began shows in one frame, Ended in the next.
    Input::AddTouch(0, CENTRE, TouchPhase::Began);
    Input::AddTouch(0, CENTRE, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(clicks, 0);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ListenerThatThrowsIsLoggedAndOthersStillRun) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton(canvas, "B", {0, 0}, {300, 300}, nullptr);
    b->onClick.AddListener([] { throw std::runtime_error("boom"); });
    b->onClick.AddListener([&] { ++clicks; });
    Click(CENTRE);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Log::Contains("boom", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("Button on B", LogLevel::Error));
}

// A layout from content: the button's click is bound to a method by name with an argument,
// as the shop binds each cell to `OnClick(index)`.
TEST_F(UiTest, LayoutBoundClickCallsTheNamedAction) {
    const nlohmann::json layout = nlohmann::json::parse(R"({
      "name": "Shop", "id": 1,
      "components": [ { "type": "Canvas", "id": 2 }, { "type": "ClickTarget", "id": 3 } ],
      "children": [ {
        "name": "Cell", "id": 4,
        "components": [
          { "type": "RectTransform", "id": 5, "sizeDelta": [300, 300] },
          { "type": "Image", "id": 6, "color": [1, 0, 0, 1], "imageType": 1, "fillAmount": 0.5 },
          { "type": "Button", "id": 7, "onClick": { "calls": [
              { "target": 3, "method": "Pick", "mode": 1, "intArgument": 3 },
              { "target": 3, "method": "Hit" },
              { "target": 3, "method": "Vanish" } ] } } ]
      } ]
    })");
    GameObject* shop = ObjectTree::Load(layout, {.context = "shop layout"});
    ASSERT_NE(shop, nullptr);
    ClickTarget* target = shop->GetComponent<ClickTarget>();
    ASSERT_NE(target, nullptr);
    // The image kind has its own content key ("type" names the component): half filled.
    Frame();
    ASSERT_EQ(CurrentUiDrawList().items.size(), 1u);
    EXPECT_EQ(CurrentUiDrawList().items[0].bounds, Rect(390, 810, 150, 300));
    Click(CENTRE);
    EXPECT_EQ(target->lastIndex, 3);
    EXPECT_EQ(target->hits, 1);
    // An action the type does not have is named in the log; the others still ran.
    EXPECT_TRUE(Log::Contains("ClickTarget has no action \"Vanish\"", LogLevel::Error));

    // A copy of the layout calls its own target, not the original's.
    GameObject* copy = Instantiate(*shop);
    shop->SetActive(false);
    Click(CENTRE);
    EXPECT_EQ(target->hits, 1);
    EXPECT_EQ(copy->GetComponent<ClickTarget>()->hits, 1);
}

TEST_F(UiTest, DestroyingTheButtonInItsOwnClickIsSafe) {
    GameObject* canvas = MakeCanvas();
    Button* b = MakeButton(canvas, "Close", {0, 0}, {300, 300}, nullptr);
    GameObject* go = &b->gameObject();
    b->onClick.AddListener([go] { Object::Destroy(go); });
    Click(CENTRE);
    Frame();
    EXPECT_EQ(EventSystem::RaycastTop(CENTRE), nullptr);
    Click(CENTRE);  // nothing left to click; nothing breaks
}

}  // namespace
}  // namespace wob::test
