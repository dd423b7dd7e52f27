/*
 * Turns freshly cut grass into bursts of clippings. Start prepares a pool of effects and the
 * compute buffers; the trigger callbacks switch painting and watching on while a painter is
 * inside. Each Update then copies the cut texture, lets the compute shader compare it with the
 * previous copy and reads back the changed pixels, which SpawnChanges places in the world through
 * the pool. _isSetUp guards the resources, _hasCopy the baseline to compare with.
 */
#include "garden/GrassPatchActivator.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/Compute.h"
#include "engine/render/Graphics.h"
#include "engine/render/Ink.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "garden/GrassKernels.h"
#include "garden/PositionPainter.h"

namespace wob {

WOB_REGISTER(GrassPatchActivator);

void GrassPatchActivator::Serialize(Archive& ar) {
    ar.Field("computeShader", computeShader);
    ar.Field("grassParticle", grassParticle);
    ar.Field("uv00", uv00);
    ar.Field("uv11", uv11);
    ar.Field("_removeCanvas", _removeCanvas);
    ar.Field("_windCanvas", _windCanvas);
    ar.Field("_mr", _mr);
}

void GrassPatchActivator::Start() {
    _isSetUp = _mr.Get() != nullptr;
    if (!_isSetUp) return;

    particlePool.clear();
    if (GameObject* effect = grassParticle.Get()) {
        for (int i = 0; i < POOL_SIZE; ++i) {
            GameObject* copy = Instantiate(*effect, &transform());
            copy->SetActive(false);
            particlePool.emplace_back(copy->GetComponent<ParticleSystem>());
        }
    }

    std::shared_ptr<Material> material = _mr->materials.empty() ? nullptr : _mr->materials[0];
    renderTexture = material ? std::dynamic_pointer_cast<RenderTexture>(material->GetTexture("_NoGrassTex")) : nullptr;
    std::shared_ptr<Texture> colours = material ? material->GetTexture("_GrassTex") : nullptr;
    if (!renderTexture || !renderTexture->RandomWrite() || !colours || !computeShader) {
        Log::Warning("GrassPatchActivator on '" + Name() +
                     "' needs a painted \"_NoGrassTex\", a \"_GrassTex\" and a compute shader; the patch stays still");
        _isSetUp = false;
        return;
    }
    // The colours are copied once here, so the kernel keeps reading this copy even if the material
    // is given another texture later.
    grassTexture = std::make_shared<RenderTexture>(colours->Width(), colours->Height(), 0, true);
    Graphics::Blit(*colours, *grassTexture);
    // One record per pixel, so a frame that changes the whole texture still fits: 128 by 128 needs
    // 16384 records.
    const int pixels = renderTexture->Width() * renderTexture->Height();
    results.reserve(static_cast<size_t>(pixels));
    resultsBFF = std::make_shared<ComputeBuffer>(pixels, static_cast<int>(sizeof(PixelChange)));
    resultCountBFF = std::make_shared<ComputeBuffer>(1, 4);
}

void GrassPatchActivator::OnTriggerEnter(Collider* other) {
    auto* painter = other ? other->GetComponent<PositionPainter>() : nullptr;
    if (!painter) return;
    _hasBeeIn = true;
    painter->_isPainting = true;
    painter->_bendCanvas = _windCanvas;
    painter->_removeCanvas = _removeCanvas;
}

void GrassPatchActivator::OnTriggerExit(Collider* other) {
    auto* painter = other ? other->GetComponent<PositionPainter>() : nullptr;
    if (!painter) return;
    _hasBeeIn = false;
    // Dropping the baseline makes the next visit start with a fresh copy, so cutting done in
    // between sets off no clippings.
    _hasCopy = false;
    lastRenderTexture.reset();
    painter->_isPainting = false;
}

void GrassPatchActivator::Update() {
    if (!_isSetUp || !_hasBeeIn) return;
    // A new texture each frame, because the previous copy is still needed for the comparison and
    // the painted one goes on changing.
    auto current = std::make_shared<RenderTexture>(renderTexture->Width(), renderTexture->Height(), 0, true);
    Graphics::Blit(*renderTexture, *current);
    // The first frame has nothing to compare with, so it just stores its copy.
    if (!_hasCopy) {
        lastRenderTexture = current;
        _hasCopy = true;
        return;
    }

    const int width = current->Width(), height = current->Height();
    ComputeShader& cs = *computeShader;
    const uint32_t zero = 0;
    // The kernel adds to whatever the counter holds, so it must be zero before each dispatch.
    resultCountBFF->SetBytes(&zero, sizeof(zero));
    cs.SetBuffer(0, "results", resultsBFF);
    cs.SetBuffer(0, "resultCount", resultCountBFF);
    cs.SetFloat("width", static_cast<float>(width));
    cs.SetFloat("txtW", static_cast<float>(grassTexture->Width()));
    cs.SetFloat("txtH", static_cast<float>(grassTexture->Height()));
    cs.SetTexture(0, "GrassTXT", grassTexture);
    cs.SetTexture(0, "InputTXT", current);
    cs.SetTexture(0, "LastInputTXT", lastRenderTexture);
    // Rounded up, so the last row and column of groups covers the edge of any size.
    cs.Dispatch(0, ComputeShader::GroupsFor(width, GrassKernels::GROUP_SIZE),
                ComputeShader::GroupsFor(height, GrassKernels::GROUP_SIZE), 1);
    uint32_t changed = 0;
    resultCountBFF->GetBytes(&changed, 0, sizeof(changed));
    // The kernel counts on past a full buffer, so the size is limited to what can really have been
    // written.
    results.resize(std::min<size_t>(changed, static_cast<size_t>(resultsBFF->count())));
    if (!results.empty()) resultsBFF->GetData(results.data(), 0, static_cast<int>(results.size()));
    // The shader lets go of the copies, so only the current one (kept for the next frame) lives on.
    cs.SetTexture(0, "InputTXT", nullptr);
    cs.SetTexture(0, "LastInputTXT", nullptr);
    lastRenderTexture = current;

    SpawnChanges(results, width, height);
}

void GrassPatchActivator::SpawnChanges(const std::vector<PixelChange>& records, int width, int height) {
    const Transform* a = uv00.Get();
    const Transform* b = uv11.Get();
    restarts_ = 0;
    if (!a || !b || width <= 0 || height <= 0) return;
    const Vector3 p0 = a->Position(), p1 = b->Position();
    const float y = transform().Position().y + CLIPPINGS_HEIGHT;
    // A restarted effect bursts once, where it stands when it next runs: an effect spawned
    // into several times in one walk bursts once, at the place it was given last.
    std::vector<bool> spawnedInto(particlePool.size(), false);
    for (const PixelChange& r : records) {
        // Change in either direction counts; written as a negation so that a NaN is skipped too.
        if (!(std::fabs(r.change) > GrassKernels::CHANGE_THRESHOLD)) continue;
        // Maps a pixel linearly between the two corners: x 50 of width 100 with corners at 0 and
        // 10 lands at 5.
        const Vector3 at(r.x / static_cast<float>(width) * (p1.x - p0.x) + p0.x, y,
                         r.y / static_cast<float>(height) * (p1.z - p0.z) + p0.z);
        const int slot = PlaceClippings(at, Color(r.r, r.g, r.b, 1.0f));
        if (slot >= 0) spawnedInto[static_cast<size_t>(slot)] = true;
    }
    // Restarting after the walk gives each used effect one restart, however often the pool wrapped
    // round.
    for (size_t slot = 0; slot < spawnedInto.size(); ++slot)
        if (spawnedInto[slot]) Restart(static_cast<int>(slot));
}

void GrassPatchActivator::SpawnClippings(const Vector3& position, const Color& color) {
    restarts_ = 0;
    const int slot = PlaceClippings(position, color);
    if (slot >= 0) Restart(slot);
}

// Returns the slot it set up, or -1 with an empty pool or a missing effect; the caller must then
// call Restart on a valid slot. Slots are taken in turn, so the oldest clipping gives way to the
// newest.
int GrassPatchActivator::PlaceClippings(const Vector3& position, const Color& color) {
    if (particlePool.empty()) return -1;
    // Adding POOL_SIZE brings a negative index into range: with a pool of 10, -1 becomes 9.
    const int slot = ((particleIndex % POOL_SIZE) + POOL_SIZE) % POOL_SIZE;
    particleIndex = (slot + 1) % POOL_SIZE;
    ++spawned_;
    ParticleSystem* effect =
        slot < static_cast<int>(particlePool.size()) ? particlePool[static_cast<size_t>(slot)].Get() : nullptr;
    // The turn has already moved on, so a missing effect costs one clipping and does not block the
    // pool.
    if (!effect) return -1;
    effect->startColor = color;
    // Placed before the restart, so the burst leaves from the cut.
    effect->transform().SetPositionAndRotation(position, Quaternion::LookRotation(Vector3::up, Vector3::forward));
    effect->gameObject().SetActive(true);
    return slot;
}

void GrassPatchActivator::Restart(int slot) {
    ParticleSystem* effect = particlePool[static_cast<size_t>(slot)].Get();
    if (!effect) return;
    effect->Stop();
    effect->Play();
    ++restarts_;
}

void GrassPatchActivator::OnDestroy() {
    // Both buffers are null when Start gave up early.
    if (resultsBFF) resultsBFF->Release();
    if (resultCountBFF) resultCountBFF->Release();
}

}  // namespace wob
