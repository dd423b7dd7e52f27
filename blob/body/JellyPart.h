#pragma once
#include <memory>

#include "blob/body/JellyMeshes.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace wob {

class Material;

// The jelly look of one piece of the blob: a soft rounded mesh, a rim-lit material in the
// skin's colour (see-through for the bubble), and a squash-and-stretch spring that makes the
// piece wobble when it speeds up, stops or lands. Adds its own mesh holder and renderer when the
// object has none, so a figure in content only names the shape.
class JellyPart final : public Component {
    WOB_COMPONENT(JellyPart)
public:
    JellyShape shape = JellyShape::Body;
    // Used when the piece does not follow the skin (eyes, a fixed-colour accessory).
    Color color = Color::white;
    bool followSkin = true;
    float rimStrength = 0.75f;
    // Strength of the squash and stretch; 0 keeps the piece rigid.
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
    float Squash() const { return squash_; }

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
    bool tracking_ = false;
    Vector3 restScale_{1, 1, 1};
    Vector3 lastPosition_;
    Vector3 lastVelocity_;
    float squash_ = 0.0f;
    float squashSpeed_ = 0.0f;
};

}  // namespace wob
