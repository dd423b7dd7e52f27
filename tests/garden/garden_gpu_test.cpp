// The garden's kernels on the GPU (OpenGL compute in a window, Mesa's llvmpipe under Xvfb)
// give what the CPU reference gives, on the same pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

#include "engine/backend/sdl/GlCompute.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/device/Screen.h"
#include "engine/math/Random.h"
#include "KernelRuns.h"

namespace wob {
namespace {

class GpuKernels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SdlBackend::DisplayAvailable()) GTEST_SKIP() << "no display (run the tests under xvfb-run)";
        engine = std::make_unique<Engine>();
        backend = std::make_unique<SdlBackend>();
        BackendOptions options;
        options.width = 64;
        options.height = 64;
        options.title = "Wobbleway compute test";
        options.compute = ComputeChoice::Gpu;  // llvmpipe too, which the game leaves to the CPU
        ASSERT_TRUE(backend->Open(*engine, options));
        compute = engine->FindService<Compute>();
        if (!GlComputeDevice::Available()) GTEST_SKIP() << "this OpenGL has no compute shaders";
        ASSERT_TRUE(compute && compute->InstalledDevice()) << "the window has compute shaders but no GPU device";
        gpu = compute->InstalledDevice();
    }
    void TearDown() override {
        backend.reset();
        engine.reset();
        Screen::SetSize(540, 960);
    }
    // Runs `f` once on the GPU and once on the CPU reference.
    template <class F>
    auto Both(F f) {
        compute->SetDevice(gpu);
        auto onGpu = f();
        compute->SetDevice(nullptr);
        auto onCpu = f();
        compute->SetDevice(gpu);
        return std::pair{onGpu, onCpu};
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlBackend> backend;
    Compute* compute = nullptr;
    ComputeDevice* gpu = nullptr;
};

TEST_F(GpuKernels, ChangesAndCoverageAgreeWithTheCpu) {
    RandomGenerator random(7);
    // Plain names rather than a structured binding: clang 14 cannot capture those in lambdas.
    for (const auto& size : {std::pair{37, 29}, std::pair{256, 256}}) {
        const int w = size.first, h = size.second;
        // Steps on both sides of the threshold (25 and 26 out of 255), cuts and regrowth, and
        // grass colours from a picture of another size than the cut texture.
        auto before = Picture(w, h, [&](int, int) { return random.Range(0, 200); });
        const int steps[] = {0, 0, 25, 26, -25, -26, 55, -55, 255};
        auto now = Picture(w, h, [&](int x, int y) {
            const uint8_t old = before->CpuPixels()[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            return std::clamp(old + steps[random.Range(0, 9)], 0, 255);
        });
        auto grass = std::make_shared<Texture2D>(50, 40);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 50; ++x) grass->SetPixel(x, y, Color(random.Value(), random.Value(), random.Value(), 1));
        const int gx = ComputeShader::GroupsFor(w, 8), gy = ComputeShader::GroupsFor(h, 8);

        auto [gpuChanges, cpuChanges] = Both([&] { return FindChanges(now, before, gx, gy, grass); });
        // The GPU appends in whatever order its threads finish.
        auto order = [](const PixelChange& a, const PixelChange& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); };
        std::sort(gpuChanges.begin(), gpuChanges.end(), order);
        std::sort(cpuChanges.begin(), cpuChanges.end(), order);
        ASSERT_GT(cpuChanges.size(), 0u);
        ASSERT_EQ(gpuChanges.size(), cpuChanges.size()) << w << "x" << h;
        for (size_t i = 0; i < cpuChanges.size(); ++i) {
            const PixelChange &g = gpuChanges[i], &c = cpuChanges[i];
            ASSERT_EQ(g.x, c.x);
            ASSERT_EQ(g.y, c.y);
            EXPECT_NEAR(g.change, c.change, 1e-6f);
            EXPECT_NEAR(g.r, c.r, 1e-6f);
            EXPECT_NEAR(g.g, c.g, 1e-6f);
            EXPECT_NEAR(g.b, c.b, 1e-6f);
        }

        auto [gpuSums, cpuSums] = Both([&] { return CoverageSums(now, gx, gy); });
        ASSERT_EQ(gpuSums.size(), cpuSums.size());
        for (size_t i = 0; i < cpuSums.size(); ++i) EXPECT_NEAR(gpuSums[i], cpuSums[i], 1e-4f) << "group " << i;
        EXPECT_NEAR(PercentageChecker::Coverage(gpuSums, static_cast<long long>(w) * h),
                    PercentageChecker::Coverage(cpuSums, static_cast<long long>(w) * h), 1e-6f);
    }
}

}  // namespace
}  // namespace wob
