/*
 * Holds the engine's sound output and implements the recorder used when no other output is
 * installed. The recorder writes each play to a bounded log as a snapshot of source and clip. A
 * separate voice list, with at most one entry per source, answers whether a clip is still running.
 * The service updates its output once a frame through an engine hook.
 */
#include "engine/audio/Audio.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace wob {

namespace {
double Now() {
    Engine* e = Engine::TryCurrent();
    return e ? static_cast<double>(e->time.realtimeSinceStartup) : 0.0;
}

SoundEvent EventFor(const AudioSource& source, const AudioClip& clip, float scale, bool oneShot) {
    SoundEvent e;
    e.clip = clip.name;
    e.clipPath = clip.resourcePath;
    e.volumeScale = scale;
    // A source at volume 0.5 playing with scale 0.45 is recorded at 0.225.
    e.volume = source.volume * scale;
    e.source = source.gameObject().Name();
    e.sourceId = source.GetInstanceID();
    e.muted = source.mute;
    e.oneShot = oneShot;
    e.loop = !oneShot && source.loop;
    e.time = Now();
    return e;
}
}  // namespace

// ------------------------------------------------------------------ recorder

void RecordingAudioOutput::Record(SoundEvent event) {
    // The trim happens before the push: with 4096 events held, the oldest 2048 go, dropped grows
    // by 2048, and the new event makes 2049.
    if (played.size() >= MAX_RECORDED) {
        const size_t half = MAX_RECORDED / 2;
        played.erase(played.begin(), played.begin() + static_cast<std::ptrdiff_t>(half));
        dropped += half;
    }
    played.push_back(std::move(event));
}

void RecordingAudioOutput::Play(AudioSource& source, std::shared_ptr<AudioClip> clip) {
    Record(EventFor(source, *clip, 1.0f, false));
    // Removing the old voice first keeps one entry per source, so a restarted clip is timed from
    // its new beginning.
    Forget(source);
    voices_.push_back({source.GetInstanceID(), Now(), clip->Length(), source.loop});
}

void RecordingAudioOutput::PlayOneShot(AudioSource& source, std::shared_ptr<AudioClip> clip, float volumeScale) {
    // No voice is added, so one-shots do not affect IsPlaying.
    Record(EventFor(source, *clip, volumeScale, true));
}

void RecordingAudioOutput::Stop(AudioSource& source) { Forget(source); }

bool RecordingAudioOutput::IsPlaying(const AudioSource& source) const {
    // A looping voice counts as playing until it is forgotten; others end once their length has
    // elapsed. The loop flag is the one read when Play was called.
    for (const Voice& v : voices_)
        if (v.sourceId == source.GetInstanceID()) return v.loop || Now() - v.start < static_cast<double>(v.length);
    return false;
}

void RecordingAudioOutput::Forget(const AudioSource& source) {
    const int id = source.GetInstanceID();
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.sourceId == id; }),
                  voices_.end());
}

std::vector<SoundEvent> RecordingAudioOutput::Audible() const {
    std::vector<SoundEvent> out;
    for (const SoundEvent& e : played)
        if (!e.muted) out.push_back(e);
    return out;
}

size_t RecordingAudioOutput::Count(const std::string& clip) const {
    return static_cast<size_t>(
        std::count_if(played.begin(), played.end(), [&](const SoundEvent& e) { return !e.muted && e.clip == clip; }));
}

// ------------------------------------------------------------------ service

Audio::Audio(Engine& engine) : engine_(engine), output_(std::make_unique<RecordingAudioOutput>()) {
    // After the updates and tweens, so the mixer sees this frame's volume and mute.
    hook_ = engine.AddHook(FramePhase::Render, [this] { output_->Update(); }, -100);
}

// The hook captures this service, so it must be removed before the service is gone.
Audio::~Audio() { engine_.RemoveHook(hook_); }

void Audio::SetOutput(std::unique_ptr<AudioOutput> output) {
    // The output is never left null, which Output() and the frame hook rely on.
    output_ = output ? std::move(output) : std::make_unique<RecordingAudioOutput>();
}

Audio* Audio::Current() {
    Engine* engine = Engine::TryCurrent();
    if (!engine || engine->IsShutDown()) return nullptr;
    return &engine->Service<Audio>();
}

}  // namespace wob
