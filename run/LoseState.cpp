/*
 * Announces a lost run once, on entry, and does nothing per frame.
 */
#include "run/LoseState.h"

#include "app/SceneMaster.h"
#include "app/SoundManager.h"
#include "engine/device/Haptics.h"

namespace wob {

void LoseState::Enter(Object* data) {
    GameStateBase::Enter(data);
    // A loss that comes while the app shuts down skips the screen and the sound, but still buzzes.
    if (!SceneMaster::IsShuttingDown())
        if (SceneMaster* navigator = SceneMaster::Instance()) navigator->OpenScene(SceneID::Result);
    if (!SoundManager::IsShuttingDown())
        if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySFX(LOSE_SOUND, 1.0f);
    Haptics::Failure();
}

}  // namespace wob
