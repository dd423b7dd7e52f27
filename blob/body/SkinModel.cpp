/*
 * Hands one colour down to every JellyPart in the subtree; each part's Build then chooses between
 * it and its own.
 */
#include "blob/body/SkinModel.h"

#include "blob/body/JellyPart.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace wob {

WOB_REGISTER(SkinModel);

void SkinModel::ApplyLook() {
    for (JellyPart* part : GetComponentsInChildren<JellyPart>(true)) part->Build(mainColor);
}

void SkinModel::Serialize(Archive& ar) {
    ar.Field("mainColor", mainColor);
    ar.Field("bubble", bubble);
}

}  // namespace wob
