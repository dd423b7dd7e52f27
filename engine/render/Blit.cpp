/*
 * Copies a texture's CPU pixels into a render texture, four bytes a pixel, taking the nearest
 * source pixel when the sizes differ.
 */
#include <algorithm>
#include <cstring>

#include "engine/log/Log.h"
#include "engine/render/Graphics.h"

namespace wob {

bool Graphics::Blit(const Texture& source, RenderTexture& target) {
    target.EnableRandomWrite();
    uint8_t* out = target.MutablePixels();
    const uint8_t* in = source.CpuPixels();
    const size_t tw = static_cast<size_t>(target.Width()), th = static_cast<size_t>(target.Height());
    // Without source pixels the target is zeroed, so no older picture stays in it; the warning is
    // logged only once.
    if (!in) {
        static bool told = false;
        if (!told) Log::Warning("A texture that only a camera draws into cannot be copied on the CPU");
        told = true;
        std::fill_n(out, tw * th * 4, uint8_t{0});
        target.MarkChanged();
        return false;
    }
    const size_t sw = static_cast<size_t>(source.Width()), sh = static_cast<size_t>(source.Height());
    if (sw == tw && sh == th) {
        std::memcpy(out, in, tw * th * 4);
    } else {
        for (size_t y = 0; y < th; ++y) {
            // Samples at pixel centres in whole numbers: two source rows stretched to four give
            // 2/8, 6/8, 10/8 and 14/8, so rows 0, 0, 1, 1.
            const size_t sy = std::min(sh - 1, ((2 * y + 1) * sh) / (2 * th));
            for (size_t x = 0; x < tw; ++x) {
                const size_t sx = std::min(sw - 1, ((2 * x + 1) * sw) / (2 * tw));
                std::memcpy(out + (y * tw + x) * 4, in + (sy * sw + sx) * 4, 4);
            }
        }
    }
    target.MarkChanged();
    return true;
}

}  // namespace wob
