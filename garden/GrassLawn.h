#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace wob {

class Texture2D;

// Dresses the patch's renderer as a lawn when it awakes: a material of the grass shader with a
// "_GrassTex" of grass colours grown from `seed` (blades from `rootColor` to `tipColor`, a share
// of `flowerColor`), so each garden has a lawn of its own without a picture file. Put it before
// the patch's paint canvases, which take their textures from this material.
class GrassLawn final : public Component {
    WOB_COMPONENT(GrassLawn)
public:
    Color rootColor{0.16f, 0.45f, 0.12f, 1.0f};
    Color tipColor{0.48f, 0.80f, 0.25f, 1.0f};
    Color flowerColor{1.0f, 0.92f, 0.35f, 1.0f};
    Color cutColor{0.55f, 0.62f, 0.30f, 1.0f};
    float flowerShare = 0.02f;
    int size = 128;
    int seed = 1;
    // How many times the blade pattern repeats across the patch.
    Vector2 bladeTiling{24.0f, 24.0f};

    static std::shared_ptr<Texture2D> GrowColours(int size, int seed, Color root, Color tip, Color flower,
                                                  float flowerShare);

    void Awake() override;
    void Serialize(Archive& ar) override;
};

}  // namespace wob
