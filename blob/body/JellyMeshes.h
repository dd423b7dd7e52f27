#pragma once
#include <memory>

namespace wob {

class Mesh;

// The shapes the blob is made of. The numbers are saved in content.
enum class JellyShape { Head = 0, Body = 1, Arm = 2, Leg = 3, Bubble = 4, Eye = 5 };

inline constexpr int JELLY_SHAPE_COUNT = 6;

const char* EnumName(JellyShape shape);

// Soft rounded meshes for the blob's parts, centred on the origin with smooth normals: a round
// head flattened where it sits, an egg-shaped body wider at the bottom, tapered arms, stubby
// legs, the bubble and the eyes. One shared mesh per shape while anything holds it.
// `outline`: the same shape in fewer triangles for the dark shell drawn round it.
std::shared_ptr<Mesh> JellyMesh(JellyShape shape, bool outline = false);

}  // namespace wob
