#include "run/track/RoadLook.h"

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace wob::RoadCreator {

namespace {
constexpr int TOP_TEXTURE_WIDTH = 64;
// Chosen for the scene's light, which brightens an upward face by about a fifth: a soft lilac
// grey, light enough to read as the road, dark enough that a pale skin still stands out on it.
const Color TOP{0.72f, 0.72f, 0.82f, 1.0f};
const Color TOP_SHADE{0.62f, 0.63f, 0.78f, 1.0f};
const Color EDGE_LINE{0.98f, 0.62f, 0.24f, 1.0f};
const Color SIDE{0.40f, 0.35f, 0.64f, 1.0f};
}  // namespace

std::shared_ptr<Texture2D> RoadLook::TopTexture() {
    static std::weak_ptr<Texture2D> kept;
    if (auto texture = kept.lock()) return texture;
    auto texture = std::make_shared<Texture2D>(TOP_TEXTURE_WIDTH, 1);
    for (int x = 0; x < TOP_TEXTURE_WIDTH; ++x) {
        // 0 at the centre line, 1 at either edge.
        const float across = Mathf::Abs((static_cast<float>(x) + 0.5f) / TOP_TEXTURE_WIDTH * 2.0f - 1.0f);
        Color c = Color::Lerp(TOP, TOP_SHADE, Mathf::SmoothStep(0.0f, 1.0f, Mathf::InverseLerp(0.55f, 0.9f, across)));
        if (across > 0.86f && across < 0.94f) c = EDGE_LINE;
        texture->SetPixel(x, 0, c);
    }
    texture->wrapMode = TextureWrapMode::Clamp;
    texture->filterMode = FilterMode::Bilinear;
    texture->Apply();
    kept = texture;
    return texture;
}

std::vector<std::shared_ptr<Material>> RoadLook::Materials() {
    static std::weak_ptr<Material> keptTop;
    static std::weak_ptr<Material> keptSide;
    auto top = keptTop.lock();
    if (!top) {
        top = std::make_shared<Material>(Color::white);
        top->name = "Road top";
        top->mainTexture = TopTexture();
        top->rimStrength = 0.1f;
        keptTop = top;
    }
    auto side = keptSide.lock();
    if (!side) {
        side = std::make_shared<Material>(SIDE);
        side->name = "Road side";
        side->rimStrength = 0.2f;
        keptSide = side;
    }
    return {top, side};
}

}  // namespace wob::RoadCreator
