/*
 * Passes playback requests to the output of the current Audio, handing over the source itself so
 * the output knows whose sound is meant. Starting a sound needs an active, enabled source, while
 * stopping one does not. With no current Audio the requests do nothing and isPlaying answers
 * false.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/Archive.h"
#include "engine/log/Log.h"

namespace wob {

WOB_REGISTER(AudioSource);

void AudioSource::Serialize(Archive& ar) {
    ar.Field("clip", clip);
    ar.Field("volume", volume);
    ar.Field("mute", mute);
    ar.Field("loop", loop);
    ar.Field("playOnAwake", playOnAwake);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (Audio* audio = Audio::Current()) audio->Output().Stop(*this);
}

void AudioSource::OnDestroy() {
    if (Audio* audio = Audio::Current()) audio->Output().Forget(*this);
}

void AudioSource::Play() {
    // A source without a clip of its own is a normal setup, since it can still play one-shots, so
    // this returns without the warning that PlayOneShot gives for a null clip.
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on " + Name() + " cannot play while it is disabled or inactive");
        return;
    }
    if (Audio* audio = Audio::Current()) audio->Output().Play(*this, clip);
}

void AudioSource::Stop() {
    if (Audio* audio = Audio::Current()) audio->Output().Stop(*this);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("AudioSource on " + Name() + ": PlayOneShot was given no clip");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on " + Name() + " cannot play while it is disabled or inactive");
        return;
    }
    if (Audio* audio = Audio::Current()) audio->Output().PlayOneShot(*this, oneShot, volumeScale);
}

bool AudioSource::isPlaying() const {
    Audio* audio = Audio::Current();
    return audio && IsActiveAndEnabled() && audio->Output().IsPlaying(*this);
}

}  // namespace wob
