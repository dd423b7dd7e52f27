/*
 * Stores pictures as four RGBA bytes per pixel, bottom row first. A Texture2D can hold raw bytes
 * in `pixels_`, the PNG file in `encoded_`, or both: Pixels decodes the file on demand, and
 * ReleasePixels drops the decoded bytes while the file remains. Writing a pixel goes through
 * OwnPixels, which discards the file so that the raw bytes become the one source. A RenderTexture
 * has a pixel buffer in memory only after EnableRandomWrite, which Fill also calls.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/log/Log.h"

#if __has_include(<stb/stb_image.h>)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#define WOB_HAVE_STB_IMAGE 1
#endif

namespace wob {

namespace {
// Clamping first keeps out-of-range colours from wrapping round in the byte; 0.5 becomes 127.5 and
// rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Texture2D::Texture2D(int width, int height) { Resize(width, height); }

void Texture2D::Resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // The old file must go, or ReleasePixels would drop the new pixels and Pixels would decode the
    // old picture. Swapping with an empty vector also gives the memory back, which `clear` need
    // not do.
    std::vector<uint8_t>().swap(encoded_);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    Touch();
}

Color Texture2D::GetPixel(int x, int y) const {
    // This may decode the whole picture if its pixels were released.
    const std::vector<uint8_t>& pixels = Pixels();
    if (pixels.empty()) return Color::clear;
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // In a picture 4 wide, pixel (1, 2) starts at byte (2 × 4 + 1) × 4 = 36.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    // Writes outside the picture are ignored, whereas GetPixel clamps to the nearest edge pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    OwnPixels();
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Texture2D::Fill(const Color& c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
    // SetPixel does not call Touch, so the whole fill ends with a single call.
    Touch();
}

bool Texture2D::SetPixelsTopDown(int width, int height, const std::vector<uint8_t>& rgba, const std::string& source) {
    // The sides are tested before the casts, which would turn a negative one into a huge size. A
    // mismatch leaves the texture as it was.
    if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error(source + ": picture data does not match its size " + std::to_string(width) + "x" +
                   std::to_string(height));
        return false;
    }
    width_ = width;
    height_ = height;
    std::vector<uint8_t>().swap(encoded_);
    pixels_.resize(rgba.size());
    const size_t row = static_cast<size_t>(width) * 4;
    // Flips the rows: with height 3, source row 2 becomes stored row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(&rgba[static_cast<size_t>(height - 1 - y) * row], row, &pixels_[static_cast<size_t>(y) * row]);
    Touch();
    return true;
}

namespace {

// The pixels of a PNG whose header and chunks have been checked, bottom row first; false with
// the decoder's reason.
bool DecodeBottomUp(const std::vector<uint8_t>& fileBytes, int& width, int& height, std::vector<uint8_t>& pixels,
                    std::string& why) {
#ifdef WOB_HAVE_STB_IMAGE
    int channels = 0;
    // The flip gives the bottom-first order used here. It is set for this thread alone and
    // switched off again after the load, so other decodes on the thread are not flipped.
    stbi_set_flip_vertically_on_load_thread(1);
    unsigned char* data =
        stbi_load_from_memory(fileBytes.data(), static_cast<int>(fileBytes.size()), &width, &height, &channels, 4);
    stbi_set_flip_vertically_on_load_thread(0);
    if (!data) {
        // The decoder does not always say why.
        const char* reason = stbi_failure_reason();
        why = std::string("not a readable picture (") + (reason && *reason ? reason : "damaged data") + ")";
        return false;
    }
    pixels.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(data);
    return true;
#else
    (void)fileBytes, (void)width, (void)height, (void)pixels;
    why = "this build cannot decode pictures (stb_image is missing)";
    return false;
#endif
}

}  // namespace

bool Texture2D::LoadImage(std::vector<uint8_t> fileBytes, const std::string& source, std::string* error) {
    // A reason goes either to the caller's `error` or to the log, not both.
    auto refuse = [&](const std::string& why) {
        if (error) *error = why;
        else Log::Error(source + ": " + why);
        return false;
    };
    static const uint8_t PNG_MAGIC[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the signature (8), the first chunk's length and type (4 each), and the width
    // and height (4 each), so the reads at 16 and 20 stay inside the file.
    if (fileBytes.size() < 24 || !std::equal(PNG_MAGIC, PNG_MAGIC + 8, fileBytes.begin()) ||
        !std::equal(fileBytes.begin() + 12, fileBytes.begin() + 16, "IHDR"))
        return refuse("not a PNG file");
    // PNG numbers are big-endian: bytes 0, 0, 1, 0 read as 256.
    auto be32 = [&](size_t at) {
        return (static_cast<uint32_t>(fileBytes[at]) << 24) | (static_cast<uint32_t>(fileBytes[at + 1]) << 16) |
               (static_cast<uint32_t>(fileBytes[at + 2]) << 8) | fileBytes[at + 3];
    };
    const uint32_t w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE)
        return refuse("picture size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range (1 to " +
                      std::to_string(MAX_PICTURE_SIDE) + " a side)");
    // The decoder takes the length as an int.
    if (fileBytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return refuse("file too large");
    // Every chunk must lie within the file: the decoder sizes its buffer by a chunk's stated
    // length before reading it, so a few bytes claiming a gigabyte would cost a gigabyte.
    for (size_t at = 8; at + 8 <= fileBytes.size();) {
        // The 12 bytes are the chunk's length, type and checksum. A first chunk at 8 with 13 data
        // bytes ends at 8 + 12 + 13 = 33. The sum is 64-bit so that a length near 4 GiB cannot
        // wrap to a small offset.
        const uint64_t end = at + 12 + static_cast<uint64_t>(be32(at));
        if (end > fileBytes.size()) return refuse("damaged PNG (a chunk runs past the end of the file)");
        if (std::equal(fileBytes.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                       fileBytes.begin() + static_cast<std::ptrdiff_t>(at) + 8, "IEND"))
            break;
        at = static_cast<size_t>(end);
    }
    int dw = 0, dh = 0;
    std::vector<uint8_t> pixels;
    std::string why;
    // Decoding goes into locals, so a refused file leaves the texture's present picture in place.
    if (!DecodeBottomUp(fileBytes, dw, dh, pixels, why)) return refuse(why);
    width_ = dw;
    height_ = dh;
    // Decoded to be sure the picture is sound, then only the file's bytes are kept: most pictures
    // a scene loads wait a frame or more for their upload, and some are never drawn (headless,
    // none is); whatever reads the pixels decodes them again (all of the game's pictures decode
    // in about 10 ms).
    std::vector<uint8_t>().swap(pixels_);
    encoded_ = std::move(fileBytes);
    Touch();
    return true;
}

const std::vector<uint8_t>& Texture2D::Pixels() const {
    // Fills the cache although the method is const. The result refers to the member itself, so a
    // later ReleasePixels can empty it under a caller still holding it.
    if (pixels_.empty() && !encoded_.empty()) {
        // The same bytes decoded before; only running out of memory could fail here.
        int w = 0, h = 0;
        std::string why;
        if (!DecodeBottomUp(encoded_, w, h, pixels_, why) || w != width_ || h != height_) {
            Log::Error((resourcePath.empty() ? std::string("A picture") : "Picture " + resourcePath) +
                       " cannot be decoded again (" + why + "); it stays blank");
            std::vector<uint8_t>().swap(pixels_);
            // With the file dropped too, later calls return the empty vector without decoding and
            // logging again.
            std::vector<uint8_t>().swap(encoded_);
        }
    }
    return pixels_;
}

void Texture2D::ReleasePixels() const {
    // Without the file bytes, `pixels_` is the only copy and must stay.
    if (!encoded_.empty()) std::vector<uint8_t>().swap(pixels_);
}

void Texture2D::OwnPixels() {
    if (encoded_.empty()) return;
    // Decoding comes before the file is dropped, because released pixels can be rebuilt only from
    // it.
    Pixels();
    std::vector<uint8_t>().swap(encoded_);
}

RenderTexture::RenderTexture(int width, int height, int depthBits, bool randomWrite) : depthBits_(depthBits) {
    SetSize(width, height);
    // The size must be set first, since the buffer is allocated from it.
    if (randomWrite) EnableRandomWrite();
}

void RenderTexture::SetSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // Resizing clears an existing buffer to zero but does not create one.
    if (!pixels_.empty()) pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    Touch();
}

void RenderTexture::EnableRandomWrite() {
    // Calling this again keeps the present contents.
    if (!pixels_.empty()) return;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
    Touch();
}

void RenderTexture::Fill(const Color& c) {
    // Creates the buffer if there is none; otherwise the loop below would have nothing to fill.
    EnableRandomWrite();
    const uint8_t rgba[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy_n(rgba, 4, &pixels_[i]);
    Touch();
}

}  // namespace wob
