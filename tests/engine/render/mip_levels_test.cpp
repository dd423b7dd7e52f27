// The smaller levels the window renderer makes for a picture's mipmaps: each pixel the picture
// filtered at its centre, so a flat picture stays flat and even sizes average 2 × 2 blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/backend/sdl/MipLevels.h"

namespace wob::test {
namespace {

// One channel's values of a greyscale picture, as RGBA with the same value in red, green and
// blue and full alpha.
std::vector<uint8_t> Grey(const std::vector<int>& values) {
    std::vector<uint8_t> rgba;
    for (int v : values) rgba.insert(rgba.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v), 255});
    return rgba;
}

TEST(MipLevelsTest, EachPixelIsThePictureFilteredAtItsCentre) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<int> picture, expected;
    };
    const Case cases[] = {
        {"2 x 2 to its mean (rounded)", 2, 2, {0, 255, 255, 255}, {191}},
        {"a row halves along its length only", 4, 1, {0, 100, 200, 40}, {50, 120}},
        {"a column halves along its height only", 1, 4, {10, 20, 30, 50}, {15, 40}},
        {"3 x 3 to its middle pixel", 3, 3, {0, 0, 0, 0, 90, 0, 0, 0, 0}, {90}},
        {"5 wide: samples a quarter and three quarters of the way between pixels", 5, 1, {0, 100, 0, 100, 200}, {75, 125}},
        {"1 x 1 stays", 1, 1, {77}, {77}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        HalveRgba(Grey(c.picture).data(), c.width, c.height, out);
        EXPECT_EQ(out, Grey(c.expected)) << c.what;
    }
}

TEST(MipLevelsTest, ChannelsAreFilteredApart) {
    const std::vector<uint8_t> picture = {255, 0, 0, 255, 0, 0, 255, 0};  // opaque red, clear blue
    std::vector<uint8_t> out;
    HalveRgba(picture.data(), 2, 1, out);
    EXPECT_EQ(out, (std::vector<uint8_t>{128, 0, 128, 128}));
}

}  // namespace
}  // namespace wob::test
