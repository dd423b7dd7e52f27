#pragma once
#include <memory>

#include "blob/element/Element.h"
#include "engine/core/Ref.h"

namespace wob {

class Collider;
class GameObject;
class Material;
class Renderer;

// A colour gate across the road: each load it is drawn as feeding (the blob grows by 0.2) or
// punishing (it shrinks by 0.2), half and half, and it acts once.
class GateElement final : public Element {
    WOB_COMPONENT(GateElement)
public:
    static constexpr float SIZE_STEP = 0.2f;

    // Shown on a feeding gate.
    Ref<GameObject> blobModel;
    // Shown on a punishing gate.
    Ref<GameObject> maceModel;
    // The gate's pane; it takes the skin's bubble material at run start.
    Ref<Renderer> render;
    // The first collider on the gate or below it; found by Init.
    Ref<Collider> hitCollider;

    void SetMaterial(std::shared_ptr<Material> mat);
    // True when this load made the gate a feeding one.
    bool IsFeeding() const;

    void Init() override;
    void OnHit(IPlayerCollider* collider) override;
    void Serialize(Archive& ar) override;
};

}  // namespace wob
