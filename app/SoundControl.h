#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"

namespace wob {

// The screens' two sources: the button click and the music. The first one made stays across
// scene loads; copies in later scenes remove themselves.
class SoundControl final : public Component {
    WOB_COMPONENT(SoundControl)
public:
    static inline EngineRef<SoundControl> Instance{"SoundControl.Instance"};

    Ref<AudioSource> sfxSource;
    Ref<AudioSource> musicSource;
    std::shared_ptr<AudioClip> hitSound;

    // The click, restarted if one is still sounding.
    void klik();
    // The click of the first source, when there is one.
    static void Click() {
        if (SoundControl* control = Instance.Get()) control->klik();
    }
    void SFXMUTE() { SetMute(sfxSource, true); }
    void SFXUNMUTE() { SetMute(sfxSource, false); }
    void SOUNDMUTE() { SetMute(musicSource, true); }
    void SOUNDUNMUTE() { SetMute(musicSource, false); }

    void Serialize(Archive& ar) override;
    void Awake() override;

private:
    static void SetMute(const Ref<AudioSource>& source, bool mute);
};

}  // namespace wob
