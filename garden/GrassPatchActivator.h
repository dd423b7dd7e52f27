#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "garden/PixelChange.h"

namespace wob {

class ComputeBuffer;
class ComputeShader;
class GameObject;
class InkCanvas;
class MeshRenderer;
class ParticleSystem;
class RenderTexture;
class Transform;

// A patch of grass the brush cuts. While a brush is inside, each frame compares the patch's
// removed-grass texture with the frame before on the compute device and throws up clippings,
// coloured like the grass, where it has just been cut.
class GrassPatchActivator final : public Component {
    WOB_COMPONENT(GrassPatchActivator)
public:
    static constexpr int POOL_SIZE = 40;
    static constexpr float CLIPPINGS_HEIGHT = 0.5f;

    std::shared_ptr<ComputeShader> computeShader;
    // The changed pixels of the last comparison, as the kernel reported them.
    std::vector<PixelChange> results;
    Ref<GameObject> grassParticle;
    Ref<Transform> uv00;
    Ref<Transform> uv11;
    std::vector<Ref<ParticleSystem>> particlePool;
    int particleIndex = 0;
    Ref<InkCanvas> _removeCanvas;
    Ref<InkCanvas> _windCanvas;
    Ref<MeshRenderer> _mr;
    bool _hasBeeIn = false;
    bool _hasCopy = false;
    std::shared_ptr<RenderTexture> renderTexture;
    std::shared_ptr<RenderTexture> lastRenderTexture;
    std::shared_ptr<RenderTexture> grassTexture;
    std::shared_ptr<ComputeBuffer> resultsBFF;
    std::shared_ptr<ComputeBuffer> resultCountBFF;
    bool _isSetUp = false;

    // Spawns clippings for every record whose |change| is above the kernel's threshold, at the
    // world point its pixel maps to on a `width` × `height` texture.
    void SpawnChanges(const std::vector<PixelChange>& records, int width, int height);
    // Restarts the effect in the next pool slot (the oldest one once all 40 are in use).
    void SpawnClippings(const Vector3& position, const Color& color);
    // Bursts this frame (one per slot that was spawned into, at the place it was given last).
    int RestartsLastWalk() const { return restarts_; }
    // Clippings spawned since the patch started, for the garden's figures.
    long long ClippingsSpawned() const { return spawned_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    void Serialize(Archive& ar) override;

private:
    // Takes the next slot, colours and places its effect; returns the slot or -1.
    int PlaceClippings(const Vector3& position, const Color& color);
    void Restart(int slot);

    long long spawned_ = 0;
    int restarts_ = 0;
};

}  // namespace wob
