// Toasts (short messages over everything, one after another) and the interface camera that
// draws 3D models where a screen's layout puts them.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/ui/Toasts.h"
#include "engine/ui/UiCamera.h"
#include "tests/engine/ui/UiFixture.h"

namespace wob::test {
namespace {

using ToastTest = UiTest;

TEST_F(ToastTest, MessagesShowInTurnForTwoSecondsOfRealTimeEachWithoutRepeatsWaiting) {
    Toasts::Show("Need more key");
    Toasts::Show("Thank for rating!");
    Toasts::Show("Not Enough Coins");
    Toasts::Show("Thank for rating!");  // already waiting
    Toasts::Show("");
    Toasts* toasts = Toasts::Find();
    ASSERT_NE(toasts, nullptr);
    EXPECT_EQ(toasts->Showing(), "Need more key");
    EXPECT_EQ(toasts->Waiting(), 2u);

    // Game time stopped (a paused run) does not hold a toast on screen.
    Time::SetTimeScale(0.0f);
    Frame();
    EXPECT_GT(toasts->Alpha(), 0.0f);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_FLOAT_EQ(toasts->Alpha(), 1.0f);
    // Tapped again at one second: it stays up two seconds from now.
    Toasts::Show("Need more key");
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(toasts->Showing(), "Need more key");
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(toasts->Showing(), "Thank for rating!");
    for (int i = 0; i < 122; ++i) Frame();
    EXPECT_EQ(toasts->Showing(), "Not Enough Coins");
    for (int i = 0; i < 125; ++i) Frame();
    EXPECT_EQ(toasts->Showing(), "");
    EXPECT_EQ(toasts->History(), (std::vector<std::string>{"Need more key", "Thank for rating!", "Not Enough Coins"}));
    Time::SetTimeScale(1.0f);
}

TEST_F(ToastTest, TheShowingToastIsAPillWithItsMessageInsideTheWindowOverEverything) {
    EXPECT_TRUE(CurrentUiOverlayList().items.empty());
    Toasts::Show("Need more key");
    for (int i = 0; i < 30; ++i) Frame();
    const UiDrawList& list = CurrentUiOverlayList();
    ASSERT_FALSE(list.items.empty());
    const UiDrawItem& label = list.items.back();
    ASSERT_EQ(label.kind, UiItemKind::Text);
    EXPECT_EQ(label.text.text, "Need more key");
    EXPECT_EQ(label.color.a, 1.0f);
    for (const UiDrawItem& item : list.items) {
        EXPECT_GE(item.bounds.XMin(), 0.0f);
        EXPECT_LE(item.bounds.XMax(), 1080.0f);
        EXPECT_GT(item.bounds.YMin(), 0.0f);
        EXPECT_LT(item.bounds.YMax(), 1920.0f);
    }
    // A message too long for the window shrinks to fit inside it.
    for (int i = 0; i < 130; ++i) Frame();
    Toasts::Show(std::string(200, 'W'));
    Frame();
    for (const UiDrawItem& item : CurrentUiOverlayList().items) {
        EXPECT_GE(item.bounds.XMin(), 0.0f);
        EXPECT_LE(item.bounds.XMax(), 1080.0f);
    }
}

TEST_F(ToastTest, AnInterfaceCameraLooksAtWindowPixelsAndDrawsOnlyTheInterfaceLayer) {
    Screen::SetSize(540, 960);
    GameObject* go = GameObject::Create("InterfaceCamera");
    Camera* camera = go->AddComponent<Camera>();
    go->AddComponent<UiCamera>();
    Frame();
    EXPECT_TRUE(camera->orthographic);
    EXPECT_EQ(camera->cullingMask, 1 << UiCamera::UI_LAYER);
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::Depth);
    // A point of the canvas plane lands on the window pixel of the same coordinates.
    const Vector3 onScreen = camera->WorldToScreenPoint({100.0f, 700.0f, 0.0f});
    EXPECT_NEAR(onScreen.x, 100.0f, 0.01f);
    EXPECT_NEAR(onScreen.y, 700.0f, 0.01f);
    Screen::SetSize(1080, 1920);
    Frame();
    const Vector3 resized = camera->WorldToScreenPoint({1000.0f, 1800.0f, 0.0f});
    EXPECT_NEAR(resized.x, 1000.0f, 0.01f);
    EXPECT_NEAR(resized.y, 1800.0f, 0.01f);
}

}  // namespace
}  // namespace wob::test
