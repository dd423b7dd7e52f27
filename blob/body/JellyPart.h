#pragma once
#include <memory>

#include "blob/body/JellyMeshes.h"
#include "blob/body/JellySpring.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace wob {

class JellyWobble;
class Material;

// How the whole figure gives at this moment (see `JellyWobble`): a lean about its feet and a
// squash (positive stretches up), in the frame of the figure's root.
struct JellyGive {
    const Transform* root = nullptr;
    Quaternion lean = Quaternion::identity;
    float squash = 0.0f;
    // The figure's size in the world, so a figure shown hundreds of times larger gives alike.
    float size = 1.0f;
};

// The jelly look of one piece of the blob: a soft rounded mesh, a rim-lit material in the
// skin's colour (see-through for the bubble), and two springs: a squash and stretch along the
// piece's up axis (a landing or a knock squashes it) and a sway that swings it about the joint
// it hangs from, lagging behind the way the joint is pushed (in a turn it swings to the
// outside). Only the piece's own object moves, never its parent: the joints and their colliders
// stay where the animation puts them. Adds its own mesh holder and renderer when the object has
// none, so a figure in content only names the shape.
class JellyPart final : public Component {
    WOB_COMPONENT(JellyPart)
public:
    JellyShape shape = JellyShape::Body;
    // Used when the piece does not follow the skin (eyes, a fixed-colour accessory).
    Color color = Color::white;
    bool followSkin = true;
    float rimStrength = 0.75f;
    // Strength of the squash, stretch and sway; 0 keeps the piece rigid (it follows its parent).
    float wobble = 1.0f;
    // How much larger than the piece its dark outline is (0: none). Eyes have none: they are
    // dark already. Through the bubble the shell's inside shows too, deepening its colour.
    float outline = 0.09f;
    static constexpr const char* OUTLINE_NAME = "Outline";

    // Gives the piece its mesh and material in the skin's `skinColor` (or its own `color`).
    // A mesh or material that content already set is kept (the material only tinted). The
    // skin model calls this when it wakes; a piece outside any skin builds itself at Start.
    void Build(const Color& skinColor);
    // The colour the piece is drawn in for a skin of `skinColor`.
    Color TintFor(const Color& skinColor) const;
    // Current squash (positive stretches up, negative squashes).
    float Squash() const { return squash_.value; }
    // Current swing about the joint, in degrees: x towards the piece's right, z forward.
    Vector3 Sway() const { return sway_.value; }
    // A knock: changes the squash's speed (negative squashes) and the swing's (degrees a second).
    void Kick(float squash, const Vector3& sway = Vector3::zero);

    // One frame of the springs, and the piece placed: swung about its joint, then bent with the
    // whole figure when `give` is given. A figure's `JellyWobble` calls this for its pieces in
    // turn; a piece outside any does it itself.
    void Step(float dt, const JellyGive* give);
    void DrivenBy(JellyWobble* figure);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    void Serialize(Archive& ar) override;

private:
    std::shared_ptr<Material> MakeMaterial(const Color& tint) const;
    // The dark shell round the piece that keeps it apart from a road of any colour.
    void BuildOutline(const std::shared_ptr<Mesh>& mesh, const Color& tint);

    bool built_ = false;
    bool ownMesh_ = false;
    bool ownMaterial_ = false;
    Vector3 restPosition_;
    Quaternion restRotation_ = Quaternion::identity;
    Vector3 restScale_{1, 1, 1};
    JellyFeel feel_;
    JellySpring<float> squash_;
    JellySpring<Vector3> sway_;
    Ref<JellyWobble> figure_;
};

}  // namespace wob
