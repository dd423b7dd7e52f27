/*
 * Keeps the music and sound switches in PlayerPrefs and carries them over to SoundControl's mute
 * flags. Nothing is cached here, so each question reads the store.
 */
#include "app/SoundToggles.h"

#include "app/SoundControl.h"
#include "engine/storage/PlayerPrefs.h"

namespace wob {

namespace {
// Only a stored 1 is on; any other number counts as off, and Flip turns it into 1.
bool IsOn(const char* key) { return PlayerPrefs::GetInt(key, 1) == 1; }
void Flip(const char* key) { PlayerPrefs::SetInt(key, IsOn(key) ? 0 : 1); }
}  // namespace

bool SoundToggles::MusicOn() { return IsOn(MUSIC_KEY); }
bool SoundToggles::SoundOn() { return IsOn(SOUND_KEY); }

void SoundToggles::ToggleMusic() {
    Flip(MUSIC_KEY);
    Apply();
}

void SoundToggles::ToggleSound() {
    Flip(SOUND_KEY);
    Apply();
}

void SoundToggles::Apply() {
    SoundControl* control = SoundControl::Instance.Get();
    // The stored switch is enough for now, as SoundControl::Awake calls Apply itself.
    if (!control) return;
    if (MusicOn())
        control->SOUNDUNMUTE();
    else
        control->SOUNDMUTE();
    if (SoundOn())
        control->SFXUNMUTE();
    else
        control->SFXMUTE();
}

}  // namespace wob
