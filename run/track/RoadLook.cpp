#include "run/track/RoadLook.h"

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace wob::RoadCreator {

namespace {
constexpr int TOP_TEXTURE_WIDTH = 64;
const Color TOP{0.96f, 0.95f, 0.98f, 1.0f};
const Color TOP_SHADE{0.86f, 0.87f, 0.94f, 1.0f};
const Color EDGE_LINE{1.0f, 0.72f, 0.30f, 1.0f};
const Color SIDE{0.45f, 0.40f, 0.70f, 1.0f};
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
