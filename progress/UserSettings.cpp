#include "progress/UserSettings.h"

#include "engine/storage/PlayerPrefs.h"

namespace wob {

WOB_REGISTER(UserSettings);

namespace {
bool ReadSwitch(const char* key) { return PlayerPrefs::GetInt(key, 1) > 0; }
void WriteSwitch(const char* key, bool on) { PlayerPrefs::SetInt(key, on ? 1 : 0); }
}  // namespace

bool UserSettings::MusicOn() { return ReadSwitch("MusicOn"); }
void UserSettings::SetMusicOn(bool on) { WriteSwitch("MusicOn", on); }
bool UserSettings::SoundOn() { return ReadSwitch("SoundOn"); }
void UserSettings::SetSoundOn(bool on) { WriteSwitch("SoundOn", on); }
bool UserSettings::VibrateOn() { return ReadSwitch("VibrateOn"); }
void UserSettings::SetVibrateOn(bool on) { WriteSwitch("VibrateOn", on); }
float UserSettings::LevelListPosition() { return PlayerPrefs::GetFloat("LevelListPosition", 1.0f); }
void UserSettings::SetLevelListPosition(float position) { PlayerPrefs::SetFloat("LevelListPosition", position); }

}  // namespace wob
