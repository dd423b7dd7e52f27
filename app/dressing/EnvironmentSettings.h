#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/RenderSettings.h"

namespace wob {

class Camera;
class Light;

// A scene's own look, applied when the scene starts: its fog and, when asked, the camera and
// light settings of configuration objects below it. Also the sky behind everything, which the
// fog fades into.
class EnvironmentSettings final : public Component {
    WOB_COMPONENT(EnvironmentSettings)
public:
    bool fog = false;
    Color fogColor{0.0f, 0.0f, 0.0f, 0.0f};
    FogMode fogMode = FogMode::Linear;
    float fogStart = 50.0f;
    float fogEnd = 200.0f;
    float fogDensity = 0.004f;
    bool overrideCanmeraSettings = false;
    Ref<Camera> cameraConfig;
    bool overrideLightSettings = false;
    Ref<Light> lightConfig;
    // The sky gradient and the ambient light, set only when `overrideSky` is on.
    bool overrideSky = false;
    Color skyTopColor = RenderSettings::skyTopColor;
    Color skyHorizonColor = RenderSettings::skyHorizonColor;
    Color ambientLight = RenderSettings::ambientLight;

    void ApplyFog();
    // `cam` null: the main camera.
    void ApplyCameraSettings(Camera* cam);
    void ApplyLightSettings(Light* light);

    void Start() override;
    void Serialize(Archive& ar) override;
};

}  // namespace wob
