/*
 * Builds sprites from a texture area or a whole texture, and registers the decoder that turns
 * `.png` files into whole-picture sprites.
 */
#include "engine/ui/Sprite.h"

#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

namespace wob {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 textureSize,
                                       std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    sprite->texture = std::move(texture);
    // At least 1 per side, so the divisions below are never by zero.
    const Vector2 size{Mathf::Max(textureSize.x, 1.0f), Mathf::Max(textureSize.y, 1.0f)};
    const Rect whole{0.0f, 0.0f, size.x, size.y};
    sprite->rect = Rect::Intersect(rect, whole);
    const Rect& r = sprite->rect;
    // In a 256×256 texture, the area at (64, 0) sized 64×128 becomes (0.25, 0, 0.25, 0.5).
    sprite->uv = {r.x / size.x, r.y / size.y, r.width / size.x, r.height / size.y};
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, std::string name) {
    // Without a texture the sprite still exists, with its name and the default `uv`.
    if (!texture) {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = std::move(name);
        return sprite;
    }
    // Read before the call below moves the texture pointer away.
    const Vector2 size{static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
    return Create(std::move(texture), {0.0f, 0.0f, size.x, size.y}, size, std::move(name));
}

namespace {
// Picture files load as sprites of the whole picture.
std::shared_ptr<Asset> DecodeSprite(const std::string& bytes, const std::string& file, std::string& error) {
    auto texture = std::make_shared<Texture2D>();
    if (!texture->LoadImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), file, &error)) return nullptr;
    return Sprite::Create(std::move(texture), file);
}

// The initializer runs for its side effect, registering the decoder during static initialization.
const bool spriteKind [[maybe_unused]] = [] {
    Resources::RegisterKind(typeid(Sprite), ".png", DecodeSprite);
    return true;
}();
}  // namespace

}  // namespace wob
