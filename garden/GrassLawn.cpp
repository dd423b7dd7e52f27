/*
 * Builds a grass material in code and hands it to the renderer on the same object. Awake paints
 * the colour texture through the static generator from the serialized settings, so those must be
 * loaded before it runs; without a renderer it logs a warning and changes nothing.
 */
#include "garden/GrassLawn.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace wob {

WOB_REGISTER(GrassLawn);

void GrassLawn::Serialize(Archive& ar) {
    ar.Field("rootColor", rootColor);
    ar.Field("tipColor", tipColor);
    ar.Field("flowerColor", flowerColor);
    ar.Field("cutColor", cutColor);
    ar.Field("flowerShare", flowerShare);
    ar.Field("size", size);
    ar.Field("seed", seed);
    ar.Field("bladeTiling", bladeTiling);
}

std::shared_ptr<Texture2D> GrassLawn::GrowColours(int size, int seed, Color root, Color tip, Color flower,
                                                  float flowerShare) {
    size = std::clamp(size, 4, 2048);
    auto texture = std::make_shared<Texture2D>(size, size);
    // One seeded generator feeds phases, grain and flowers in a fixed order, so the same arguments
    // give the same lawn; another draw in between would change it.
    RandomGenerator random(static_cast<unsigned>(seed));
    // Broad patches of lighter and darker grass, then per-pixel grain and the odd flower.
    const float k = 6.2831853f / static_cast<float>(size);
    const float phase1 = random.Range(0.0f, 6.28f), phase2 = random.Range(0.0f, 6.28f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float fx = static_cast<float>(x) * k, fy = static_cast<float>(y) * k;
            // Whole periods across the texture let the patches meet at opposite edges. The waves
            // stay within 0.05 to 0.95, so the grain of 0.05 can just reach 0 and 1.
            const float broad = 0.5f + 0.25f * std::sin(fx * 2.0f + phase1) * std::cos(fy * 3.0f + phase2) +
                                0.2f * std::sin((fx + fy) * 5.0f + phase2);
            const float t = std::clamp(broad + random.Range(-0.05f, 0.05f), 0.0f, 1.0f);
            Color c = Color::Lerp(root, tip, t);
            // A share of 0.02 turns about one pixel in fifty into a flower.
            if (random.Value() < flowerShare) c = flower;
            c.a = 1.0f;
            texture->SetPixel(x, y, c);
        }
    texture->Apply();
    return texture;
}

void GrassLawn::Awake() {
    auto* renderer = GetComponent<Renderer>();
    if (!renderer) {
        Log::Warning("GrassLawn on '" + Name() + "' has no renderer to dress");
        return;
    }
    auto material = std::make_shared<Material>();
    material->name = "Lawn";
    material->shader = "Grass";
    material->mainTextureScale = bladeTiling;
    material->SetTexture("_GrassTex", GrowColours(size, seed, rootColor, tipColor, flowerColor, flowerShare));
    material->SetColor("_CutColor", cutColor);
    renderer->SetSharedMaterial(material);
}

}  // namespace wob
