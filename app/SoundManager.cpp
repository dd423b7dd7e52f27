/*
 * Plays short effects by key through one shared audio source. A request passes the sound switches,
 * then the clip cache, which loads on a miss, and last a per-key frame check that drops repeats.
 * Awake settles which source is used.
 */
#include "app/SoundManager.h"

#include "app/SoundToggles.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "progress/UserSettings.h"

namespace wob {

WOB_REGISTER(SoundManager);

void SoundManager::Serialize(Archive& ar) {
    ar.Field("sfxAS", sfxAS);
    ar.Field("resourceFolder", resourceFolder);
}

void SoundManager::Serialize() {
    // Only a missing cache is made; an unconditional emplace would throw away the clips already
    // loaded.
    if (!dict) dict.emplace();
}

const std::map<std::string, std::shared_ptr<AudioClip>>& SoundManager::Dict() {
    Serialize();
    return *dict;
}

// A source wired in the scene wins, then one already on the object, and only then is a new one
// added. EFFECTS_VOLUME is set on that new source alone; the others keep their own volume.
void SoundManager::Awake() {
    if (sfxAS) return;
    sfxAS = GetComponent<AudioSource>();
    if (sfxAS) return;
    AudioSource* source = gameObject().AddComponent<AudioSource>();
    // An effects source only ever plays one-shots.
    source->playOnAwake = false;
    source->volume = EFFECTS_VOLUME;
    sfxAS = source;
}

void SoundManager::PlaySFX(const std::string& key, float volume) {
    // The settings toggle silences the effects as well as the click.
    if (!UserSettings::SoundOn() || !SoundToggles::SoundOn()) return;
    Serialize();
    auto it = dict->find(key);
    if (it == dict->end()) {
        const std::string path = resourceFolder + "/" + key;
        std::shared_ptr<AudioClip> clip = Resources::Load<AudioClip>(path);
        if (!clip) {
            // Not remembered: the next request tries the load again.
            Log::Error(path + " not exist");
            return;
        }
        it = dict->emplace(key, std::move(clip)).first;
    }
    const long long frame = Time::FrameCount();
    // A new key is inserted with this frame and plays; a known key plays only if its stored frame
    // differs. Two requests in frame 100 sound once, at the first one's volume, and the next can
    // sound in frame 101.
    auto [started, fresh] = startedFrame.try_emplace(key, frame);
    if (!fresh && started->second == frame) return;
    started->second = frame;
    if (AudioSource* source = sfxAS.Get()) source->PlayOneShot(it->second, volume);
}

}  // namespace wob
