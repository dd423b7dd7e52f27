#pragma once
#include <cstdint>
#include <vector>

namespace wob {

// The size of the level below a mipmap level of `size` pixels along one side.
inline int HalfLevelSize(int size) { return size > 1 ? size / 2 : 1; }

// The next mipmap level of an RGBA picture of `width` × `height` (8 bits a channel, rows in
// order), into `out` (HalfLevelSize of each side): each pixel is the picture filtered bilinearly
// at that pixel's centre, as a linear blit to the smaller size would sample it, edges clamped. At
// even sizes that is the mean of the 2 × 2 pixels it covers.
void HalveRgba(const uint8_t* rgba, int width, int height, std::vector<uint8_t>& out);

}  // namespace wob
