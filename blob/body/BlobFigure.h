#pragma once
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace wob {

class GameObject;
class Transform;

// How one skin dresses the figure.
struct SkinLook {
    std::string name;
    Color mainColor;
};

// Builds the blob's figure as a skin model: a root with `SkinModel`, `BlobAnimator`,
// `JellyWobble` and a kinematic `Rigidbody` (so the parts' triggers meet the road's colliders),
// and below it the six body parts in the order Head, Body, ArmLeft, ArmRight, LegLeft, LegRight.
// Each part is a `BlobMuscle` with a sphere trigger on the runner's layer at its joint (neck,
// shoulder, hip), holding a `BlobRenderer` + `JellyPart` child; the bubble form hangs inactive
// below the body.
// The figure stands on its origin, about 1.8 units tall, facing +z.
namespace BlobFigure {

GameObject* Build(const SkinLook& look, Transform* parent = nullptr);

// The looks of the shipped skins, by catalogue name.
const std::vector<SkinLook>& Skins();

}  // namespace BlobFigure
}  // namespace wob
