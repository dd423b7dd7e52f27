/*
 * Keeps the materials and mesh an object is drawn with, and replaces a shared one by a private
 * copy when a caller first asks for its own. The raw pointers in `copies_` and `ownCopy_` are
 * markers for comparison: an asset that differs from its marker counts as shared. Renderers are
 * listed with the current engine's graphics while enabled.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"

namespace wob {

WOB_REGISTER(MeshFilter);
WOB_REGISTER(MeshRenderer);

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials.empty())
        materials.push_back(std::move(material));
    else
        materials[0] = std::move(material);
    // Without this, assigning this renderer's own copy back as a shared material would still count
    // as private, and GetMaterial would not copy it.
    if (!copies_.empty()) copies_[0] = nullptr;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
    materials = std::move(list);
    copies_.clear();
}

std::shared_ptr<Material> Renderer::OwnCopy(size_t index) {
    if (index >= materials.size() || !materials[index]) return nullptr;
    if (copies_.size() < materials.size()) copies_.resize(materials.size(), nullptr);
    // Comparing with the slot's current pointer also notices a material written straight into the
    // public `materials`.
    if (copies_[index] != materials[index].get()) {
        auto copy = std::make_shared<Material>(*materials[index]);
        copy->resourcePath.clear();
        copy->name = materials[index]->name + " (Instance)";
        materials[index] = copy;
        copies_[index] = copy.get();
    }
    return materials[index];
}

std::shared_ptr<Material> Renderer::GetMaterial() { return OwnCopy(0); }

std::vector<std::shared_ptr<Material>> Renderer::GetMaterials() {
    // Empty slots stay null in the result.
    for (size_t i = 0; i < materials.size(); ++i) OwnCopy(i);
    return materials;
}

void Renderer::Serialize(Archive& ar) {
    ar.Field("materials", materials);
    ar.Field("castShadow", castShadow);
    // The markers describe the materials held before reading, so they are dropped.
    if (ar.IsReading()) copies_.clear();
}

void Renderer::OnEnable() { Graphics::Of(Engine::Current()).renderers.Add(this); }

void Renderer::OnDisable() {
    if (Graphics* g = Graphics::Find()) g->renderers.Remove(this);
}

std::shared_ptr<Mesh> MeshFilter::GetMesh() {
    // As in OwnCopy, a mesh assigned directly to the public field differs from the marker and is
    // copied again.
    if (mesh && ownCopy_ != mesh.get()) {
        auto copy = std::make_shared<Mesh>(*mesh);
        copy->resourcePath.clear();
        copy->name = mesh->name + " (Instance)";
        mesh = copy;
        ownCopy_ = copy.get();
    }
    return mesh;
}

void MeshFilter::Serialize(Archive& ar) {
    ar.Field("mesh", mesh);
    if (ar.IsReading()) ownCopy_ = nullptr;
}

Mesh* MeshRenderer::GetMesh() const {
    MeshFilter* f = GetComponent<MeshFilter>();
    return f ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
    Mesh* m = GetMesh();
    if (!m) {
        Bounds b;
        b.center = transform().Position();
        return b;
    }
    return m->GetBounds().Transformed(transform().LocalToWorldMatrix());
}

}  // namespace wob
