// The compute model on the CPU reference: shaders by name, kernels and bindings, buffers, and
// the CPU copies of textures that kernels and painting work on.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/render/Compute.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture.h"

namespace wob {
namespace {

// Doubles "values" in place for every thread of the dispatch that falls inside the buffer,
// times the shader's "factor" (1 when unset); its group size is 4.
const bool doublerRegistered = ComputeShader::Register("TestDoubler", [] {
    ComputeKernel k;
    k.name = "Double";
    k.threadsX = 4;
    k.threadsY = k.threadsZ = 1;
    k.cpu = [](const ComputeArgs& a, int groupsX, int, int) {
        ComputeBuffer* b = a.GetBuffer("values");
        if (!b) return;
        auto* v = reinterpret_cast<float*>(b->CpuData());
        for (int i = 0; i < std::min(groupsX * 4, b->count()); ++i) v[i] *= 2.0f * a.GetFloat("factor", 1.0f);
    };
    return std::vector<ComputeKernel>{k};
});

TEST(Compute, ShadersByNameRunTheirKernelsOnTheCpuReference) {
    ASSERT_TRUE(doublerRegistered);
    Engine engine;
    EXPECT_FALSE(Compute::OnGpu()) << "nothing installed: the CPU reference";
    auto shader = std::dynamic_pointer_cast<ComputeShader>(AssetHooks::Get().Load("compute:TestDoubler", typeid(ComputeShader)));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->resourcePath, "compute:TestDoubler");
    const int kernel = shader->FindKernel("Double");
    ASSERT_EQ(kernel, 0);

    auto values = std::make_shared<ComputeBuffer>(6, 4);
    values->SetData(std::vector<float>{1, 2, 3, 4, 5, 6});
    shader->SetBuffer(kernel, "values", values);
    shader->Dispatch(kernel, ComputeShader::GroupsFor(6, 4), 1, 1);  // two groups cover all six
    std::vector<float> out(6);
    values->GetData(out);
    EXPECT_EQ(out, (std::vector<float>{2, 4, 6, 8, 10, 12}));
    shader->SetFloat("factor", 2.0f);
    shader->Dispatch(kernel, 1, 1, 1);  // one group of four: the last two stay
    values->GetData(out);
    EXPECT_EQ(out, (std::vector<float>{8, 16, 24, 32, 10, 12}));

    // Each use of a name gets bindings of its own.
    auto other = ComputeShader::Create("TestDoubler");
    EXPECT_EQ(other->Args(0).buffers.size(), 0u);

    Log::Clear();
    EXPECT_EQ(shader->FindKernel("Triple"), -1);
    EXPECT_TRUE(Log::Contains("has no kernel 'Triple'"));
    EXPECT_EQ(ComputeShader::Create("NoSuchShader"), nullptr);
    EXPECT_TRUE(Log::Contains("Not found compute shader 'NoSuchShader'"));
    shader->Dispatch(3, 1, 1, 1);  // logged, nothing runs
    EXPECT_TRUE(Log::Contains("has no kernel 3"));
    EXPECT_FALSE(AssetHooks::Get().Load("compute:TestDoubler", typeid(Texture)));

    EXPECT_EQ(ComputeShader::GroupsFor(0, 8), 0);
    EXPECT_EQ(ComputeShader::GroupsFor(8, 8), 1);
    EXPECT_EQ(ComputeShader::GroupsFor(9, 8), 2);
}

TEST(Compute, BlitCopiesCpuPicturesAndScalesByNearestPixel) {
    Texture2D source(2, 2);
    source.SetPixel(0, 0, Color(1, 0, 0, 1));
    source.SetPixel(1, 0, Color(0, 1, 0, 1));
    source.SetPixel(0, 1, Color(0, 0, 1, 1));
    source.SetPixel(1, 1, Color(1, 1, 1, 1));
    RenderTexture target(4, 4, 0);
    EXPECT_FALSE(target.RandomWrite());
    const unsigned before = target.Version();
    ASSERT_TRUE(Graphics::Blit(source, target));
    EXPECT_TRUE(target.RandomWrite());
    EXPECT_NE(target.Version(), before) << "the window's copy must follow";
    auto red = [&](int x, int y) { return target.CpuPixels()[(y * 4 + x) * 4]; };
    auto green = [&](int x, int y) { return target.CpuPixels()[(y * 4 + x) * 4 + 1]; };
    EXPECT_EQ(red(0, 0), 255);
    EXPECT_EQ(red(1, 1), 255);
    EXPECT_EQ(green(2, 0), 255);
    EXPECT_EQ(green(3, 1), 255);
    EXPECT_EQ(red(2, 0), 0);

    // A camera's texture has no CPU picture: the copy is cleared and says so.
    RenderTexture cameraOnly(4, 4);
    RenderTexture copy(4, 4, 0, true);
    copy.Fill(Color::white);
    EXPECT_FALSE(Graphics::Blit(cameraOnly, copy));
    EXPECT_EQ(copy.CpuPixels()[0], 0);
}

}  // namespace
}  // namespace wob
