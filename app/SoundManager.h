#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Singleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace wob {

// Short effects by clip name ("gem", "hit-01", ...): each clip is loaded once from the
// "Sounds" folder and played as an overlapping one-shot at the caller's volume, once a frame
// at most (the same effect asked for twice in one frame sounds once). Silent while the player's
// sound setting is off.
class SoundManager final : public Singleton<SoundManager> {
    WOB_COMPONENT(SoundManager)
public:
    // The effects' share of full scale. The clips are mastered close to it, so two at once with
    // the music would run into the mixer's limiter at every hit; at this level a pile-up of
    // hits, a jump and the music still leaves headroom.
    static constexpr float EFFECTS_VOLUME = 0.6f;

    Ref<AudioSource> sfxAS;
    std::string resourceFolder = "Sounds";
    std::optional<std::map<std::string, std::shared_ptr<AudioClip>>> dict;
    // The frame each effect last started in: one hit on three parts at once is one hit's sound,
    // not three stacked into a clipping burst.
    std::map<std::string, long long> startedFrame;

    // The clip cache, made empty on first use.
    const std::map<std::string, std::shared_ptr<AudioClip>>& Dict();
    // Makes the cache if there is none yet.
    void Serialize();

    void PlaySFX(const std::string& key, float volume);

    void Serialize(Archive& ar) override;
    void Awake() override;
};

}  // namespace wob
