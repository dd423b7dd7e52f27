#pragma once
#include <vector>

#include "blob/body/JellySpring.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace wob {

class JellyPart;

// The give of the whole jelly figure, on its root: it squashes when it lands or is knocked and
// stretches as it flies up or falls, and leans away from the way it is pushed (to the outside of
// a turn, back when it speeds up), each a spring driven by how the object carrying the figure
// moves. Only the pieces show it: after its own springs it steps every `JellyPart` below,
// which bend about the figure's feet and then swing on their own joints. The root, the joints
// and their colliders stay where the animation puts them, so the wobble never changes a run.
class JellyWobble final : public Component {
    WOB_COMPONENT(JellyWobble)
public:
    // Strength of the whole figure's give; 0 keeps it stiff (the pieces still wobble alone).
    float strength = 1.0f;

    // Current squash (positive stretches up) and lean in degrees (x towards the figure's right,
    // z forward), as the pieces show them.
    float Squash() const;
    Vector3 Lean() const;
    // A knock: changes the squash's speed (negative squashes), the lean's and every piece's
    // swing (degrees a second, x right, z forward).
    void Knock(float squash, const Vector3& lean = Vector3::zero);

    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    void Serialize(Archive& ar) override;

private:
    void Gather();

    std::vector<Ref<JellyPart>> parts_;
    bool gathered_ = false;
    JellyFeel feel_;
    JellySpring<float> squash_;
    JellySpring<Vector3> lean_;
};

}  // namespace wob
