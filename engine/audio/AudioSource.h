#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace wob {

// Plays a clip, loops it, and plays overlapping one-shots, through the engine's `Audio`
// output. `volume` scales everything the source plays; `mute` silences it without stopping.
// With `playOnAwake` the clip starts whenever the source becomes enabled; disabling the
// source stops what it plays.
class AudioSource final : public Component {
    WOB_COMPONENT(AudioSource)
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;

    void Serialize(Archive& ar) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts `clip` from the beginning (restarting it if it plays). Without a clip: nothing.
    void Play();
    void Stop();
    // Plays `oneShot` once at `volume` × `volumeScale`, over whatever else plays.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;
};

}  // namespace wob
