// The road's slab mesh and its standard look.
#include <array>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "run/track/GroupPath.h"
#include "run/track/RoadLook.h"

namespace wob::RoadCreator {

std::shared_ptr<Mesh> GroupPath::CreateRoadMesh() {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = gameObject().Name() + " road";
    const std::vector<Vector3>& p = evenlySpacedPoints;
    const int n = static_cast<int>(p.size());
    normals.clear();
    if (n == 0) return mesh;

    const float w = Mathf::Abs(Width());
    const int vertexCount = 8 * n + 4;
    std::vector<Vector3> vertices(static_cast<size_t>(vertexCount));
    std::vector<Vector2> uv(static_cast<size_t>(vertexCount));
    std::vector<Vector3> vertexNormals(static_cast<size_t>(vertexCount));
    std::vector<int> road(static_cast<size_t>(6 * (n - 1) + 6), 0);
    std::vector<int> sides(static_cast<size_t>(12 * (n - 1) + 6), 0);
    std::vector<int> unused(6, 0);

    for (int i = 0; i < n; ++i) {
        const size_t pi = static_cast<size_t>(i);
        Vector3 forward;
        if (i < n - 1) forward += p[pi + 1] - p[pi];
        if (i > 0) forward += p[pi] - p[pi - 1];
        forward = forward.Normalized();
        const Vector3 across = Vector3::Cross(forward, Vector3::up).Normalized();
        const Vector3 down = Vector3::Cross(forward, across).Normalized();
        normals.push_back(-down);

        const size_t base = static_cast<size_t>(8 * i);
        vertices[base + 0] = p[pi] + across * w;
        vertices[base + 1] = p[pi] - across * w;
        vertices[base + 2] = vertices[base + 0] + down * thickness;
        vertices[base + 3] = vertices[base + 1] + down * thickness;
        for (size_t k = 0; k < 4; ++k) vertices[base + 4 + k] = vertices[base + k];

        const float along = static_cast<float>(i) / static_cast<float>(n);
        uv[base + 0] = Vector2(0.0f, along);
        uv[base + 1] = Vector2(1.0f, along);

        vertexNormals[base + 0] = -down;
        vertexNormals[base + 1] = -down;
        vertexNormals[base + 2] = down;
        vertexNormals[base + 3] = down;
        vertexNormals[base + 4] = across;
        vertexNormals[base + 5] = -across;
        vertexNormals[base + 6] = across;
        vertexNormals[base + 7] = -across;

        if (i < n - 1) {
            static constexpr std::array<int, 6> top = {0, 8, 1, 1, 8, 9};
            static constexpr std::array<int, 12> wall = {4, 6, 14, 12, 4, 14, 5, 15, 7, 13, 15, 5};
            for (size_t j = 0; j < top.size(); ++j)
                road[6 * pi + j] = (8 * i + top[j]) % vertexCount;
            for (size_t j = 0; j < wall.size(); ++j)
                sides[12 * pi + j] = (8 * i + wall[j]) % vertexCount;
        }
    }

    // The slab's front face at the road's beginning; the far end and the underside stay open.
    const size_t cap = static_cast<size_t>(8 * n);
    const Vector3 capNormal = n > 1 ? (vertices[8] - vertices[0]).Normalized() : Vector3::zero;
    for (size_t k = 0; k < 4; ++k) {
        vertices[cap + k] = vertices[k];
        vertexNormals[cap + k] = capNormal;
    }
    const int c = 8 * n;
    const std::array<int, 6> capIndices = {c, c + 1, c + 2, c + 1, c + 3, c + 2};
    for (size_t j = 0; j < capIndices.size(); ++j) road[road.size() - 6 + j] = capIndices[j];

    mesh->SetVertices(std::move(vertices));
    mesh->SetUv(std::move(uv));
    mesh->SetNormals(std::move(vertexNormals));
    mesh->SetSubMeshCount(3);
    mesh->SetTriangles(std::move(road), 0);
    mesh->SetTriangles(std::move(sides), 1);
    mesh->SetTriangles(std::move(unused), 2);
    mesh->RecalculateBounds();
    return mesh;
}

void GroupPath::EnsureRenderer() {
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (!renderer) renderer = gameObject().AddComponent<MeshRenderer>();
    if (renderer->SharedMaterials().empty()) renderer->SetSharedMaterials(RoadLook::Materials());
}

}  // namespace wob::RoadCreator
