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
// "Sounds" folder and played as an overlapping one-shot at the caller's volume. Silent while
// the player's sound setting is off.
class SoundManager final : public Singleton<SoundManager> {
    WOB_COMPONENT(SoundManager)
public:
    Ref<AudioSource> sfxAS;
    std::string resourceFolder = "Sounds";
    std::optional<std::map<std::string, std::shared_ptr<AudioClip>>> dict;

    // The clip cache, made empty on first use.
    const std::map<std::string, std::shared_ptr<AudioClip>>& Dict();
    // Makes the cache if there is none yet.
    void Serialize();

    void PlaySFX(const std::string& key, float volume);

    void Serialize(Archive& ar) override;
    void Awake() override;
};

}  // namespace wob
