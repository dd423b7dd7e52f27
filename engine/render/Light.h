#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace wob {

enum class LightType { Directional = 1 };

// A directional light shining along its object's +z. The scene uses one: the first enabled
// light on an active object, in creation order; without one, surfaces get ambient light only.
class Light final : public Component {
    WOB_COMPONENT(Light)
public:
    LightType type = LightType::Directional;
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;

    // The direction the light travels in world space.
    Vector3 Direction() const;
    // The light the renderer uses this frame, or null.
    static Light* Main();

    void Serialize(Archive& ar) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace wob
