#pragma once
#include "engine/core/Component.h"

namespace wob {

class GameObject;

// Opacity and interaction for a whole subtree of the interface. `alpha` multiplies the
// opacity of every image and text below (groups below multiply further); `interactable` false
// turns off every button below; `blocksRaycasts` false lets pointer events pass through
// everything below. A disabled group has no effect.
class CanvasGroup final : public Component {
    WOB_COMPONENT(CanvasGroup)
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // What the enabled groups on `go` and above it allow.
    static float AlphaAt(const GameObject& go);
    static bool InteractableAt(const GameObject& go);
    static bool BlocksRaycastsAt(const GameObject& go);

    void Serialize(Archive& ar) override;
};

}  // namespace wob
