#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"

namespace wob {

// The sound device through SDL_mixer: clips converted once to the device's format, voices on
// a fixed set of mixer channels. Each voice belongs to an owner (a sound source): the owner's
// main voice (its own clip, looping or not) and any number of overlapping one-shots, all
// following the owner's volume and mute.
class SdlMixer {
public:
    static constexpr int CHANNELS = 32;
    static constexpr int FREQUENCY = 44100;
    // The mix passes unchanged up to LIMIT_KNEE; above it a soft limiter bends it towards
    // LIMIT_CEILING, which it never passes, so overlapping loud sounds never clip at full scale.
    static constexpr float LIMIT_KNEE = 0.7f;
    static constexpr float LIMIT_CEILING = 0.93f;
    static float Limit(float sample);

    // A clip in the device's format, ready to play. Voices hold their sound, so a buffer never
    // goes away while the mixer reads it.
    class Sound {
    public:
        ~Sound() = default;
        Sound(const Sound&) = delete;
        Sound& operator=(const Sound&) = delete;
        const std::string& Name() const { return name_; }
        // Length in device frames.
        size_t Frames() const { return frames_; }

    private:
        friend class SdlMixer;
        Sound() = default;
        std::string name_;
        std::vector<Uint8> data_;
        Mix_Chunk chunk_{};
        size_t frames_ = 0;
    };
    using SoundHandle = std::shared_ptr<Sound>;

    SdlMixer() = default;
    ~SdlMixer();
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    // Opens the default device; false (logged) when there is none, e.g. a machine without sound.
    bool Open();
    void Close();
    bool IsOpen() const { return open_; }
    int DeviceFrequency() const { return frequency_; }
    int DeviceChannels() const { return channels_; }

    // Converts interleaved samples (any SDL format, channel count and rate) for the device.
    // Null (logged with the clip's name) for an empty or unconvertible clip.
    SoundHandle MakeSound(const std::string& name, const void* samples, size_t bytes, SDL_AudioFormat format,
                          int channels, int frequency);

    using Owner = int;  // the owning source's instance id
    // A one-shot that overlaps whatever the owner already plays. False when nothing can sound.
    bool PlayOneShot(Owner owner, const SoundHandle& sound, float volumeScale);
    // The owner's main voice: starts `sound`, or restarts it when it is still playing.
    bool Play(Owner owner, const SoundHandle& sound, bool loop);
    // Stops the owner's main voice and its one-shots.
    void Stop(Owner owner);
    bool IsPlaying(Owner owner) const;
    // Volume (0..1) and mute of everything the owner plays, now and later.
    void SetOwnerVolume(Owner owner, float volume, bool muted);
    // Stops and forgets the owner (a destroyed source).
    void Forget(Owner owner);
    // Voices sounding now, over all owners.
    int ActiveVoices() const;

private:
    struct Voice {
        Owner owner = 0;
        SoundHandle sound;
        float scale = 1.0f;
        bool main = false;
        uint64_t started = 0;
    };
    struct OwnerState {
        Owner owner;
        float volume = 1.0f;
        bool muted = false;
    };
    int FreeChannel();
    void Apply(int channel);
    OwnerState& StateOf(Owner owner);
    const OwnerState* FindState(Owner owner) const;
    bool Start(int channel, Owner owner, const SoundHandle& sound, float scale, bool main, bool loop);

    std::vector<Voice> voices_;
    std::vector<OwnerState> owners_;
    uint64_t sequence_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    Uint16 format_ = 0;
    bool open_ = false;
    bool startedSubsystem_ = false;
};

// The engine's audio output on the sound device: every `AudioSource` gets its voices in the
// mixer, clips are converted once and kept while the clip lives, and each frame the voices
// follow their source's volume and mute.
class SdlAudio final : public AudioOutput {
public:
    // Null (logged) when no sound device opens.
    static std::unique_ptr<SdlAudio> Open();

    void Play(AudioSource& source, std::shared_ptr<AudioClip> clip) override;
    void PlayOneShot(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale) override;
    void Stop(AudioSource& source) override;
    bool IsPlaying(const AudioSource& source) const override;
    void Update() override;
    void Forget(const AudioSource& source) override;

    SdlMixer& Mixer() { return mixer_; }

    // Puts the engine's sound on the device. Without one the recorder stays, so the game runs
    // silent; false then.
    static bool Install(Engine& engine);
    // Back to the recorder; the device closes.
    static void Uninstall(Engine& engine);

private:
    SdlAudio() = default;
    SdlMixer::SoundHandle SoundFor(const std::shared_ptr<AudioClip>& clip);
    void Follow(AudioSource& source);

    struct CachedSound {
        std::weak_ptr<AudioClip> clip;
        SdlMixer::SoundHandle sound;
    };
    SdlMixer mixer_;  // first member: closed last, after the cache let go of its sounds
    std::unordered_map<const AudioClip*, CachedSound> sounds_;
    std::vector<std::pair<int, Ref<AudioSource>>> sources_;
};

}  // namespace wob
