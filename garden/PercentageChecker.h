#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace wob {

class ComputeBuffer;
class ComputeShader;
class Image;
class Material;
class Renderer;
class Text;
class Texture;

// Measures the cut share of a patch every frame: the mean cut amount of the watched texture,
// summed on the compute device. It fills a bar with it and, once more than 95 % is cut, loads
// the next garden.
class PercentageChecker final : public Component {
    WOB_COMPONENT(PercentageChecker)
public:
    static constexpr float DONE_SHARE = 0.95f;

    float percentage = 0.0f;
    // One sum per group of 8 × 8 pixels, as the kernel reported them.
    std::vector<float> results;
    std::shared_ptr<ComputeShader> _cs;
    Ref<Renderer> _meshRenderer;
    int _matIndex = 0;
    std::string _mainTexName = "_NoGrassTex";
    std::shared_ptr<Material> _mainMaterial;
    std::shared_ptr<Texture> _texture;
    int kernelindex = -1;
    Ref<Image> _filledSlider;
    // Shows the share as a whole percentage, when set.
    Ref<Text> _percentText;
    std::shared_ptr<ComputeBuffer> sumBuffer;
    // The garden's scenes are the build-list entries whose names start with this.
    std::string seriesPrefix = "Garden";

    // Whether the move to the next garden has been asked for (it is asked for once).
    bool NextRequested() const { return nextRequested_; }
    int FramesMeasured() const { return frames_; }

    // The mean of the per-group sums over the `pixels` the kernel processed.
    static float Coverage(const std::vector<float>& sums, long long pixels);
    // The build index after `active` within the garden series: the next entry when it is a
    // garden too, else the first garden of the list; -1 when the list has none.
    static int NextBuildIndex(int active, const std::vector<std::string>& buildList, const std::string& prefix);

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Serialize(Archive& ar) override;

private:
    bool nextRequested_ = false;
    int frames_ = 0;
};

}  // namespace wob
