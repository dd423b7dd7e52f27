/*
 * Checks a picture's size, then hands it to stb_image_write, whose implementation is compiled in
 * here with internal linkage.
 */
#include "engine/backend/sdl/PngWriter.h"

#include "engine/log/Log.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace wob {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The signs are tested first, as a negative side would wrap in the cast to size_t. stb gets no
    // buffer length, so the byte count must match exactly: 2 × 3 pixels need 24.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("Cannot write " + path + ": the picture is empty or its size does not match");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("Could not write the screenshot " + path);
        return false;
    }
    return true;
}

}  // namespace wob
