/*
 * Holds a mesh's lists, lets them go to save memory and makes them again on demand. Each list
 * setter keeps one order: OwnLists, move the new list in, trim it, drop the simpler forms, move
 * the version. Readers that need list contents go through Made, which calls MakeAgain if
 * ReleaseLists has emptied them. Releasing and remaking happen in const methods on mutable fields
 * with no lock, and leave the version alone because the shape stays the same.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace wob {

namespace {
// Lists are usually built by appending, which leaves up to twice the room they need; a mesh
// keeps its lists for as long as it lives (a level's shapes and their simpler forms, the
// roads), so it keeps them at their size.
template <class T>
void KeepTight(std::vector<T>& list) {
    if (list.capacity() > list.size()) list.shrink_to_fit();
}
}  // namespace

// OwnLists must come before the move: with the lists still let go, the next read would make the
// old shape again over the new vertices. The bounds are not touched here, so they stay as they
// were until RecalculateBounds or SetBounds.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
    OwnLists();
    vertices_ = std::move(vertices);
    KeepTight(vertices_);
    lods_.clear();
    ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    OwnLists();
    normals_ = std::move(normals);
    KeepTight(normals_);
    lods_.clear();
    ++version_;
}

void Mesh::SetUv(std::vector<Vector2> uv) {
    OwnLists();
    uv_ = std::move(uv);
    KeepTight(uv_);
    lods_.clear();
    ++version_;
}

void Mesh::SetColors(std::vector<Color> colors) {
    OwnLists();
    colors_ = std::move(colors);
    KeepTight(colors_);
    lods_.clear();
    ++version_;
}

void Mesh::SetSubMeshCount(int count) {
    OwnLists();
    // There is at least one sub-mesh, even for a count of 0 or less. Shrinking discards the
    // indices of the sub-meshes cut off; growing adds empty ones.
    subMeshes_.resize(static_cast<size_t>(std::max(1, count)));
    lods_.clear();
    ++version_;
}

void Mesh::SetTriangles(std::vector<int> indices, int subMesh) {
    if (subMesh < 0) {
        Log::Error("Mesh '" + name + "': negative sub-mesh index " + std::to_string(subMesh));
        return;
    }
    OwnLists();
    if (indices.size() % 3 != 0) {
        Log::Warning("Mesh '" + name + "': index count " + std::to_string(indices.size()) +
                     " is not a multiple of 3; the last partial triangle is dropped");
        // Seven indices become six, for example.
        indices.resize(indices.size() - indices.size() % 3);
    }
    // Setting sub-mesh 2 on a mesh that has one grows the count to 3 and leaves sub-mesh 1 empty.
    if (static_cast<size_t>(subMesh) >= subMeshes_.size()) subMeshes_.resize(static_cast<size_t>(subMesh) + 1);
    subMeshes_[static_cast<size_t>(subMesh)] = std::move(indices);
    KeepTight(subMeshes_[static_cast<size_t>(subMesh)]);
    lods_.clear();
    // Code that knows its surface is closed has to set the flag after this call, not before.
    closed = false;
    ++version_;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    static const std::vector<int> empty;
    // The outer list keeps its size while the contents are let go, so this check needs no remake.
    if (subMesh < 0 || static_cast<size_t>(subMesh) >= subMeshes_.size()) return empty;
    return Made().subMeshes_[static_cast<size_t>(subMesh)];
}

int Mesh::TriangleCount(int subMesh) const {
    if (subMesh < 0 || static_cast<size_t>(subMesh) >= subMeshes_.size()) return 0;
    const size_t s = static_cast<size_t>(subMesh);
    return released_ ? released_->triangles[s] : static_cast<int>(subMeshes_[s].size() / 3);
}

// Does nothing without a remake, as the lists could not be brought back. The counts are noted
// before the lists are emptied, since they answer for the mesh meanwhile. References handed out
// earlier by the getters then see empty lists.
void Mesh::ReleaseLists() const {
    if (!remake_ || released_) return;
    Released r;
    r.vertices = static_cast<int>(vertices_.size());
    r.normals = normals_.size();
    r.uv = uv_.size();
    r.colors = colors_.size();
    for (std::vector<int>& indices : subMeshes_) {
        r.triangles.push_back(static_cast<int>(indices.size() / 3));
        // Swapping with a temporary gives the memory back, where clear() would keep the capacity.
        std::vector<int>().swap(indices);
    }
    std::vector<Vector3>().swap(vertices_);
    std::vector<Vector3>().swap(normals_);
    std::vector<Vector2>().swap(uv_);
    std::vector<Color>().swap(colors_);
    released_ = std::move(r);
}

// Call only while `released_` is set. The lists are moved out of the mesh that `remake_` returns,
// so it must be a fresh one that nobody else uses. `remake_` itself stays, so the lists can be let
// go again.
void Mesh::MakeAgain() const {
    const Released was = std::move(*released_);
    released_.reset();
    const std::shared_ptr<Mesh> made = remake_ ? remake_() : nullptr;
    if (made) {
        vertices_ = std::move(made->vertices_);
        normals_ = std::move(made->normals_);
        uv_ = std::move(made->uv_);
        colors_ = std::move(made->colors_);
        subMeshes_ = std::move(made->subMeshes_);
    }
    // Compares list lengths and triangle counts only; a remake with other values of the same
    // number passes.
    bool same = made && vertices_.size() == static_cast<size_t>(was.vertices) && normals_.size() == was.normals &&
                uv_.size() == was.uv && colors_.size() == was.colors && subMeshes_.size() == was.triangles.size();
    for (size_t s = 0; same && s < subMeshes_.size(); ++s)
        same = subMeshes_[s].size() / 3 == static_cast<size_t>(was.triangles[s]);
    if (!same) {
        // Only a remake that does not make the same shape could bring this about.
        Log::Error("Mesh '" + name + "' was not made again as it was; it is left empty");
        vertices_.clear();
        normals_.clear();
        uv_.clear();
        colors_.clear();
        // The sub-mesh count is kept, because GetTriangles and Pieces check their index before the
        // remake and use it after.
        subMeshes_.assign(was.triangles.size(), {});
    }
}

void Mesh::OwnLists() {
    if (released_) MakeAgain();
    remake_ = nullptr;
}

const std::vector<Mesh::Piece>& Mesh::Pieces(int subMesh) const {
    static const std::vector<Piece> none;
    if (subMesh < 0 || static_cast<size_t>(subMesh) >= subMeshes_.size()) return none;
    // `version_` starts at 1 and `piecesVersion_` at 0, so the first call builds. Runs are built
    // for all sub-meshes at once, and a release does not make them stale.
    if (piecesVersion_ != version_) {
        Made();
        piecesVersion_ = version_;
        pieces_.assign(subMeshes_.size(), {});
        const int n = VertexCount();
        for (size_t s = 0; s < subMeshes_.size(); ++s) {
            const std::vector<int>& indices = subMeshes_[s];
            const int triangles = static_cast<int>(indices.size() / 3);
            if (triangles < PIECES_FROM) continue;
            // With runs of 128, 600 triangles give four full runs and a last one of 88.
            for (int first = 0; first < triangles; first += PIECE_TRIANGLES) {
                Piece piece;
                piece.firstTriangle = first;
                piece.triangleCount = std::min(PIECE_TRIANGLES, triangles - first);
                // The box starts at the first usable vertex, so the origin is not drawn into it by
                // default values.
                bool any = false;
                Vector3 lo, hi;
                for (size_t i = 3 * static_cast<size_t>(first); i < 3 * static_cast<size_t>(first + piece.triangleCount); ++i) {
                    const int v = indices[i];
                    if (v < 0 || v >= n) continue;  // such a triangle is not drawn
                    const Vector3& p = vertices_[static_cast<size_t>(v)];
                    lo = any ? Vector3::Min(lo, p) : p;
                    hi = any ? Vector3::Max(hi, p) : p;
                    any = true;
                }
                piece.bounds.SetMinMax(lo, hi);
                pieces_[s].push_back(piece);
            }
        }
    }
    return pieces_[static_cast<size_t>(subMesh)];
}

std::vector<int> Mesh::Triangles() const {
    Made();
    std::vector<int> all;
    for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

// Sums by index, not by position: vertices doubled at a seam or hard edge keep separate normals.
void Mesh::RecalculateNormals() {
    OwnLists();
    std::vector<Vector3> sum(vertices_.size());
    const int n = VertexCount();
    for (const auto& indices : subMeshes_) {
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            // The cross product's length is twice the area, so big triangles weigh more.
            const Vector3 face = Vector3::Cross(vertices_[static_cast<size_t>(b)] - vertices_[static_cast<size_t>(a)],
                                                vertices_[static_cast<size_t>(c)] - vertices_[static_cast<size_t>(a)]);
            sum[static_cast<size_t>(a)] += face;
            sum[static_cast<size_t>(b)] += face;
            sum[static_cast<size_t>(c)] += face;
        }
    }
    for (auto& v : sum) {
        v = v.Normalized();
        // Also catches a vertex whose faces cancel each other out, which would otherwise have no
        // direction.
        if (v == Vector3::zero) v = Vector3::up;
    }
    normals_ = std::move(sum);
    lods_.clear();
    ++version_;
}

// Takes in every vertex, even one that no triangle uses. The lists do not change, so the simpler
// forms and the remake are kept.
void Mesh::RecalculateBounds() {
    Made();
    if (vertices_.empty()) {
        bounds_ = Bounds();
    } else {
        Vector3 lo = vertices_[0], hi = vertices_[0];
        for (const auto& v : vertices_) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        bounds_.SetMinMax(lo, hi);
    }
    ++version_;
}

void Mesh::Clear() {
    // Dropped without OwnLists, which would make the lists again only to throw them away.
    released_.reset();
    remake_ = nullptr;
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    subMeshes_.assign(1, {});
    lods_.clear();
    closed = false;
    bounds_ = Bounds();
    ++version_;
}

}  // namespace wob
