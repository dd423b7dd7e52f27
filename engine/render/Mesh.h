#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
// A procedural shape's lists can be made again at will (`SetRemake`): such a mesh lets them go
// while nothing reads them (`ReleaseLists`: a level loads many shapes and simpler forms that
// its first frames never draw, and the window's GPU copy stands for the ones it draws), keeping
// its counts, flags, bounds and simpler forms, and whatever reads them next has them made
// again, the same. Main thread only.
class Mesh final : public Asset {
public:
    std::string name;
    // A closed surface whose triangles wind clockwise seen from outside (the procedural shapes):
    // from outside, its faces turned away from the camera always lie behind its others, so the
    // window leaves them out. New triangles (`SetTriangles`, `Clear`) make it false again.
    bool closed = false;

    const std::vector<Vector3>& Vertices() const { return Made().vertices_; }
    const std::vector<Vector3>& Normals() const { return Made().normals_; }
    const std::vector<Vector2>& Uv() const { return Made().uv_; }
    const std::vector<Color>& Colors() const { return Made().colors_; }
    int VertexCount() const { return released_ ? released_->vertices : static_cast<int>(vertices_.size()); }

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
    // The sub-mesh's triangles counted (0 past the count), without making the lists again.
    int TriangleCount(int subMesh = 0) const;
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
    bool HasValidNormals() const { return Fits(released_ ? released_->normals : normals_.size()); }
    bool HasValidUv() const { return Fits(released_ ? released_->uv : uv_.size()); }
    bool HasValidColors() const { return Fits(released_ ? released_->colors : colors_.size()); }

    // `remake` gives a mesh with these very lists (the same shape made again); it stays until
    // the mesh changes.
    void SetRemake(std::function<std::shared_ptr<Mesh>()> remake) { remake_ = std::move(remake); }
    // Lets the lists go when they can be made again; otherwise nothing.
    void ReleaseLists() const;
    bool HasLists() const { return !released_; }

private:
    // What a mesh whose lists are let go still answers.
    struct Released {
        int vertices = 0;
        size_t normals = 0, uv = 0, colors = 0;
        std::vector<int> triangles;  // per sub-mesh
    };
    const Mesh& Made() const {
        if (released_) MakeAgain();
        return *this;
    }
    void MakeAgain() const;
    // Before a change: the lists made again if they were let go, and the remake dropped (they
    // will no longer match it).
    void OwnLists();
    bool Fits(size_t listLength) const { return listLength == static_cast<size_t>(VertexCount()) && listLength > 0; }

    mutable std::vector<Vector3> vertices_;
    mutable std::vector<Vector3> normals_;
    mutable std::vector<Vector2> uv_;
    mutable std::vector<Color> colors_;
    mutable std::vector<std::vector<int>> subMeshes_{std::vector<int>{}};
    mutable std::optional<Released> released_;  // while the lists are let go
    std::function<std::shared_ptr<Mesh>()> remake_;
    Bounds bounds_;
    std::vector<Lod> lods_;
    mutable std::vector<std::vector<Piece>> pieces_;
    mutable unsigned piecesVersion_ = 0;
    unsigned version_ = 1;
    AssetSerial serial_;
};

}  // namespace wob
