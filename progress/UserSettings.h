#pragma once
#include <string>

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
    // Also switches the device's haptic feedback on or off at once.
    static void SetVibrateOn(bool on);
    static float LevelListPosition();
    static void SetLevelListPosition(float position);

    // Comfort settings beside the four, each its own key too. Steering sensitivity
    // ("SteerSensitivity") scales the drag and the arrow keys: 1 when unset, and a stored value
    // outside [MIN_SENSITIVITY, MAX_SENSITIVITY] (or not a number) reads as the nearest bound (or 1).
    static constexpr float MIN_SENSITIVITY = 0.5f;
    static constexpr float MAX_SENSITIVITY = 2.0f;
    static float SteerSensitivity();
    static void SetSteerSensitivity(float factor);
    // Reduced motion ("ReducedMotion", integer 1 or 0, off when unset): no breathing prompts and
    // decorative tweens cut to `REDUCED_MOTION_SHARE` of their time.
    static constexpr float REDUCED_MOTION_SHARE = 0.35f;
    static bool ReducedMotion();
    static void SetReducedMotion(bool on);
    // How long a decorative tween of `seconds` runs under the player's motion setting.
    static float MotionTime(float seconds);
    // The interface language ("Language", a string: "en", "fr", ...); empty (the default)
    // follows the system's.
    static std::string LanguageCode();
    static void SetLanguageCode(const std::string& code);
};

}  // namespace wob
