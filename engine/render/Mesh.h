#pragma once
#include <cstdint>
#include <memory>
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
    // A closed surface whose triangles wind clockwise seen from outside (the procedural shapes):
    // from outside, its faces turned away from the camera always lie behind its others, so the
    // window leaves them out. New triangles (`SetTriangles`, `Clear`) make it false again.
    bool closed = false;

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

    // A long sub-mesh's triangles in runs of `PIECE_TRIANGLES`, in index order, each with the
    // box around its vertices, so a camera can leave out the runs it cannot see (most of a road
    // seen from one end). Empty for sub-meshes of fewer than `PIECES_FROM` triangles. Worked out
    // on first use after each change.
    static constexpr int PIECE_TRIANGLES = 128;
    static constexpr int PIECES_FROM = 512;
    struct Piece {
        int firstTriangle = 0;
        int triangleCount = 0;
        Bounds bounds;
    };
    const std::vector<Piece>& Pieces(int subMesh) const;

    // Simpler forms of this mesh, finest first, for drawing it small: a camera draws the
    // coarsest whose `error` (the farthest its surface lies from this mesh's, in this mesh's
    // units) covers less than `Graphics::LOD_PIXELS` of a pixel where the mesh is; an error of 0
    // is the same shape in fewer triangles, drawn always. Each has this mesh's sub-meshes, so
    // the materials fit. Any change to this mesh drops them, as they would no longer match.
    struct Lod {
        float error = 0.0f;
        std::shared_ptr<const Mesh> mesh;
    };
    void SetLods(std::vector<Lod> lods) { lods_ = std::move(lods); }
    const std::vector<Lod>& Lods() const { return lods_; }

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
    std::vector<Lod> lods_;
    mutable std::vector<std::vector<Piece>> pieces_;
    mutable unsigned piecesVersion_ = 0;
    unsigned version_ = 1;
    AssetSerial serial_;
};

}  // namespace wob
