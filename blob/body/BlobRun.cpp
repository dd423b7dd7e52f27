#include "blob/body/BlobRun.h"

#include "run/controller/Gameplay.h"

namespace wob {

bool RunIsPlaying() {
    const Gameplay* run = Gameplay::Instance();
    return run && run->IsPlaying();
}

void RunSetBubbleElementMaterial(const std::shared_ptr<Material>& material) {
    if (Gameplay* run = Gameplay::Instance()) run->SetBubbleElementMaterial(material);
}

void RunLose() {
    if (Gameplay* run = Gameplay::Instance()) run->Lose();
}

}  // namespace wob
