#include "blob/body/BlobMuscle.h"

#include "blob/body/Blob.h"
#include "blob/body/BlobRenderer.h"
#include "blob/body/BlobRun.h"
#include "blob/body/JellyPart.h"
#include "blob/element/Element.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "run/GameConst.h"

namespace wob {

WOB_REGISTER(BlobMuscle);

void BlobMuscle::SetBlobRenderer(BlobRenderer* renderer) { blobRenderer_ = renderer; }
void BlobMuscle::Init(wob::Blob* _blob) { blob_ = _blob; }

// "type" names the component in content, so the part is written "blobType" there.
void BlobMuscle::Serialize(Archive& ar) { ar.Field("blobType", type); }

void BlobMuscle::Disconnect() {
    alive = false;
    scaleTween.Kill();
    Ref<BlobRenderer> renderer = blobRenderer_;
    scaleTween = Tweens::Scale(transform(), 0.0f, SCALE_TIME).OnComplete([renderer] {
        if (BlobRenderer* r = renderer.Get()) r->gameObject().SetActive(false);
    });
}

void BlobMuscle::Connect() {
    alive = true;
    scaleTween.Kill();
    if (BlobRenderer* r = blobRenderer_.Get()) {
        r->gameObject().SetActive(true);
        // It pops back in: a stretch that wobbles out as it grows.
        if (JellyPart* jelly = r->GetComponent<JellyPart>()) jelly->Kick(RETURN_POP);
    }
    scaleTween = Tweens::Scale(transform(), 1.0f, SCALE_TIME);
}

void BlobMuscle::OnTriggerEnter(Collider* other) {
    // A part that came off passes through everything; nothing reacts outside play.
    if (!other || !alive || !RunIsPlaying()) return;
    if (!GameConst::Data().IsElementLayer(other->gameObject().Layer())) return;
    if (Element* element = other->GetComponentInParent<Element>()) element->OnHit(this);
}

}  // namespace wob
