/*
 * Applies a level's look: fog and sky go to the global RenderSettings, while camera and light
 * values are copied from template components found below this object. Start applies the fog, sky
 * and camera; the light waits for a caller to pass one to ApplyLightSettings. The override flags
 * decide whether the sky, camera and light are touched at all.
 */
#include "app/dressing/EnvironmentSettings.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

namespace wob {

WOB_REGISTER(EnvironmentSettings);

void EnvironmentSettings::Serialize(Archive& ar) {
    ar.Field("fog", fog);
    ar.Field("fogColor", fogColor);
    ar.Field("fogMode", fogMode);
    ar.Field("fogStart", fogStart);
    ar.Field("fogEnd", fogEnd);
    ar.Field("fogDensity", fogDensity);
    ar.Field("overrideCanmeraSettings", overrideCanmeraSettings);
    ar.Field("cameraConfig", cameraConfig);
    ar.Field("overrideLightSettings", overrideLightSettings);
    ar.Field("lightConfig", lightConfig);
    ar.Field("overrideSky", overrideSky);
    ar.Field("skyTopColor", skyTopColor);
    ar.Field("skyHorizonColor", skyHorizonColor);
    ar.Field("ambientLight", ambientLight);
}

void EnvironmentSettings::Start() {
    ApplyFog();
    // Null stands for the main camera.
    ApplyCameraSettings(nullptr);
}

// RenderSettings is shared by everything drawn, so the last call wins. Fog is written even when it
// is off, which clears the fog of an earlier level.
void EnvironmentSettings::ApplyFog() {
    RenderSettings::fog = fog;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogDensity = fogDensity;
    RenderSettings::fogStartDistance = fogStart;
    RenderSettings::fogEndDistance = fogEnd;
    RenderSettings::fogColor = fogColor;
    // Without the override, the sky and ambient colours stay as they were last set.
    if (overrideSky) {
        RenderSettings::skyTopColor = skyTopColor;
        RenderSettings::skyHorizonColor = skyHorizonColor;
        RenderSettings::ambientLight = ambientLight;
    }
}

void EnvironmentSettings::ApplyCameraSettings(Camera* cam) {
    if (!overrideCanmeraSettings) return;
    // Looked up afresh on each call, so the search result replaces whatever reference was stored
    // in the data.
    cameraConfig = GetComponentInChildren<Camera>(true);
    if (!cam) cam = Camera::Main();
    Camera* config = cameraConfig.Get();
    if (!cam || !config) return;
    // The position is copied in world space, but the rotation is the one relative to the parent,
    // on both cameras.
    cam->transform().SetPosition(config->transform().Position());
    cam->transform().SetLocalRotation(config->transform().LocalRotation());
    cam->clearFlags = config->clearFlags;
    cam->backgroundColor = config->backgroundColor;
    cam->fieldOfView = config->fieldOfView;
    cam->nearClipPlane = config->nearClipPlane;
    cam->farClipPlane = config->farClipPlane;
}

// Unlike the camera, a null light has no fallback and the call does nothing. Only rotation, colour
// and intensity are copied; the light keeps its position and its other settings.
void EnvironmentSettings::ApplyLightSettings(Light* light) {
    if (!overrideLightSettings || !light) return;
    lightConfig = GetComponentInChildren<Light>(true);
    Light* config = lightConfig.Get();
    if (!config) return;
    light->transform().SetLocalRotation(config->transform().LocalRotation());
    light->color = config->color;
    light->intensity = config->intensity;
}

}  // namespace wob
