#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace wob {

class Archive;

// How a surface looks: a colour times an optional texture, lit softly by the scene's light with
// a rim glow (unless `unlit`), opaque or alpha-blended. Renderers share materials; a renderer's
// `GetMaterial()` makes its own copy on first use so colour changes stay on that renderer.
class Material final : public Asset {
public:
    static constexpr int QUEUE_OPAQUE = 2000;
    static constexpr int QUEUE_TRANSPARENT = 3000;

    Material() = default;
    explicit Material(const Color& c) : color(c) {}
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    // How the window draws it: "" the soft lit shader; "Grass" a lawn from "_GrassTex" (grass
    // colours), "_NoGrassTex" (red: cut) and "_WindTex" (red: bent), tiled `mainTextureScale`
    // times for the blades.
    std::string shader;
    Color color = Color::white;
    std::shared_ptr<Texture> mainTexture;
    Vector2 mainTextureScale{1.0f, 1.0f};
    Vector2 mainTextureOffset{0.0f, 0.0f};
    bool transparent = false;
    bool unlit = false;
    // Draw only the faces turned away from the camera. A slightly larger copy of a shape drawn
    // so (an inverted hull) shows only as a rim round the shape: an outline.
    bool backFacesOnly = false;
    // Strength of the soft light along the silhouette (0 turns it off).
    float rimStrength = 0.35f;
    // -1: from `transparent` (QUEUE_OPAQUE or QUEUE_TRANSPARENT). Lower queues draw first.
    int renderQueue = -1;

    int RenderQueue() const {
        return renderQueue >= 0 ? renderQueue : (transparent ? QUEUE_TRANSPARENT : QUEUE_OPAQUE);
    }
    // Drawn in the blended pass (after every opaque one, back to front).
    bool IsBlended() const { return RenderQueue() >= QUEUE_TRANSPARENT - 500; }

    // Named properties as content and effects address them. "_MainTex" is `mainTexture` and
    // "_Color" is `color`; other names are kept for effects that read them back.
    void SetTexture(const std::string& property, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    bool HasTexture(const std::string& property) const;
    void SetColor(const std::string& property, const Color& c);
    Color GetColor(const std::string& property) const;
    void SetFloat(const std::string& property, float value);
    float GetFloat(const std::string& property, float fallback = 0.0f) const;

    // Fields of a material data file: name, shader, color, mainTexture, transparent, unlit,
    // backFacesOnly, rimStrength, renderQueue.
    void Serialize(Archive& ar);

private:
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
};

}  // namespace wob
