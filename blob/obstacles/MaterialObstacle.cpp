/*
 * Runs a row of coloured blocks in which one list of levels drives both the look and the cost.
 * Init settles the levels and shows the matching variant of each block; OnHit turns the body's
 * position into a slot, reads its level, breaks the first block struck and shrinks the blob.
 */
#include "blob/obstacles/MaterialObstacle.h"

#include <algorithm>

#include "blob/body/Blob.h"
#include "blob/body/BlobMuscle.h"
#include "blob/body/BlobType.h"
#include "blob/obstacles/BreakObstacle.h"
#include "blob/obstacles/ElementRun.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"

namespace wob {

WOB_REGISTER(MaterialObstacle);
WOB_REGISTER(ColorBlock);

// A gap's negative level takes part in the minimum, and a level of 3 or more counts as written
// until Init has replaced it.
int MaterialObstacle::MinValue() const {
    if (values.empty()) return 0;
    return *std::min_element(values.begin(), values.end());
}

void MaterialObstacle::Init() {
    const size_t count = std::min(blockMaterials.size(), values.size());
    for (size_t i = 0; i < count; ++i) {
        // The draw is written back, so the variant shown here and the level charged in OnHit
        // agree, and a repeated Init keeps it.
        if (values[i] >= 3) values[i] = Random::Range(0, 3);
        GameObject* block = blockMaterials[i].Get();
        if (!block) continue;
        Transform& t = block->transform();
        // A negative level matches no child index, which leaves the slot with no variant showing.
        for (int c = 0; c < t.ChildCount(); ++c) t.GetChild(c)->gameObject().SetActive(c == values[i]);
    }
    boxCollider = GetComponent<BoxCollider>();
}

void MaterialObstacle::OnHit(IPlayerCollider* collider) {
    BlobMuscle* part = ElementRun::Muscle(collider);
    if (!part || part->type != BlobType::Body) return;

    const int n = static_cast<int>(blockMaterials.size());
    GameObject* first = n > 0 ? blockMaterials[0].Get() : nullptr;
    if (!first) return;
    int slot = ElementRun::SlotUnder(transform(), part->transform().Position(),
                                     first->transform().LocalScale().x, n);
    // A body touching past either end of the row counts for the outermost block, and the -1 for a
    // zero width becomes slot 0.
    slot = Mathf::Clamp(slot, 0, n - 1);
    if (slot >= static_cast<int>(values.size())) return;
    const int v = values[static_cast<size_t>(slot)];

    if (v < 0) {
        // An empty slot: the body found the gap, and the row lets the run through.
        if (BoxCollider* box = boxCollider.Get()) box->SetEnabled(false);
        return;
    }

    // Only the breaking is limited to once; a later touch on a block still costs size and plays
    // the sound.
    if (!hited) {
        if (GameObject* block = blockMaterials[static_cast<size_t>(slot)].Get()) {
            block->SetActive(false);
            Transform& bt = block->transform();
            if (v < bt.ChildCount()) {
                Transform& variant = *bt.GetChild(v);
                if (variant.ChildCount() > 0) {
                    // The broken pieces stay in the world after their block is hidden.
                    Transform* pieces = variant.GetChild(0);
                    pieces->SetParent(&transform(), true);
                    pieces->gameObject().SetActive(true);
                    // The chunks tumble apart and melt away rather than stand where the block was.
                    for (Transform* chunk : pieces->Children()) TumbleAway(*chunk, 0.4f);
                }
            }
        }
        hited = true;
    }

    // Levels 0, 1 and 2 cost 0.05, 0.10 and 0.15 of size, with volumes of 0.2, 0.45 and 0.7.
    if (wob::Blob* blob = part->Blob()) blob->Decrease(static_cast<float>(v) * 0.05f + 0.05f);
    ElementRun::PlaySfx("punch", static_cast<float>(v) * 0.25f + 0.2f);
}

void MaterialObstacle::Serialize(Archive& ar) {
    Element::Serialize(ar);
    ar.Field("blockMaterials", blockMaterials);
    ar.Field("values", values);
    ar.Field("hited", hited);
    ar.Field("boxCollider", boxCollider);
}

}  // namespace wob
