/*
 * Reads and writes each setting straight through PlayerPrefs under its own key, so there is no
 * load step and no order of calls to keep. Switches are stored as integers, and the defaults
 * passed to the getters decide what an unset key means.
 */
#include "progress/UserSettings.h"

#include <cmath>

#include "engine/device/Haptics.h"
#include "engine/math/Mathf.h"
#include "engine/storage/PlayerPrefs.h"

namespace wob {

WOB_REGISTER(UserSettings);

namespace {
// The default of 1 makes an unset switch on; 0 or a negative number reads as off.
bool ReadSwitch(const char* key) { return PlayerPrefs::GetInt(key, 1) > 0; }
void WriteSwitch(const char* key, bool on) { PlayerPrefs::SetInt(key, on ? 1 : 0); }
}  // namespace

bool UserSettings::MusicOn() { return ReadSwitch("MusicOn"); }
void UserSettings::SetMusicOn(bool on) { WriteSwitch("MusicOn", on); }
bool UserSettings::SoundOn() { return ReadSwitch("SoundOn"); }
void UserSettings::SetSoundOn(bool on) { WriteSwitch("SoundOn", on); }
bool UserSettings::VibrateOn() { return ReadSwitch("VibrateOn"); }
void UserSettings::SetVibrateOn(bool on) {
    WriteSwitch("VibrateOn", on);
    Haptics::SetEnabled(on);
}
float UserSettings::LevelListPosition() { return PlayerPrefs::GetFloat("LevelListPosition", 1.0f); }
void UserSettings::SetLevelListPosition(float position) { PlayerPrefs::SetFloat("LevelListPosition", position); }

namespace {
// Used on both reading and writing, so an out-of-range stored value is corrected too: 3 becomes 2,
// 0.1 becomes 0.5. NaN and infinity are caught first and give 1, not a bound.
float Sensitivity(float factor) {
    return std::isfinite(factor) ? Mathf::Clamp(factor, UserSettings::MIN_SENSITIVITY, UserSettings::MAX_SENSITIVITY)
                                 : 1.0f;
}
}  // namespace

float UserSettings::SteerSensitivity() { return Sensitivity(PlayerPrefs::GetFloat("SteerSensitivity", 1.0f)); }
void UserSettings::SetSteerSensitivity(float factor) { PlayerPrefs::SetFloat("SteerSensitivity", Sensitivity(factor)); }
// Does not use ReadSwitch, because this setting must be off when unset.
bool UserSettings::ReducedMotion() { return PlayerPrefs::GetInt("ReducedMotion", 0) > 0; }
void UserSettings::SetReducedMotion(bool on) { PlayerPrefs::SetInt("ReducedMotion", on ? 1 : 0); }
std::string UserSettings::LanguageCode() { return PlayerPrefs::GetString("Language", ""); }
void UserSettings::SetLanguageCode(const std::string& code) { PlayerPrefs::SetString("Language", code); }
// With reduced motion on, a 2 second tween runs 0.7 seconds.
float UserSettings::MotionTime(float seconds) { return ReducedMotion() ? seconds * REDUCED_MOTION_SHARE : seconds; }

}  // namespace wob
