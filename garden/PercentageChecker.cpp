/*
 * Turns the watched texture into a single cut share each frame and acts on it. Start finds the
 * material, the texture and the kernel and sizes the buffer; if any is missing, no buffer is made
 * and Update does nothing. Update dispatches the kernel over a copy of the texture, reads the
 * group sums back, and lets Coverage reduce them to the share that drives the bar, the label and
 * the change of scene.
 */
#include "garden/PercentageChecker.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/log/Log.h"
#include "engine/render/Compute.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scenes/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "garden/GrassKernels.h"

namespace wob {

WOB_REGISTER(PercentageChecker);

void PercentageChecker::Serialize(Archive& ar) {
    ar.Field("_cs", _cs);
    ar.Field("_meshRenderer", _meshRenderer);
    ar.Field("_matIndex", _matIndex);
    ar.Field("_mainTexName", _mainTexName);
    ar.Field("_filledSlider", _filledSlider);
    ar.Field("_percentText", _percentText);
    ar.Field("seriesPrefix", seriesPrefix);
}

float PercentageChecker::Coverage(const std::vector<float>& sums, long long pixels) {
    if (pixels <= 0) return 0.0f;
    double total = 0.0;
    // Summed in double, because a float total loses small addends as it grows.
    for (float s : sums) total += s;
    return static_cast<float>(total / static_cast<double>(pixels));
}

// With the list Boot, Garden1, Garden2 and the prefix Garden, active 1 gives 2, while active 2
// wraps to 1 because index 3 is past the end.
int PercentageChecker::NextBuildIndex(int active, const std::vector<std::string>& buildList, const std::string& prefix) {
    auto isGarden = [&](int i) {
        // The range test must come first, since active + 1 may lie past the end of the list. rfind
        // from position 0 can match only at the start, so this is a prefix test.
        return i >= 0 && i < static_cast<int>(buildList.size()) &&
               buildList[static_cast<size_t>(i)].rfind(prefix, 0) == 0;
    };
    if (isGarden(active + 1)) return active + 1;
    for (int i = 0; i < static_cast<int>(buildList.size()); ++i)
        if (isGarden(i)) return i;
    return -1;
}

void PercentageChecker::Start() {
    Renderer* renderer = _meshRenderer.Get();
    if (renderer && _matIndex >= 0 && static_cast<size_t>(_matIndex) < renderer->materials.size())
        _mainMaterial = renderer->materials[static_cast<size_t>(_matIndex)];
    if (_mainMaterial) _texture = _mainMaterial->GetTexture(_mainTexName);
    kernelindex = _cs ? _cs->FindKernel("CSMain") : -1;
    if (!_texture || kernelindex < 0) {
        Log::Warning("PercentageChecker on '" + Name() + "' has no texture \"" + _mainTexName +
                     "\" or no kernel \"CSMain\" to measure with");
        return;
    }
    // One float per dispatched group: a 512 × 512 texture in groups of 8 gives 64 × 64 = 4096
    // entries.
    results.assign(static_cast<size_t>(ComputeShader::GroupsFor(_texture->Width(), GrassKernels::GROUP_SIZE) *
                                       ComputeShader::GroupsFor(_texture->Height(), GrassKernels::GROUP_SIZE)),
                   0.0f);
    sumBuffer = std::make_shared<ComputeBuffer>(static_cast<int>(results.size()), 4);
}

void PercentageChecker::Update() {
    // Past this check _texture is not null: Start made the buffer only after finding a texture,
    // and the line below replaces it only with another non-null one.
    if (!_mainMaterial || !sumBuffer || kernelindex < 0) return;
    // The texture as it stands now (painting may have replaced it).
    if (auto current = _mainMaterial->GetTexture(_mainTexName)) _texture = current;
    const int width = _texture->Width(), height = _texture->Height();
    const int groupsX = ComputeShader::GroupsFor(width, GrassKernels::GROUP_SIZE);
    const int groupsY = ComputeShader::GroupsFor(height, GrassKernels::GROUP_SIZE);
    // The sums and the buffer must keep matching the dispatch size, so both are remade when a
    // replaced texture changes the group count.
    if (static_cast<size_t>(groupsX * groupsY) != results.size()) {
        results.assign(static_cast<size_t>(groupsX * groupsY), 0.0f);
        sumBuffer = std::make_shared<ComputeBuffer>(static_cast<int>(results.size()), 4);
    }
    auto copy = std::make_shared<RenderTexture>(width, height, 0, true);
    Graphics::Blit(*_texture, *copy);
    _cs->SetBuffer(kernelindex, "diffSum", sumBuffer);
    _cs->SetFloat("resolution", static_cast<float>(width));
    _cs->SetTexture(kernelindex, "Input", copy);
    _cs->Dispatch(kernelindex, groupsX, groupsY, 1);
    sumBuffer->GetData(results);
    _cs->SetTexture(kernelindex, "Input", nullptr);  // the copy goes now

    // The cast widens the product before it is multiplied, so large textures do not overflow int.
    percentage = Coverage(results, static_cast<long long>(width) * height);
    ++frames_;
    if (Image* bar = _filledSlider.Get()) bar->fillAmount = percentage;
    // Rounded down, so 0.956 shows as 95% and 100% appears only at full coverage.
    if (Text* label = _percentText.Get())
        label->text = std::to_string(static_cast<int>(std::floor(percentage * 100.0f))) + "%";

    if (percentage > DONE_SHARE && !nextRequested_) {
        // Set before the lookup, so a list without a garden is also warned about just once rather
        // than every frame.
        nextRequested_ = true;
        const int next = NextBuildIndex(SceneManager::GetActiveScene().buildIndex, SceneManager::BuildList(), seriesPrefix);
        if (next >= 0)
            SceneManager::LoadScene(next);
        else
            Log::Warning("The garden is cut, but the build list names no garden scene to go on to");
    }
}

void PercentageChecker::OnDestroy() {
    if (sumBuffer) sumBuffer->Release();
}

}  // namespace wob
