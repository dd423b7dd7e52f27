#pragma once
#include "blob/body/BlobType.h"
#include "blob/element/IPlayerCollider.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"

namespace wob {

class Blob;
class BlobRenderer;

// One body part of the blob, on the object that carries the part's trigger collider. While
// attached (`alive`) and the run plays, a track element's collider entering the trigger gets
// `OnHit` with this part.
class BlobMuscle final : public Component, public IPlayerCollider {
    WOB_COMPONENT(BlobMuscle)
public:
    static constexpr float SCALE_TIME = 0.35f;
    // The stretch (as a speed of the piece's squash spring) it comes back with.
    static constexpr float RETURN_POP = 3.0f;

    BlobType type = BlobType::Body;
    bool alive = true;

    BlobRenderer* blobRenderer() const { return blobRenderer_.Get(); }
    void SetBlobRenderer(BlobRenderer* renderer);
    wob::Blob* Blob() const { return blob_.Get(); }
    void Init(wob::Blob* _blob);

    // Comes back: shown at once, grows to full size with a jiggle.
    void Connect();
    // Comes off: shrinks to nothing, then its renderer is switched off.
    void Disconnect();

    void OnTriggerEnter(Collider* other) override;
    void Serialize(Archive& ar) override;

private:
    Ref<BlobRenderer> blobRenderer_;
    Ref<wob::Blob> blob_;
    TweenHandle scaleTween;
};

}  // namespace wob
