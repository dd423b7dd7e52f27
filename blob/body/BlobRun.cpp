/*
 * Passes the blob's requests to the current ElementHost, looked up afresh on each call so that no
 * pointer is kept between runs.
 */
#include "blob/body/BlobRun.h"

#include "blob/element/ElementHost.h"

namespace wob {

bool RunIsPlaying() {
    const ElementHost* run = ElementHost::Current();
    // No host counts as not playing.
    return run && run->IsPlaying();
}

void RunSetBubbleElementMaterial(const std::shared_ptr<Material>& material) {
    if (ElementHost* run = ElementHost::Current()) run->SetBubbleElementMaterial(material);
}

void RunLose() {
    if (ElementHost* run = ElementHost::Current()) run->Lose();
}

}  // namespace wob
