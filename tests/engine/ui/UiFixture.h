#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace wob::test {

// A fresh engine with a window of the reference size and helpers to build layouts and to press
// the mouse. Every frame is 1/60 s.
class UiTest : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override {
        Screen::SetSize(1080, 1920);
        Log::Clear();
    }
    void TearDown() override { Screen::SetSize(540, 960); }

    GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return go;
    }

    // An element under `parent` with the given anchors, pivot, position and size.
    RectTransform* Element(GameObject* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                           Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta) {
        GameObject* go = GameObject::Create(name, &parent->transform());
        RectTransform* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = anchoredPosition;
        rt->sizeDelta = sizeDelta;
        return rt;
    }
    // A fixed-size element centred at `centre` (canvas units from the parent's centre).
    RectTransform* Box(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size) {
        return Element(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, centre, size);
    }
    // A button with an image, counting its clicks into `clicks`.
    Button* MakeButton(GameObject* parent, const std::string& name, Vector2 centre, Vector2 size, int* clicks) {
        RectTransform* rt = Box(parent, name, centre, size);
        rt->gameObject().AddComponent<Image>();
        Button* b = rt->gameObject().AddComponent<Button>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    void Frame() { engine.Frame(DT); }
    void Press(Vector2 at) {
        Input::SetMousePosition(at);
        Input::SetMouseButton(0, true);
        Frame();
    }
    void MoveTo(Vector2 at) {
        Input::SetMousePosition(at);
        Frame();
    }
    void Release(Vector2 at) {
        Input::SetMousePosition(at);
        Input::SetMouseButton(0, false);
        Frame();
    }
    void Click(Vector2 at) {
        Press(at);
        Release(at);
    }

    Engine engine;
};

inline void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace wob::test
