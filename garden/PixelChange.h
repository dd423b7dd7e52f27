#pragma once

namespace wob {

// One changed pixel of the removed-grass texture, as the change kernel writes it: six floats,
// 24 bytes, in this order.
struct PixelChange {
    float x = 0.0f;  // pixel coordinates in the removed-grass texture
    float y = 0.0f;
    float change = 0.0f;  // cut amount now minus a frame ago (negative where grass came back)
    float r = 0.0f;       // grass colour at that pixel
    float g = 0.0f;
    float b = 0.0f;
};
static_assert(sizeof(PixelChange) == 24, "PixelChange is exchanged with the kernel as six floats");

}  // namespace wob
