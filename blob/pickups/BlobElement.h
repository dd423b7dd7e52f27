#pragma once
#include <memory>

#include "blob/element/Element.h"
#include "engine/core/Ref.h"

namespace wob {

class GameObject;
class Material;
class Renderer;

// A loose body part lying on the road: the blob takes it back (its first missing part, or a
// little growth when nothing is missing). Collected once.
class BlobElement final : public Element {
    WOB_COMPONENT(BlobElement)
public:
    Ref<GameObject> model;
    // Shows the skin's bubble material, so loose parts look like the player's own jelly.
    Ref<Renderer> render;

    void SetMaterial(std::shared_ptr<Material> mat);

    void Init() override {}
    void OnHit(IPlayerCollider* collider) override;
    void Serialize(Archive& ar) override;

protected:
    void ManualValidate() override { Init(); }
};

}  // namespace wob
