#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Color.h"
#include "engine/render/AssetSerial.h"

namespace wob {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

// Something a material can sample: a picture made or loaded on the CPU, or the image a camera
// renders into. The window backend keeps the GPU copy and refreshes it when `Version()` moves.
class Texture : public Asset {
public:
    ~Texture() override = default;
    int Width() const { return width_; }
    int Height() const { return height_; }
    unsigned Version() const { return version_; }
    uint64_t Id() const { return serial_.Value(); }
    // RGBA bytes, bottom row first, when the picture has a CPU copy (what compute kernels on the
    // CPU and the ink painter read); null for a texture only a camera draws into.
    virtual const uint8_t* CpuPixels() const { return nullptr; }

    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Clamp;

protected:
    void Touch() { ++version_; }
    int width_ = 0;
    int height_ = 0;

private:
    unsigned version_ = 1;
    AssetSerial serial_;
};

// An RGBA picture with 8 bits per channel, row 0 at the bottom (as texture coordinates run).
// A picture from a file keeps the file's bytes (a fraction of the pixels' size): it is decoded
// once as it loads, to check it, and then whenever its pixels are read (the window's upload,
// after which they go again: `ReleasePixels`). Drawing into the picture makes its pixels its
// own. Main thread only.
class Texture2D final : public Texture {
public:
    Texture2D() = default;
    // Sizes below 1 are raised to 1; new pixels are transparent black.
    Texture2D(int width, int height);

    void Resize(int width, int height);
    Color GetPixel(int x, int y) const;                  // outside the picture: clamped to the edge
    void SetPixel(int x, int y, const Color& color);     // outside the picture: ignored
    void Fill(const Color& color);
    // Top-to-bottom rows of RGBA bytes, as image files store them; false (logged with `source`)
    // when the byte count does not match.
    bool SetPixelsTopDown(int width, int height, const std::vector<uint8_t>& rgba, const std::string& source);
    // Decodes a PNG from memory. The header is checked before anything is decoded: not a PNG,
    // or sides of 0 or above MAX_PICTURE_SIDE, is refused. False when the bytes are no picture:
    // the reason goes to `error` when given, else to the log with `source`.
    bool LoadImage(std::vector<uint8_t> fileBytes, const std::string& source, std::string* error = nullptr);
    // Pictures of ours are at most a few hundred pixels a side; this keeps a damaged or hostile
    // header from asking for gigabytes.
    static constexpr uint32_t MAX_PICTURE_SIDE = 4096;
    // Marks the pixels as changed so the GPU copy is refreshed before the next draw.
    void Apply() { Touch(); }

    const std::vector<uint8_t>& Pixels() const;  // bottom row first
    const uint8_t* CpuPixels() const override { return Pixels().empty() ? nullptr : Pixels().data(); }
    // Whether there are pixels, decoded or not (decodes nothing).
    bool HasPixels() const { return !pixels_.empty() || !encoded_.empty(); }
    // Lets the decoded pixels go when the picture's file can give them again; otherwise nothing.
    void ReleasePixels() const;

private:
    // Before a change: the pixels decoded, and the file's bytes let go (they no longer match).
    void OwnPixels();

    mutable std::vector<uint8_t> pixels_;
    mutable std::vector<uint8_t> encoded_;  // the file the pixels come from, while they match it
};

// A picture a camera draws into (`Camera::targetTexture`), usable by materials afterwards.
// For a camera it is only a size on the CPU; headless nothing is drawn into it. With
// `enableRandomWrite` it also keeps RGBA bytes on the CPU, the picture that painting, copies
// (`Graphics::Blit`) and compute kernels work on; the window uploads them when they change.
class RenderTexture final : public Texture {
public:
    RenderTexture() = default;
    // Sizes below 1 are raised to 1.
    RenderTexture(int width, int height, int depthBits = 24, bool randomWrite = false);

    int Depth() const { return depthBits_; }
    void SetSize(int width, int height);
    bool RandomWrite() const { return !pixels_.empty(); }
    // Gives the texture its CPU picture (transparent black), kept through `SetSize`.
    void EnableRandomWrite();
    const uint8_t* CpuPixels() const override { return pixels_.empty() ? nullptr : pixels_.data(); }
    // For writing; null without random write. Call `MarkChanged` after writing.
    uint8_t* MutablePixels() { return pixels_.empty() ? nullptr : pixels_.data(); }
    void MarkChanged() { Touch(); }
    void Fill(const Color& color);
    // Frames a camera drew into it (headless too), so a test can tell it was used.
    int RenderedFrames() const { return renderedFrames_; }
    void MarkRendered() { ++renderedFrames_; }

private:
    int depthBits_ = 24;
    int renderedFrames_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace wob
