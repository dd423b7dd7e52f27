#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/AssetSerial.h"

namespace wob {

// Triangles built on the CPU: vertex positions with optional normals, texture coordinates and
// colours, and one or more sub-meshes (index lists, each drawn with its own material). Every
// change moves `Version()`, so the window backend re-uploads the GPU copy before the next draw.
class Mesh final : public Asset {
public:
    std::string name;

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Vector2>& Uv() const { return uv_; }
    const std::vector<Color>& Colors() const { return colors_; }
    int VertexCount() const { return static_cast<int>(vertices_.size()); }

    void SetVertices(std::vector<Vector3> vertices);
    // Normals, uvs and colours are used only when there is one per vertex; a list of another
    // length is kept but ignored when drawing.
    void SetNormals(std::vector<Vector3> normals);
    void SetUv(std::vector<Vector2> uv);
    void SetColors(std::vector<Color> colors);

    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetSubMeshCount(int count);
    // Three indices per triangle. An index outside the vertex list is dropped with its
    // triangle when drawn; setting a sub-mesh past the count grows the count.
    void SetTriangles(std::vector<int> indices, int subMesh = 0);
    const std::vector<int>& GetTriangles(int subMesh = 0) const;
    // Every sub-mesh's indices, one after another.
    std::vector<int> Triangles() const;

    // Smooth normals: each vertex gets the normalised sum of the area-weighted normals of the
    // triangles that use it. Vertices shared by no triangle get up (0, 1, 0).
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }

    void Clear();
    // Bumps the version without other changes (after editing data in place).
    void MarkChanged() { ++version_; }
    unsigned Version() const { return version_; }
    uint64_t Id() const { return serial_.Value(); }

    // Whether an optional vertex list can be drawn (one entry per vertex).
    bool HasValidNormals() const { return normals_.size() == vertices_.size() && !vertices_.empty(); }
    bool HasValidUv() const { return uv_.size() == vertices_.size() && !vertices_.empty(); }
    bool HasValidColors() const { return colors_.size() == vertices_.size() && !vertices_.empty(); }

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<int>> subMeshes_{std::vector<int>{}};
    Bounds bounds_;
    unsigned version_ = 1;
    AssetSerial serial_;
};

}  // namespace wob
