#pragma once
#include "engine/physics/Collider.h"

namespace wob {

// An oriented box in the object's space: `center` and `size` are scaled, rotated and placed by
// the transform.
class BoxCollider final : public Collider {
    WOB_COMPONENT(BoxCollider)
public:
    Vector3 center{0.0f, 0.0f, 0.0f};
    Vector3 size{1.0f, 1.0f, 1.0f};

    void Serialize(Archive& ar) override;
    WorldShape ComputeWorldShape() const override;

protected:
    std::array<float, 6> ShapeValues() const override { return {center.x, center.y, center.z, size.x, size.y, size.z}; }
};

}  // namespace wob
