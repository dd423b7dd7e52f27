/*
 * Starts the session from the boot scene: Awake brings up the profile and applies the vibration
 * setting, then Start replaces the boot scene with the one named in nextScene. An empty or unknown
 * name leaves the boot scene running.
 */
#include "app/BootLoader.h"

#include "engine/core/Archive.h"
#include "engine/device/Haptics.h"
#include "engine/log/Log.h"
#include "engine/scenes/SceneManager.h"
#include "progress/Profile.h"
#include "progress/UserSettings.h"

namespace wob {

WOB_REGISTER(BootLoader);

void BootLoader::Serialize(Archive& ar) { ar.Field("nextScene", nextScene); }

void BootLoader::Awake() {
    // Called for its effect alone; the returned profile is not needed here.
    Profile::Instance();
    // The player's vibration switch holds from the first frame.
    Haptics::SetEnabled(UserSettings::VibrateOn());
}

void BootLoader::Start() {
    if (nextScene.empty()) return;
    if (!SceneManager::Exists(nextScene)) {
        Log::Warning("BootLoader: no scene \"" + nextScene + "\" to start with; staying in the boot scene");
        return;
    }
    SceneManager::LoadScene(nextScene, LoadSceneMode::Single);
}

}  // namespace wob
