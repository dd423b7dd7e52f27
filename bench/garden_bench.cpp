// The garden's frame of painting at 256² and 1024², on the CPU reference and, in a window, on
// the GPU (OpenGL compute): one brush step painted, then the patch (copy, change kernel, read
// back the changed pixels, clippings) and the coverage check (copy, coverage kernel, read back
// one sum per 8×8 group). Also the parts alone, and the whole-texture readback the design
// avoids (24 bytes per pixel). Run under Xvfb for the GPU figures:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/garden_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/render/Compute.h"
#include "engine/render/Graphics.h"
#include "engine/render/Ink.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "garden/GrassKernels.h"
#include "garden/GrassLawn.h"
#include "garden/GrassPatchActivator.h"
#include "garden/PercentageChecker.h"
#include "garden/PixelChange.h"

using namespace wob;

namespace {

Engine* gEngine = nullptr;
ComputeDevice* gGpu = nullptr;

bool UseDevice(benchmark::State& state, bool gpu) {
    Compute& compute = gEngine->Service<Compute>();
    if (gpu && !gGpu) {
        state.SkipWithError("no GPU compute here (run in a window under xvfb-run)");
        return false;
    }
    compute.SetDevice(gpu ? gGpu : nullptr);
    return true;
}

// A 10 × 10 patch whose removed-grass texture is size × size, with a brush inside it.
struct Garden {
    GameObject* root = nullptr;
    GrassPatchActivator* patch = nullptr;
    PercentageChecker* checker = nullptr;
    std::shared_ptr<RenderTexture> cut;
    InkBrush brush;
    float along = 0.0f;
    int row = 0;

    explicit Garden(int size) {
        root = GameObject::Create("Patch");
        root->SetActive(false);
        auto material = std::make_shared<Material>();
        cut = std::make_shared<RenderTexture>(size, size, 0, true);
        cut->Fill(Color::black);
        material->SetTexture("_NoGrassTex", cut);
        material->SetTexture("_GrassTex", GrassLawn::GrowColours(128, 1, Color(0.1f, 0.4f, 0.1f, 1),
                                                                 Color(0.5f, 0.8f, 0.3f, 1), Color::white, 0.01f));
        auto* renderer = root->AddComponent<MeshRenderer>();
        renderer->materials = {material};
        GameObject* effect = GameObject::Create("Clippings", &root->transform());
        auto* clippings = effect->AddComponent<ParticleSystem>();
        clippings->playOnAwake = false;
        clippings->burstCount = 6;  // as the gardens have it
        effect->SetActive(false);
        GameObject* a = GameObject::Create("UV00", &root->transform());
        a->transform().SetLocalPosition(Vector3(-5, 0, -5));
        GameObject* b = GameObject::Create("UV11", &root->transform());
        b->transform().SetLocalPosition(Vector3(5, 0, 5));
        patch = root->AddComponent<GrassPatchActivator>();
        patch->computeShader = GrassKernels::Changes();
        patch->grassParticle = Ref<GameObject>(effect);
        patch->uv00 = Ref<Transform>(&a->transform());
        patch->uv11 = Ref<Transform>(&b->transform());
        patch->_mr = Ref<MeshRenderer>(renderer);
        patch->_hasBeeIn = true;
        checker = root->AddComponent<PercentageChecker>();
        checker->_cs = GrassKernels::Coverage();
        checker->_meshRenderer = Ref<Renderer>(renderer);
        root->SetActive(true);
        brush.scale = 0.6f;
        brush.color = Color(1, 0, 0, 1);
        brush.hardness = 0.85f;
        gEngine->RunFrames(2);  // Start, and the patch's first reference copy
    }
    ~Garden() {
        Object::Destroy(root);
        gEngine->RunFrames(1);
    }
    // One brush step of 0.25 units along rows over the lawn, as the autopilot moves.
    void Paint() {
        along += 0.025f;
        if (along > 1.0f) {
            along = 0.0f;
            row = (row + 1) % 12;
            cut->Fill(Color::black);  // a fresh lawn once the rows are done
        }
        InkPainter::PaintUv(brush, *cut, Vector2(along, (static_cast<float>(row) + 0.5f) / 12.0f), 0.06f);
    }
};

// Paint, then one engine frame: the patch and the checker as the garden runs them.
void PaintingFrame(benchmark::State& state) {
    if (!UseDevice(state, state.range(1) != 0)) return;
    Garden garden(static_cast<int>(state.range(0)));
    long long changed = 0;
    for (auto _ : state) {
        garden.Paint();
        gEngine->Frame(1.0f / 60.0f);
        changed += static_cast<long long>(garden.patch->results.size());
    }
    state.counters["changedPixelsPerFrame"] = static_cast<double>(changed) / static_cast<double>(state.iterations());
    state.counters["coverage"] = garden.checker->percentage;
    state.SetLabel(Compute::Device().Name());
}

// The change kernel and its readback alone (two fresh copies, as the patch makes them).
void ChangeKernel(benchmark::State& state) {
    if (!UseDevice(state, state.range(1) != 0)) return;
    const int size = static_cast<int>(state.range(0));
    auto before = std::make_shared<RenderTexture>(size, size, 0, true);
    before->Fill(Color::black);
    auto now = std::make_shared<RenderTexture>(size, size, 0, true);
    Graphics::Blit(*before, *now);
    InkBrush brush;
    brush.color = Color(1, 0, 0, 1);
    InkPainter::PaintUv(brush, *now, Vector2(0.5f, 0.5f), 0.06f);
    auto grass = std::make_shared<RenderTexture>(128, 128, 0, true);
    auto cs = GrassKernels::Changes();
    auto results = std::make_shared<ComputeBuffer>(size * size, 24);
    auto count = std::make_shared<ComputeBuffer>(1, 4);
    cs->SetTexture(0, "GrassTXT", grass);
    cs->SetBuffer(0, "results", results);
    cs->SetBuffer(0, "resultCount", count);
    cs->SetFloat("width", static_cast<float>(size));
    cs->SetFloat("txtW", 128.0f);
    cs->SetFloat("txtH", 128.0f);
    std::vector<PixelChange> read;
    for (auto _ : state) {
        auto a = std::make_shared<RenderTexture>(size, size, 0, true);
        auto b = std::make_shared<RenderTexture>(size, size, 0, true);
        Graphics::Blit(*now, *a);
        Graphics::Blit(*before, *b);
        const uint32_t zero = 0;
        count->SetBytes(&zero, 4);
        cs->SetTexture(0, "InputTXT", a);
        cs->SetTexture(0, "LastInputTXT", b);
        cs->Dispatch(0, ComputeShader::GroupsFor(size, 8), ComputeShader::GroupsFor(size, 8), 1);
        uint32_t n = 0;
        count->GetBytes(&n, 0, 4);
        read.resize(n);
        if (n) results->GetData(read.data(), 0, static_cast<int>(n));
        benchmark::DoNotOptimize(read.data());
    }
    state.counters["changedPixels"] = static_cast<double>(read.size());
    state.SetLabel(Compute::Device().Name());
}

// The coverage kernel and its readback alone.
void CoverageKernel(benchmark::State& state) {
    if (!UseDevice(state, state.range(1) != 0)) return;
    const int size = static_cast<int>(state.range(0));
    auto source = std::make_shared<RenderTexture>(size, size, 0, true);
    source->Fill(Color(0.5f, 0, 0, 1));
    auto cs = GrassKernels::Coverage();
    const int kernel = cs->FindKernel("CSMain");
    const int groups = ComputeShader::GroupsFor(size, 8);
    auto sums = std::make_shared<ComputeBuffer>(groups * groups, 4);
    std::vector<float> read(static_cast<size_t>(groups * groups));
    cs->SetBuffer(kernel, "diffSum", sums);
    cs->SetFloat("resolution", static_cast<float>(size));
    float share = 0.0f;
    for (auto _ : state) {
        auto copy = std::make_shared<RenderTexture>(size, size, 0, true);
        Graphics::Blit(*source, *copy);
        cs->SetTexture(kernel, "Input", copy);
        cs->Dispatch(kernel, groups, groups, 1);
        sums->GetData(read);
        share = PercentageChecker::Coverage(read, static_cast<long long>(size) * size);
        benchmark::DoNotOptimize(share);
    }
    state.counters["coverage"] = share;
    state.SetLabel(Compute::Device().Name());
}

// For comparison: reading back one 24-byte record per pixel every frame.
void WholeRecordReadback(benchmark::State& state) {
    if (!UseDevice(state, state.range(1) != 0)) return;
    const int size = static_cast<int>(state.range(0));
    auto records = std::make_shared<ComputeBuffer>(size * size, 24);
    std::vector<PixelChange> read(static_cast<size_t>(size) * static_cast<size_t>(size));
    auto cs = GrassKernels::Coverage();  // any kernel that writes the buffer on the device
    const int kernel = cs->FindKernel("CSMain");
    auto source = std::make_shared<RenderTexture>(8, 8, 0, true);
    cs->SetTexture(kernel, "Input", source);
    cs->SetBuffer(kernel, "diffSum", records);
    cs->SetFloat("resolution", 8.0f);
    for (auto _ : state) {
        cs->Dispatch(kernel, 1, 1, 1);
        records->GetData(read);
        benchmark::DoNotOptimize(read.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size * size * 24);
    state.SetLabel(Compute::Device().Name());
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int gpu : {0, 1})
        for (int size : {256, 1024}) b->Args({size, gpu});
    b->ArgNames({"size", "gpu"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(PaintingFrame)->Apply(Sizes);
BENCHMARK(ChangeKernel)->Apply(Sizes);
BENCHMARK(CoverageKernel)->Apply(Sizes);
BENCHMARK(WholeRecordReadback)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    Log::SetPrintLevel(LogLevel::Error);
    Engine engine;
    engine.targetFrameRate = 0;
    gEngine = &engine;
    std::unique_ptr<SdlBackend> window;
    if (SdlBackend::DisplayAvailable()) {
        window = std::make_unique<SdlBackend>();
        BackendOptions options;
        options.width = 64;
        options.height = 64;
        options.title = "Wobbleway garden benchmark";
        options.compute = ComputeChoice::Gpu;
        if (window->Open(engine, options)) {
            if (Compute* c = engine.FindService<Compute>()) gGpu = c->InstalledDevice();
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    engine.Service<Compute>().SetDevice(gGpu);
    return 0;
}
