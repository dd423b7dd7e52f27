#pragma once
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"

namespace wob {

class Texture2D;

// A picture for interface images: an area of a texture. A picture file loaded as a sprite
// (`Resources::Load<Sprite>("Skins/Preview/Lava")`, or a "sprite" field naming the path in
// content) is the whole picture; sheets can cut several sprites out of one texture.
class Sprite : public Asset {
public:
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;                         // the area in texture pixels, origin bottom-left
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};   // the same area in texture coordinates

    // Width over height of the area; 1 for an empty area.
    float Aspect() const { return rect.height > 0.0f ? rect.width / rect.height : 1.0f; }

    // `textureSize` is the texture's width and height in pixels; the area is clamped to it.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 textureSize,
                                          std::string name = {});
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, std::string name = {});
};

}  // namespace wob
