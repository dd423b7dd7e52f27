#pragma once
#include "foundation/Singleton.h"

namespace wob {

// Four player settings, each its own key in the store. Nothing is cached: every read asks
// the store and every write goes to it at once. A missing key reads as on (1.0 for the list
// position).
class UserSettings final : public Singleton<UserSettings> {
    WOB_COMPONENT(UserSettings)
public:
    static bool MusicOn();
    static void SetMusicOn(bool on);
    static bool SoundOn();
    static void SetSoundOn(bool on);
    static bool VibrateOn();
    static void SetVibrateOn(bool on);
    static float LevelListPosition();
    static void SetLevelListPosition(float position);
};

}  // namespace wob
