#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Texture.h"

namespace wob {

class Archive;

// How a brush puts its colour down: `Max` keeps the larger value per channel (a mask that only
// grows), `Alpha` blends over by the brush's strength × alpha, `Add` adds strength × colour.
enum class InkBlend { Max = 0, Alpha = 1, Add = 2 };

// A round brush: `scale` is its radius in world units; it paints at full strength out to
// `hardness` of the radius and fades to nothing at the rim.
struct InkBrush {
    float scale = 0.5f;
    Color color = Color::white;
    float hardness = 0.8f;
    InkBlend blend = InkBlend::Max;

    void Serialize(Archive& ar);
};

// One paintable texture of the mesh on this object: the material property `paintTextureName`
// of material `materialIndex` of its renderer. On Awake the property gets a random-write render
// texture of its own (a copy of the texture it had, or `resolution`² of `clearColor`), which
// brushes then paint into through `InkPainter`.
class InkCanvas final : public Component {
    WOB_COMPONENT(InkCanvas)
public:
    std::string paintTextureName = "_MainTex";
    int materialIndex = 0;
    int resolution = 256;
    Color clearColor = Color::clear;

    // Null when the object has no renderer or material to paint.
    std::shared_ptr<RenderTexture> PaintTexture();
    // The texture coordinate of the surface point nearest `world`, and the world units one
    // unit of texture coordinate spans there; false without a mesh.
    bool WorldToUv(const Vector3& world, Vector2& uv, float& worldPerUv, float& distance) const;

    void Awake() override;
    void Serialize(Archive& ar) override;

private:
    std::shared_ptr<RenderTexture> texture_;
};

// The ink painting service: brushes onto canvases at world positions.
class InkPainter {
public:
    // Paints where `world` falls on the canvas's mesh. False when the canvas has nothing to
    // paint or the point lies farther than the brush's radius from the mesh.
    static bool Paint(const InkBrush& brush, InkCanvas& canvas, const Vector3& world);
    // Paints a brush of `radiusUv` (in texture coordinates) centred at `uv` into `target`.
    static void PaintUv(const InkBrush& brush, RenderTexture& target, Vector2 uv, float radiusUv);
};

}  // namespace wob
