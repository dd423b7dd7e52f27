#include "engine/ui/FocusNavigation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace wob {

namespace {
bool IsWithin(const GameObject* go, const GameObject* root) {
    for (const Transform* t = go ? &go->transform() : nullptr; t; t = t->Parent())
        if (&t->gameObject() == root) return true;
    return false;
}

// The button's rectangle in window pixels (empty for a button without one).
Rect Area(const Button& button) {
    const RectTransform* rt = button.GetComponent<RectTransform>();
    return rt ? rt->WorldRect() : Rect();
}

bool CanReach(Button& button) {
    if (!button.IsInteractable()) return false;
    const Rect r = Area(button);
    if (r.width <= 0.0f || r.height <= 0.0f) return false;
    return IsWithin(EventSystem::RaycastTop(r.Center()), &button.gameObject());
}
}  // namespace

FocusNavigation::FocusNavigation(Engine& engine) : engine_(engine) {
    engine_.Service<EventSystem>();
    hook_ = engine_.AddHook(FramePhase::Input, [this] { Process(); }, HOOK_ORDER);
}

FocusNavigation::~FocusNavigation() { engine_.RemoveHook(hook_); }

FocusNavigation* FocusNavigation::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->Service<FocusNavigation>() : nullptr;
}

std::vector<Button*> FocusNavigation::Reachable() {
    std::vector<Button*> buttons;
    for (Button* b : FindObjectsOfType<Button>())
        if (CanReach(*b)) buttons.push_back(b);
    // Reading order: top to bottom; buttons whose centres lie within a quarter of the row's first
    // button's height of it make one row, read left to right.
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](Button* a, Button* b) { return Area(*a).Center().y > Area(*b).Center().y; });
    for (auto row = buttons.begin(); row != buttons.end();) {
        const Rect first = Area(**row);
        auto end = std::find_if(row, buttons.end(), [&](Button* b) {
            return first.Center().y - Area(*b).Center().y > 0.25f * first.height;
        });
        std::stable_sort(row, end, [](Button* a, Button* b) { return Area(*a).Center().x < Area(*b).Center().x; });
        row = end;
    }
    return buttons;
}

Button* FocusNavigation::Focused() const {
    Button* b = focused_.Get();
    return b && CanReach(*b) ? b : nullptr;
}

void FocusNavigation::Move(int step) {
    const std::vector<Button*> buttons = Reachable();
    if (buttons.empty()) {
        focused_.Reset();
        return;
    }
    const int n = static_cast<int>(buttons.size());
    const auto at = std::find(buttons.begin(), buttons.end(), Focused());
    int index;
    if (at == buttons.end())
        index = step >= 0 ? 0 : n - 1;
    else
        index = ((static_cast<int>(at - buttons.begin()) + step) % n + n) % n;
    focused_ = buttons[static_cast<size_t>(index)];
}

void FocusNavigation::Submit() {
    if (Button* b = Focused()) {
        b->onClick.Invoke();
        return;
    }
    Move(+1);
}

void FocusNavigation::Clear() { focused_.Reset(); }

void FocusNavigation::Process() {
    // A pointer press means the player has gone back to the mouse or the screen.
    if (Input::GetMouseButtonDown(0) || Input::TouchCount() > 0) Clear();
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    if (Input::GetKeyDown(KeyCode::Tab)) Move(shift ? -1 : +1);
    if (Input::GetKeyDown(KeyCode::DownArrow)) Move(+1);
    if (Input::GetKeyDown(KeyCode::UpArrow)) Move(-1);
    // Alt+Return belongs to the window (fullscreen).
    const bool alt = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt);
    if (Input::GetKeyDown(KeyCode::Return) && !alt) Submit();
    // A controller: up and down on the pad move, South presses what is focused. South with
    // nothing focused is left to the game (it jumps), so a jump never brings up the ring.
    if (Input::GetGamepadButtonDown(GamepadButton::DpadDown)) Move(+1);
    if (Input::GetGamepadButtonDown(GamepadButton::DpadUp)) Move(-1);
    if (Input::GetGamepadButtonDown(GamepadButton::South) && Focused()) Submit();
}

void FocusNavigation::Populate(UiDrawList& list) const {
    Button* b = Focused();
    if (!b) return;
    const Rect r = Area(*b);
    // The ring's width follows the window a little, so it reads on a big screen too.
    const float w = RING_PIXELS * std::max(1.0f, static_cast<float>(std::min(list.screenWidth, list.screenHeight)) / 540.0f);
    const Rect outer(r.x - 2.0f * w, r.y - 2.0f * w, r.width + 4.0f * w, r.height + 4.0f * w);
    const Rect sides[4] = {
        {outer.x, outer.y, outer.width, w},                     // bottom
        {outer.x, outer.YMax() - w, outer.width, w},            // top
        {outer.x, outer.y + w, w, outer.height - 2.0f * w},     // left
        {outer.XMax() - w, outer.y + w, w, outer.height - 2.0f * w},  // right
    };
    for (const Rect& s : sides) {
        UiDrawItem item;
        item.kind = UiItemKind::Quad;
        item.color = RING_COLOR;
        item.bounds = s;
        item.quad.corners[0] = {s.x, s.y};
        item.quad.corners[1] = {s.x, s.YMax()};
        item.quad.corners[2] = {s.XMax(), s.YMax()};
        item.quad.corners[3] = {s.XMax(), s.y};
        list.items.push_back(std::move(item));
    }
}

}  // namespace wob
