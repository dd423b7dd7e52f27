#pragma once
#include <memory>
#include <vector>

namespace wob {
class Material;
class Texture2D;
}  // namespace wob

namespace wob::RoadCreator {

// The standard road look: a light top with soft edge lines, darker sides. Shared by every road
// that brings no materials of its own; made once and kept while any road uses it.
struct RoadLook {
    // [0] the top, [1] the sides (the mesh's first two sub-meshes).
    static std::vector<std::shared_ptr<Material>> Materials();
    // The top's picture: one row across the road, repeated along it.
    static std::shared_ptr<Texture2D> TopTexture();
};

}  // namespace wob::RoadCreator
