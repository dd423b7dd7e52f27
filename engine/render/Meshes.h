#pragma once
#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace wob {

// Procedural meshes for content: every shape is centred on the origin with smooth outward
// normals, texture coordinates, one sub-mesh, and bounds filled in. Triangles wind clockwise
// seen from outside, so `Mesh::RecalculateNormals` agrees with the given normals.
namespace Meshes {

std::shared_ptr<Mesh> Box(const Vector3& size = Vector3::one);
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
// `height` is the full height, caps included (at least 2 × radius).
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 6);
// The sphere and capsule with each ring cut into only as many segments as it needs for facets
// about as wide as the widest ring's `segments`: the same outline and shading in about a third
// fewer triangles, each pole one point. For shapes seen up close (the player's own figure).
std::shared_ptr<Mesh> EvenSphere(float radius = 0.5f, int segments = 24, int rings = 16);
std::shared_ptr<Mesh> EvenCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int capRings = 6);
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
// Lies in the xz plane around the y axis.
std::shared_ptr<Mesh> Torus(float majorRadius = 0.5f, float minorRadius = 0.2f, int segments = 32, int sides = 12);
// In the xz plane facing up (+y); `subdivisions` quads along each side.
std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 10);

// True for a procedural recipe string ("proc:...").
bool IsRecipe(const std::string& path);
// A mesh from a recipe string: "proc:" then the shape and optionally ':' and comma-separated
// numbers in the order of the function's parameters, e.g. "proc:box", "proc:box:1,0.5,2",
// "proc:sphere:0.5", "proc:capsule:0.5,2", "proc:cylinder:0.5,2,32", "proc:torus:0.5,0.2",
// "proc:plane:10,10,4". The same recipe gives the same shared mesh while anything holds it;
// its `resourcePath` is the recipe, so written content names it again. Null (logged with
// `context`) for an unknown shape or unreadable numbers.
std::shared_ptr<Mesh> FromRecipe(const std::string& recipe, const std::string& context = "mesh recipe");

}  // namespace Meshes
}  // namespace wob
