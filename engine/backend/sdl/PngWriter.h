#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace wob {

// Writes RGBA rows (top row first) as a PNG file; false, logged with the path, on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace wob
