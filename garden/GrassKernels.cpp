/*
 * Finds changed pixels and sums cut amounts, each as a CPU function over raw pixel bytes and as
 * GLSL source for the GPU. A static initializer registers both forms under a shader name, and the
 * accessors at the end create shaders by those names. Inputs are looked up by name, so names,
 * bounds checks, threshold and record layout have to stay the same in both forms.
 */
#include "garden/GrassKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/render/Compute.h"
#include "garden/PixelChange.h"

namespace wob {

namespace {

constexpr int G = GrassKernels::GROUP_SIZE;

// The pixels a dispatch of `groupsX` × `groupsY` groups covers, within the texture.
int Span(int groups, int limit) { return std::clamp(groups * G, 0, std::max(0, limit)); }

// A missing input ends the kernel without touching the counter, so a caller that zeroed it reads
// no changes. The two input textures must have equal sizes because one stride addresses both.
void FindChangesCpu(const ComputeArgs& a, int groupsX, int groupsY, int) {
    const Texture* grass = a.GetTexture("GrassTXT");
    const Texture* now = a.GetTexture("InputTXT");
    const Texture* last = a.GetTexture("LastInputTXT");
    ComputeBuffer* results = a.GetBuffer("results");
    ComputeBuffer* counter = a.GetBuffer("resultCount");
    if (!grass || !now || !last || !results || !counter || !grass->CpuPixels() || !now->CpuPixels() ||
        !last->CpuPixels() || last->Width() != now->Width() || last->Height() != now->Height())
        return;
    const int width = static_cast<int>(a.GetFloat("width"));
    const int txtW = std::max(1, static_cast<int>(a.GetFloat("txtW")));
    const int txtH = std::max(1, static_cast<int>(a.GetFloat("txtH")));
    if (width <= 0) return;
    // Groups are whole, so they can reach past the image: 13 groups make 104 pixels, cut back to
    // 100 for a texture 100 wide.
    const int w = Span(groupsX, std::min(width, now->Width())), h = Span(groupsY, now->Height());
    const int gw = std::min(txtW, grass->Width()), gh = std::min(txtH, grass->Height());
    const uint8_t* in = now->CpuPixels();
    const uint8_t* before = last->CpuPixels();
    const uint8_t* colours = grass->CpuPixels();
    const size_t stride = static_cast<size_t>(now->Width());
    auto* count = reinterpret_cast<uint32_t*>(counter->CpuData());
    auto* out = reinterpret_cast<PixelChange*>(results->CpuData());
    const uint32_t capacity = static_cast<uint32_t>(results->count());
    // A red step of 26 or more out of 255 is the first above the threshold; the float test
    // below is the one the GPU makes, so both agree on every pixel.
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = in + static_cast<size_t>(y) * stride * 4;
        const uint8_t* rowBefore = before + static_cast<size_t>(y) * stride * 4;
        for (int x = 0; x < w; ++x) {
            const int diff = static_cast<int>(row[x * 4]) - static_cast<int>(rowBefore[x * 4]);
            if (diff == 0) continue;
            const float change = static_cast<float>(row[x * 4]) / 255.0f - static_cast<float>(rowBefore[x * 4]) / 255.0f;
            if (std::fabs(change) <= GrassKernels::CHANGE_THRESHOLD) continue;
            // The count goes on rising when the buffer is full, so it tells how many pixels
            // changed, not how many records were written; readers must clamp it.
            const uint32_t i = (*count)++;
            if (i >= capacity) continue;
            // Scales the pixel to the grass texture: with width 256 and txtW 128, x 255 gives 127.
            // The minimum guards against a txtW larger than the real texture.
            const int gx = std::min(gw - 1, x * txtW / width);
            const int gy = std::min(gh - 1, y * txtH / now->Height());
            const uint8_t* c = colours + (static_cast<size_t>(gy) * static_cast<size_t>(grass->Width()) + static_cast<size_t>(gx)) * 4;
            // The sign of the change is kept: positive means more was cut since the last copy.
            out[i] = {static_cast<float>(x), static_cast<float>(y), change, c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f};
        }
    }
}

void CoverageCpu(const ComputeArgs& a, int groupsX, int groupsY, int) {
    const Texture* input = a.GetTexture("Input");
    ComputeBuffer* sums = a.GetBuffer("diffSum");
    if (!input || !sums || !input->CpuPixels()) return;
    const int resolution = static_cast<int>(a.GetFloat("resolution"));
    const int w = std::min(resolution, input->Width()), h = input->Height();
    const uint8_t* in = input->CpuPixels();
    const size_t stride = static_cast<size_t>(input->Width());
    auto* out = reinterpret_cast<float*>(sums->CpuData());
    const int capacity = sums->count();
    for (int gy = 0; gy < groupsY; ++gy)
        for (int gx = 0; gx < groupsX; ++gx) {
            // Groups are numbered row by row, the same as in the GPU form. Indices only rise, so
            // the first one past the buffer ends the work.
            const int index = gy * groupsX + gx;
            if (index >= capacity) return;
            unsigned total = 0;
            for (int y = gy * G; y < std::min(h, gy * G + G); ++y) {
                const uint8_t* row = in + static_cast<size_t>(y) * stride * 4;
                for (int x = gx * G; x < std::min(w, gx * G + G); ++x) total += row[x * 4];
            }
            // Bytes are added as integers and scaled once: a fully cut group gives 64, and one
            // with only 4 of its columns inside the image gives at most 32.
            out[index] = static_cast<float>(total) / 255.0f;
        }
}

// The record has six floats in the order the CPU form fills them. atomicAdd gives each changed
// pixel its own slot, but the order of records depends on how the invocations run.
const char* kFindChanges = R"(
layout(local_size_x = 8, local_size_y = 8) in;
struct PixelChange { float x; float y; float change; float r; float g; float b; };
layout(std430) buffer results { PixelChange records[]; };
layout(std430) buffer resultCount { uint count; };
uniform sampler2D GrassTXT;
uniform sampler2D InputTXT;
uniform sampler2D LastInputTXT;
uniform float width;
uniform float txtW;
uniform float txtH;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = textureSize(InputTXT, 0);
    int w = int(width);
    if (p.x >= w || p.x >= size.x || p.y >= size.y) return;
    float change = texelFetch(InputTXT, p, 0).r - texelFetch(LastInputTXT, p, 0).r;
    if (abs(change) <= 0.1) return;
    ivec2 grassSize = min(ivec2(int(txtW), int(txtH)), textureSize(GrassTXT, 0));
    ivec2 g = min(ivec2(p.x * int(txtW) / w, p.y * int(txtH) / size.y), grassSize - 1);
    vec3 c = texelFetch(GrassTXT, g, 0).rgb;
    uint i = atomicAdd(count, 1u);
    if (i >= uint(records.length())) return;
    records[i] = PixelChange(float(p.x), float(p.y), change, c.r, c.g, c.b);
}
)";

// The 64 invocations of a group add up in halves: with s at 32, slot i takes in slot i + 32, then
// s is 16, and so on down to 1, until slot 0 holds the total. Each barrier makes the sums of one
// pass visible before the next reads them; pixels outside the image count as 0.
const char* kCoverage = R"(
layout(local_size_x = 8, local_size_y = 8) in;
layout(std430) buffer diffSum { float sums[]; };
uniform sampler2D Input;
uniform float resolution;
shared float partial[64];
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = textureSize(Input, 0);
    bool inside = p.x < int(resolution) && p.x < size.x && p.y < size.y;
    uint i = gl_LocalInvocationIndex;
    partial[i] = inside ? texelFetch(Input, p, 0).r : 0.0;
    barrier();
    for (uint s = 32u; s > 0u; s >>= 1u) {
        if (i < s) partial[i] += partial[i + s];
        barrier();
    }
    uint index = gl_WorkGroupID.y * gl_NumWorkGroups.x + gl_WorkGroupID.x;
    if (i == 0u && index < uint(sums.length())) sums[index] = partial[0];
}
)";

// Exists for the side effect of its initializer; the names must match those the accessors below
// pass to Create.
[[maybe_unused]] const bool registered = [] {
    ComputeShader::Register("GrassChanges", [] {
        return std::vector<ComputeKernel>{{"FindChanges", G, G, 1, FindChangesCpu, kFindChanges}};
    });
    ComputeShader::Register("GrassCoverage", [] {
        return std::vector<ComputeKernel>{{"CSMain", G, G, 1, CoverageCpu, kCoverage}};
    });
    return true;
}();

}  // namespace

std::shared_ptr<ComputeShader> GrassKernels::Changes() { return ComputeShader::Create("GrassChanges"); }
std::shared_ptr<ComputeShader> GrassKernels::Coverage() { return ComputeShader::Create("GrassCoverage"); }

}  // namespace wob
