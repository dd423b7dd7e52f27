#pragma once
#include <memory>
#include <string>
#include <vector>

namespace wob {

class AudioClip;
class AudioSource;

// Where sources send their sound: the mixer of the window backend, or a recorder. Sources
// call it only while they are active and enabled; the output reads `volume` and `mute` from
// the source itself (it may keep a `Ref` to it and follow changes in `Update`).
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // The source starts its clip from the beginning; a clip it was playing stops.
    virtual void Play(AudioSource& source, std::shared_ptr<AudioClip> clip) = 0;
    // A one-shot on the source at source volume × `volumeScale`, overlapping whatever it
    // plays and following its mute.
    virtual void PlayOneShot(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale) = 0;
    // Stops the source's clip and its one-shots.
    virtual void Stop(AudioSource& source) = 0;
    // Whether the source's own clip (not a one-shot) is still sounding.
    virtual bool IsPlaying(const AudioSource& source) const = 0;
    // Once a frame, after the updates: follow volume and mute changes, drop finished sounds.
    virtual void Update() {}
    // The source is being destroyed.
    virtual void Forget(const AudioSource& source) { (void)source; }
};

// What a recorder saw sounding.
struct SoundEvent {
    std::string clip;         // the clip's name ("gem")
    std::string clipPath;     // its resource path ("Sounds/gem"), empty for a clip made in code
    float volume = 1.0f;      // what it sounded at: the source's volume × `volumeScale`
    float volumeScale = 1.0f;  // the scale given to PlayOneShot; 1 for Play
    std::string source;       // the name of the source's object
    int sourceId = 0;         // the AudioSource's instance id
    bool muted = false;       // the source was muted: recorded, but nobody heard it
    bool oneShot = false;
    bool loop = false;
    double time = 0.0;        // real time since start-up when it began
};

// The headless output: keeps the recent plays and one-shots (muted ones too, flagged) and keeps
// time by the engine's real clock, so `IsPlaying` turns false when a clip has run out. The
// record is bounded, so hours of headless play do not grow it: past MAX_RECORDED events the
// oldest half is let go (and counted in `dropped`).
class RecordingAudioOutput final : public AudioOutput {
public:
    static constexpr size_t MAX_RECORDED = 4096;

    void Play(AudioSource& source, std::shared_ptr<AudioClip> clip) override;
    void PlayOneShot(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale) override;
    void Stop(AudioSource& source) override;
    bool IsPlaying(const AudioSource& source) const override;
    void Forget(const AudioSource& source) override;

    // What is recorded, oldest first, and the part that was heard (not muted).
    std::vector<SoundEvent> played;
    size_t dropped = 0;
    std::vector<SoundEvent> Audible() const;
    // Heard plays and one-shots of the clip named `clip`.
    size_t Count(const std::string& clip) const;
    void Clear() { played.clear(); }

private:
    void Record(SoundEvent event);
    struct Voice {
        int sourceId;
        double start;
        float length;
        bool loop;
    };
    std::vector<Voice> voices_;
};

}  // namespace wob
