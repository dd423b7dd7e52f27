#pragma once

namespace wob {

// The music and sound switches of the settings and pause panels, each its own key in the
// store ("Music", "Sound"; 1 = on). A key never stored reads as on everywhere, so a new
// player hears the game and the first press of a toggle turns it off.
class SoundToggles {
public:
    static constexpr const char* MUSIC_KEY = "Music";
    static constexpr const char* SOUND_KEY = "Sound";

    static bool MusicOn();
    static bool SoundOn();
    // Flip the stored switch, then apply both to the sound sources.
    static void ToggleMusic();
    static void ToggleSound();
    // Mutes or unmutes the music and the click of `SoundControl` as stored; the effects of
    // `SoundManager` ask `SoundOn` before each one-shot.
    static void Apply();
};

}  // namespace wob
