#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace wob {

// Something drawn with materials: one material per sub-mesh of what it draws (materials past
// the sub-mesh count are not drawn; a sub-mesh without a material is skipped). Drawn by every
// camera whose culling mask holds the object's layer, while enabled and active.
class Renderer : public Component {
public:
    // Shared: assigning or changing these affects every renderer that uses the same material.
    std::vector<std::shared_ptr<Material>> materials;
    // A round soft shadow on the ground below the object (a jelly figure's contact shadow).
    bool castShadow = false;

    std::shared_ptr<Material> SharedMaterial() const { return materials.empty() ? nullptr : materials[0]; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> list);
    // This renderer's own copy of its first material, made from the shared one on first use
    // (later calls return the same copy until a shared material is assigned). Null without one.
    std::shared_ptr<Material> GetMaterial();
    // Own copies of every material, as `GetMaterial` makes them.
    std::vector<std::shared_ptr<Material>> GetMaterials();
    void SetMaterial(std::shared_ptr<Material> material) { SetSharedMaterial(std::move(material)); }

    // World-space box around what is drawn; empty (zero size at the object's position) when
    // there is nothing to draw.
    virtual Bounds WorldBounds() const = 0;

    void Serialize(Archive& ar) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> OwnCopy(size_t index);
    std::vector<const Material*> copies_;  // the copies this renderer made, by slot
};

// Holds the mesh a `MeshRenderer` on the same object draws.
class MeshFilter final : public Component {
    WOB_COMPONENT(MeshFilter)
public:
    // In content: a resource path, or a procedural recipe such as "proc:sphere" (see Meshes).
    std::shared_ptr<Mesh> mesh;

    std::shared_ptr<Mesh> SharedMesh() const { return mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); ownCopy_ = nullptr; }
    // This filter's own copy of the mesh, made on first use (editing it leaves others alone).
    std::shared_ptr<Mesh> GetMesh();
    void SetMesh(std::shared_ptr<Mesh> m) { SetSharedMesh(std::move(m)); }

    void Serialize(Archive& ar) override;

private:
    const Mesh* ownCopy_ = nullptr;
};

class MeshRenderer final : public Renderer {
    WOB_COMPONENT(MeshRenderer)
public:
    // The mesh of the `MeshFilter` on the same object, or null.
    Mesh* GetMesh() const;
    Bounds WorldBounds() const override;
};

}  // namespace wob
