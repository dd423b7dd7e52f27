#pragma once
#include "engine/physics/Collider.h"

namespace wob {

// A sphere in the object's space; a non-uniform scale widens it by its largest component.
class SphereCollider final : public Collider {
    WOB_COMPONENT(SphereCollider)
public:
    Vector3 center{0.0f, 0.0f, 0.0f};
    float radius = 0.5f;

    void Serialize(Archive& ar) override;
    WorldShape ComputeWorldShape() const override;

protected:
    std::array<float, 6> ShapeValues() const override { return {center.x, center.y, center.z, radius, 0.0f, 0.0f}; }
};

}  // namespace wob
