/*
 * Shrinks a picture to its next mipmap level on the CPU, blending four source pixels per channel:
 * two taps across, then two down.
 */
#include "engine/backend/sdl/MipLevels.h"

#include <algorithm>
#include <cmath>

namespace wob {

namespace {

// Where the samples of one axis fall: the two source pixels and the second one's weight.
struct Tap {
    int first, second;
    float weight;
};

// Maps the centre of a target pixel back into the source. Size 5 to 2: pixel 0 lands at 0.75, so
// pixels 0 and 1 with weight 0.75. At size 1 the second tap clamps back to 0.
Tap TapFor(int at, int size, int half) {
    const float s = (static_cast<float>(at) + 0.5f) * static_cast<float>(size) / static_cast<float>(half) - 0.5f;
    const float floor = std::floor(s);
    const int first = static_cast<int>(floor);
    return {std::clamp(first, 0, size - 1), std::clamp(first + 1, 0, size - 1), s - floor};
}

}  // namespace

void HalveRgba(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out) {
    const int w = HalfLevelSize(width), h = HalfLevelSize(height);
    // `out` must not own the pixels behind `rgba`, which are still read after this resize.
    out.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const Tap ty = TapFor(y, height, h);
        const uint8_t* top = rgba + static_cast<size_t>(ty.first) * static_cast<size_t>(width) * 4;
        const uint8_t* bottom = rgba + static_cast<size_t>(ty.second) * static_cast<size_t>(width) * 4;
        uint8_t* row = out.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        for (int x = 0; x < w; ++x) {
            const Tap tx = TapFor(x, width, w);
            for (int c = 0; c < 4; ++c) {
                const float a = top[tx.first * 4 + c], b = top[tx.second * 4 + c];
                const float d = bottom[tx.first * 4 + c], e = bottom[tx.second * 4 + c];
                const float upper = a + (b - a) * tx.weight, lower = d + (e - d) * tx.weight;
                // Rounded, since the bare cast would cut 2.75 down to 2.
                row[x * 4 + c] = static_cast<uint8_t>(std::lround(upper + (lower - upper) * ty.weight));
            }
        }
    }
}

}  // namespace wob
