/*
 * Paints small pictures on the CPU side, binds them to the grass kernels, dispatches the number of
 * groups the caller asks for and copies the results back into plain vectors. Buffers are made anew
 * for each run, so counts and sums do not carry over from one run to the next. The caller picks
 * the group counts, which lets a test run too few groups on purpose and see which pixels are
 * missed.
 */
#pragma once
// Runs of the garden's two kernels on whatever compute device is installed, for the CPU tests
// and the GPU agreement test.
#include <memory>
#include <vector>

#include "engine/render/Compute.h"
#include "engine/render/Texture.h"
#include "garden/GrassKernels.h"
#include "garden/PercentageChecker.h"
#include "garden/PixelChange.h"

namespace wob {

// A random-write texture whose red channel is `red(x, y)`.
template <class F>
std::shared_ptr<RenderTexture> Picture(int w, int h, F red) {
    auto t = std::make_shared<RenderTexture>(w, h, 0, true);
    uint8_t* p = t->MutablePixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = p + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            px[0] = static_cast<uint8_t>(red(x, y));
            px[1] = static_cast<uint8_t>(x);
            px[2] = static_cast<uint8_t>(y);
            px[3] = 255;
        }
    // The pixels were written straight through the pointer, so the texture has to be told that
    // they changed.
    t->MarkChanged();
    return t;
}

// Runs the change kernel over `now` against `before` with the given group counts.
inline std::vector<PixelChange> FindChanges(const std::shared_ptr<RenderTexture>& now, const std::shared_ptr<RenderTexture>& before,
                                            int groupsX, int groupsY, std::shared_ptr<Texture> grass = nullptr) {
    auto cs = GrassKernels::Changes();
    // The stand-by grass has green = x and blue = y, so a reported colour tells which grass pixel
    // was read.
    if (!grass) grass = Picture(now->Width(), now->Height(), [](int, int) { return 0; });
    // Room for a change at each pixel; 24 bytes are the six floats of one PixelChange: x, y,
    // change, r, g, b.
    auto results = std::make_shared<ComputeBuffer>(now->Width() * now->Height(), 24);
    auto count = std::make_shared<ComputeBuffer>(1, 4);
    cs->SetTexture(0, "GrassTXT", grass);
    cs->SetTexture(0, "InputTXT", now);
    cs->SetTexture(0, "LastInputTXT", before);
    cs->SetBuffer(0, "results", results);
    cs->SetBuffer(0, "resultCount", count);
    cs->SetFloat("width", static_cast<float>(now->Width()));
    cs->SetFloat("txtW", static_cast<float>(grass->Width()));
    cs->SetFloat("txtH", static_cast<float>(grass->Height()));
    cs->Dispatch(0, groupsX, groupsY, 1);
    uint32_t n = 0;
    count->GetBytes(&n, 0, 4);
    std::vector<PixelChange> out(n);
    if (n) results->GetData(out.data(), 0, static_cast<int>(n));
    return out;
}

// The coverage kernel's per-group sums.
inline std::vector<float> CoverageSums(const std::shared_ptr<RenderTexture>& t, int groupsX, int groupsY) {
    auto cs = GrassKernels::Coverage();
    const int kernel = cs->FindKernel("CSMain");
    auto sums = std::make_shared<ComputeBuffer>(groupsX * groupsY, 4);
    cs->SetTexture(kernel, "Input", t);
    cs->SetBuffer(kernel, "diffSum", sums);
    cs->SetFloat("resolution", static_cast<float>(t->Width()));
    cs->Dispatch(kernel, groupsX, groupsY, 1);
    std::vector<float> r(static_cast<size_t>(groupsX * groupsY));
    sums->GetData(r);
    return r;
}

// The pixel count is widened before the multiplication, so a large texture does not overflow an
// int.
inline float Coverage(const std::shared_ptr<RenderTexture>& t, int groupsX, int groupsY) {
    return PercentageChecker::Coverage(CoverageSums(t, groupsX, groupsY), static_cast<long long>(t->Width()) * t->Height());
}

}  // namespace wob
