/*
 * Spends a pickup on its first touch, whatever touched it, then lets the run's blob grow back and
 * plays a sound.
 */
#include "blob/pickups/BlobElement.h"

#include "blob/body/Blob.h"
#include "blob/element/ElementHost.h"
#include "blob/obstacles/ElementRun.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace wob {

WOB_REGISTER(BlobElement);

void BlobElement::SetMaterial(std::shared_ptr<Material> mat) {
    if (Renderer* r = render.Get()) r->SetSharedMaterial(std::move(mat));
}

void BlobElement::OnHit(IPlayerCollider*) {
    // Hidden before the blob is looked up, so the pickup is used up even when there is no run to
    // reward.
    gameObject().SetActive(false);
    if (Blob* blob = Host() ? Host()->RunBlob() : nullptr) blob->Increase();
    ElementRun::PlaySfx("DM-CGS-32", 0.8f);
}

void BlobElement::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("model", model);
    ar.Field("render", render);
}

}  // namespace wob
