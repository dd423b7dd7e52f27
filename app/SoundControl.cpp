#include "app/SoundControl.h"

#include "app/SoundToggles.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace wob {

WOB_REGISTER(SoundControl);

void SoundControl::Serialize(Archive& ar) {
    ar.Field("sfxSource", sfxSource);
    ar.Field("musicSource", musicSource);
    ar.Field("hitSound", hitSound);
}

void SoundControl::Awake() {
    if (SoundControl* first = Instance.Get(); first && first != this) {
        Object::Destroy(&gameObject());
        return;
    }
    Instance = this;
    Object::DontDestroyOnLoad(&gameObject());
    // The saved switches hold from the first frame: the music must not start before they
    // are applied.
    SoundToggles::Apply();
}

void SoundControl::klik() {
    AudioSource* source = sfxSource.Get();
    if (!source) return;
    source->clip = hitSound;
    source->Play();
}

void SoundControl::SetMute(const Ref<AudioSource>& source, bool mute) {
    if (AudioSource* s = source.Get()) s->mute = mute;
}

}  // namespace wob
