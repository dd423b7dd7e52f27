/*
 * Picks one of two faces for a gate at Init and applies the matching size change to the blob on
 * touch. The choice is stored only in which model object is active, so IsFeeding reads it back
 * from the scene. A touch with no blob behind it leaves the gate armed.
 */
#include "blob/obstacles/GateElement.h"

#include "blob/body/Blob.h"
#include "blob/body/BlobMuscle.h"
#include "blob/obstacles/ElementRun.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

namespace wob {

WOB_REGISTER(GateElement);

void GateElement::SetMaterial(std::shared_ptr<Material> mat) {
    if (Renderer* r = render.Get()) r->SetSharedMaterial(std::move(mat));
}

bool GateElement::IsFeeding() const {
    // Without a blobModel the answer is false, so such a gate punishes whatever Init drew.
    const GameObject* feed = blobModel.Get();
    return feed && feed->ActiveSelf();
}

void GateElement::Init() {
    hitCollider = GetComponentInChildren<Collider>(true);
    const bool feeding = Random::Range(0, 2) == 1;
    if (GameObject* feed = blobModel.Get()) feed->SetActive(feeding);
    if (GameObject* mace = maceModel.Get()) mace->SetActive(!feeding);
}

void GateElement::OnHit(IPlayerCollider* collider) {
    BlobMuscle* part = ElementRun::Muscle(collider);
    wob::Blob* blob = part ? part->Blob() : nullptr;
    if (!blob) return;

    if (Collider* c = hitCollider.Get()) c->SetEnabled(false);
    if (IsFeeding()) {
        blob->Increase(SIZE_STEP);
        ElementRun::PlaySfx("DM-CGS-32", 1.0f);
    } else {
        blob->Decrease(SIZE_STEP);
        ElementRun::PlaySfx("hit-01", 1.0f);
    }
    // Hidden only after the effect is chosen: IsFeeding looks at blobModel's active flag, and
    // hiding it earlier would turn a feeding gate into a punishing one.
    if (GameObject* feed = blobModel.Get()) feed->SetActive(false);
    if (GameObject* mace = maceModel.Get()) mace->SetActive(false);
}

void GateElement::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("blobModel", blobModel);
    ar.Field("maceModel", maceModel);
    ar.Field("render", render);
}

}  // namespace wob
