#pragma once
#include <memory>

namespace wob {

class ComputeShader;

// The garden's two compute shaders, named in content "compute:GrassChanges" and
// "compute:GrassCoverage". Both run in groups of 8 × 8 pixels, check their bounds, and read
// the cut amount from the red channel of the removed-grass texture (0 grass, 1 cut).
//
// GrassChanges, kernel 0 "FindChanges": textures "GrassTXT" (grass colours), "InputTXT" (the
// removed-grass texture now), "LastInputTXT" (a frame ago); floats "width" (of InputTXT), "txtW",
// "txtH" (of GrassTXT). Every pixel whose cut amount moved by more than CHANGE_THRESHOLD is
// appended to "results" (PixelChange records, up to the buffer's count) and counted in
// "resultCount" (one 32-bit unsigned integer the caller zeroes first), so the processor reads
// back only the pixels that changed.
//
// GrassCoverage, kernel "CSMain": texture "Input", float "resolution" (its width); "diffSum"
// gets one float per group: the sum of the cut amounts of its pixels.
namespace GrassKernels {

constexpr float CHANGE_THRESHOLD = 0.1f;
constexpr int GROUP_SIZE = 8;

std::shared_ptr<ComputeShader> Changes();
std::shared_ptr<ComputeShader> Coverage();

}  // namespace GrassKernels
}  // namespace wob
