// A scene's dressing: its fog, sky and camera settings reach the renderer when it starts.
#include <gtest/gtest.h>

#include "app/dressing/EnvironmentSettings.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace wob {
namespace {

// RenderSettings is shared static state, so it is reset on both sides of each test. The engine is
// a plain member, so it already exists when SetUp resets the settings and is destroyed only after
// TearDown.
class EnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override { RenderSettings::Reset(); }
    void TearDown() override { RenderSettings::Reset(); }
    Engine engine;
};

TEST_F(EnvironmentTest, StartingAppliesTheFogAndOnlyAnAskedForSky) {
    auto* settings = GameObject::Create("Environment")->AddComponent<EnvironmentSettings>();
    settings->fog = true;
    settings->fogColor = Color(0, 0, 0, 1);
    settings->fogMode = FogMode::Exponential;
    settings->fogStart = 80;
    settings->fogEnd = 150;
    settings->fogDensity = 0.02f;
    // Kept for comparison: overrideSky is still off, so the first frame must leave this colour as
    // it was.
    const Color sky = RenderSettings::skyTopColor;
    // The settings are applied when the component starts, in this frame, and not when it is added.
    // That leaves room to fill in the fields above.
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Exponential);
    EXPECT_EQ(RenderSettings::fogColor, Color(0, 0, 0, 1));
    EXPECT_EQ(RenderSettings::fogStartDistance, 80.0f);
    EXPECT_EQ(RenderSettings::fogEndDistance, 150.0f);
    EXPECT_EQ(RenderSettings::fogDensity, 0.02f);
    EXPECT_EQ(RenderSettings::skyTopColor, sky);

    settings->overrideSky = true;
    settings->skyTopColor = Color(0.3f, 0.1f, 0.6f, 1);
    // The start has already happened, so the change is applied by hand. Despite its name, the call
    // also carries the sky when overrideSky is on.
    settings->ApplyFog();
    EXPECT_EQ(RenderSettings::skyTopColor, Color(0.3f, 0.1f, 0.6f, 1));
}

TEST_F(EnvironmentTest, CameraSettingsComeFromTheConfigurationCameraOnlyWhenAskedFor) {
    GameObject* mainObject = GameObject::Create("Main");
    mainObject->SetTag(Camera::MAIN_TAG);
    Camera* main = mainObject->AddComponent<Camera>();
    GameObject* root = GameObject::Create("Environment");
    GameObject* configObject = GameObject::Create("Config", &root->transform());
    configObject->transform().SetPosition(Vector3(1, 2, 3));
    Camera* config = configObject->AddComponent<Camera>();
    // This camera only holds values to copy. Disabled and without the main tag, it does not
    // compete with the real main camera.
    config->SetEnabled(false);
    config->fieldOfView = 40;
    config->clearFlags = CameraClearFlags::SolidColor;
    auto* settings = root->AddComponent<EnvironmentSettings>();

    // With null passed, the component has to find the main camera itself. The first call runs with
    // the override off and must change nothing; the second, after the flag is set, copies the
    // values.
    settings->ApplyCameraSettings(nullptr);
    EXPECT_NE(main->fieldOfView, 40.0f);
    settings->overrideCanmeraSettings = true;
    settings->ApplyCameraSettings(nullptr);
    EXPECT_EQ(main->fieldOfView, 40.0f);
    EXPECT_EQ(main->clearFlags, CameraClearFlags::SolidColor);
    // The configuration camera's position is carried over along with its lens and clear settings.
    EXPECT_EQ(mainObject->transform().Position(), Vector3(1, 2, 3));
}

}  // namespace
}  // namespace wob
