#pragma once
#include <string>
#include <utility>
#include <vector>

#include "blob/body/BlobType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/tween/TweenHandle.h"

namespace wob {

class BlobAnimator;
class BlobMuscle;
class BlobRenderer;
class IPlayerCollider;
class JellyWobble;
class SkinModel;

// The player's jelly figure: six body parts that obstacles knock off and pickups put back,
// and a size that colour gates and blocks change. The parts still attached choose the running
// animation and whether the blob shows as a bare bubble; below 0.7 in size it dies.
class Blob final : public Component {
    WOB_COMPONENT(Blob)
public:
    static constexpr const char* EXPLODE_FX_TAG = "EXPLODE_FX_TAG";
    static constexpr const char* SPLAT_FX_TAG = "SPLAT_FX_TAG";
    static constexpr const char* INCREASE_ANIMATION_TAG = "INCREASE_ANIMATION_TAG";
    static constexpr const char* DECREASE_ANIMATION_TAG = "DECREASE_ANIMATION_TAG";
    // Below this size the blob is dead.
    static constexpr float DEATH_SIZE = 0.7f;
    static constexpr float RESIZE_TIME = 0.35f;
    static constexpr int EFFECT_POOL_SIZE = 2;
    static constexpr float EXPLODE_FX_LIFETIME = 5.0f;
    // How hard the jelly is knocked: a hit flattens it and throws it back and away from the side
    // that was hit; growing or shrinking at a gate makes it bounce.
    static constexpr float HIT_SQUASH = 3.5f;
    static constexpr float HIT_LEAN_BACK = 120.0f;
    static constexpr float HIT_LEAN_SIDE = 90.0f;
    static constexpr float RESIZE_BOUNCE = 1.5f;

    std::vector<Ref<BlobRenderer>> blobRenderers;
    // In hierarchy order: the first one missing comes back first.
    std::vector<Ref<BlobMuscle>> blobMuscles;
    Ref<GameObject> explodeFX;
    Ref<GameObject> splatFX;
    Ref<GameObject> increaseAnimation;
    Ref<GameObject> decreaseAnimation;
    float growSize = 0.1f;
    Ref<GameObject> bubbleModel;
    float currentSize = 1.0f;
    bool bubbleOnly = false;
    // Parts by type, in the order of `blobMuscles`; a later part of a type replaces an earlier
    // one in its slot.
    std::vector<std::pair<BlobType, Ref<BlobMuscle>>> muscles;

    // Chooses the look, colours the effects, fills the pools, links the parts to their renderers.
    void Init();
    // A loose part was collected: the first missing part comes back, or the blob grows.
    void Increase();
    void Increase(float size);
    // A damaging hit on `collider`: that part comes off by the body rule, a bubble shrinks, and
    // the hit leaves a burst and a splat mark.
    void Decrease(IPlayerCollider* collider);
    // Shrinks by `amount`; below 0.7 every part comes off and the run is lost.
    void Decrease(float amount);
    // The finish stretch: every part that may come off does.
    void BubbleMode();
    // The landing: every part comes back.
    void HumanMode();

    void Connect(BlobType type);
    void Disconnect(BlobType type);
    // The body rule: a hit on the body takes both arms and the head instead of the body.
    void Disconnect(BlobMuscle* part);
    void UpdateAnimation();

    float Size() const { return currentSize; }
    bool IsDead() const { return dead_; }
    BlobAnimator* Animator() const { return animator_.Get(); }
    wob::SkinModel* SkinModel() const { return skinModel_.Get(); }
    JellyWobble* Wobble() const { return wobble_.Get(); }
    // The part of `type`, or null.
    BlobMuscle* Muscle(BlobType type) const;

    void Serialize(Archive& ar) override;

private:
    void ChooseLook();
    void ColourEffects();
    void FillPools();
    void CollectParts();
    void Die();
    void PlayHitEffects();
    void Resize();
    void Knock(float squash, const Vector3& lean);

    Ref<BlobAnimator> animator_;
    Ref<wob::SkinModel> skinModel_;
    Ref<JellyWobble> wobble_;
    TweenHandle resizeTween;
    bool dead_ = false;
};

}  // namespace wob
