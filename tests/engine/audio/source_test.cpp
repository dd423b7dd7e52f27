/*
 * Checks how AudioSource turns its calls into sound events, through the output held by the
 * engine's Audio service. Most tests read the recorder that stands there by default, which notes
 * what would have been heard; the last one installs its own output and counts the calls that reach
 * it. Each test makes its Engine before any object, and playing time moves on only as the test
 * runs frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../resources/FixtureRoot.h"
#include "WavBytes.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"

namespace wob::test {
namespace {

// A silent mono clip of the given length. At 1000 samples a second, 0.2 s is 200 samples, and the
// lengths used here come out as whole counts.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    const int rate = 1000;
    return AudioClip::FromSamples(name, rate, 1, std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f));
}

TEST(AudioSource, PlaysAndOneShotsAreRecordedAtTheirVolumes) {
    Engine engine;
    auto* sfx = GameObject::Create("SoundManager")->AddComponent<AudioSource>();
    sfx->volume = 0.5f;
    auto gem = Clip("gem", 0.2f);
    sfx->PlayOneShot(gem, 0.45f);
    sfx->PlayOneShot(gem);
    sfx->mute = true;
    // Muting comes last, so the two gem shots before it stay audible. This third one is still put
    // on record, but Audible and Count both leave it out.
    sfx->PlayOneShot(Clip("punch", 0.1f), 0.7f);

    RecordingAudioOutput* rec = engine.Service<Audio>().Recorder();
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->played.size(), 3u);
    const SoundEvent& first = rec->played[0];
    EXPECT_EQ(first.clip, "gem");
    EXPECT_FLOAT_EQ(first.volumeScale, 0.45f);
    EXPECT_FLOAT_EQ(first.volume, 0.225f) << "source volume × scale";
    EXPECT_EQ(first.source, "SoundManager");
    EXPECT_EQ(first.sourceId, sfx->GetInstanceID());
    EXPECT_TRUE(first.oneShot);
    EXPECT_FLOAT_EQ(rec->played[1].volume, 0.5f);
    EXPECT_TRUE(rec->played[2].muted) << "a muted source is recorded, flagged as unheard";
    EXPECT_EQ(rec->Audible().size(), 2u);
    EXPECT_EQ(rec->Count("gem"), 2u);
    EXPECT_EQ(rec->Count("punch"), 0u);
    EXPECT_FALSE(sfx->isPlaying()) << "one-shots are not the source's own clip";
}

TEST(AudioSource, TheRecorderKeepsABoundedRecordOfTheLatestSounds) {
    Engine engine;
    auto* sfx = GameObject::Create("SoundManager")->AddComponent<AudioSource>();
    auto gem = Clip("gem", 0.05f);
    // Enough sounds to overflow the record several times, with 7 more so that the total is not a
    // plain multiple of the limit.
    const size_t total = RecordingAudioOutput::MAX_RECORDED * 5 + 7;
    for (size_t i = 0; i < total; ++i) {
        // The volume steps from 0 to 0.99 and starts over, which marks each sound by its place:
        // the last one, at index total - 1, must carry the volume worked out from that index
        // below.
        sfx->volume = static_cast<float>(i % 100) / 100.0f;
        sfx->PlayOneShot(gem);
    }
    RecordingAudioOutput* rec = engine.Service<Audio>().Recorder();
    EXPECT_LE(rec->played.size(), RecordingAudioOutput::MAX_RECORDED);
    // What was let go is counted, so kept and dropped together still give every sound played.
    EXPECT_EQ(rec->played.size() + rec->dropped, total);
    EXPECT_FLOAT_EQ(rec->played.back().volume, static_cast<float>((total - 1) % 100) / 100.0f) << "the newest is kept";
}

TEST(AudioSource, ItsClipPlaysForItsLengthLoopsAndStops) {
    Engine engine;
    auto* music = GameObject::Create("Music")->AddComponent<AudioSource>();
    // The clip is set after the component was added, so play on awake had nothing to start and the
    // source is still quiet here.
    music->clip = Clip("click", 0.1f);
    EXPECT_FALSE(music->isPlaying());
    music->Play();
    EXPECT_TRUE(music->isPlaying());
    // Five frames are about 0.083 s, short of the clip's 0.1 s; the two after them bring it to
    // about 0.117 s, past its end.
    engine.RunFrames(5, 1 / 60.f);
    EXPECT_TRUE(music->isPlaying());
    engine.RunFrames(2, 1 / 60.f);
    EXPECT_FALSE(music->isPlaying()) << "0.1 s have passed";
    // Stays at zero for the rest of the test, so the looping part below runs in a paused game as
    // well.
    engine.time.timeScale = 0.0f;
    music->Play();
    engine.RunFrames(7, 1 / 60.f);
    EXPECT_FALSE(music->isPlaying()) << "sound runs in real time, paused game or not";

    music->loop = true;
    music->Play();
    // Half a second, five times the length of the clip: only looping can keep it playing.
    engine.RunFrames(30, 1 / 60.f);
    EXPECT_TRUE(music->isPlaying());
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    music->Play();
    music->gameObject().SetActive(false);
    EXPECT_FALSE(music->isPlaying()) << "deactivating stops it";
    music->gameObject().SetActive(true);
    EXPECT_TRUE(music->isPlaying()) << "play on awake starts it again when it is enabled";
    RecordingAudioOutput* rec = engine.Service<Audio>().Recorder();
    EXPECT_TRUE(rec->played.back().loop);
    // Four calls to Play and the start on being enabled again. The repeats of the loop add no
    // events of their own.
    EXPECT_EQ(rec->Count("click"), 5u);
}

TEST(AudioSource, ContentSourcesPlayOnAwakeAndBadCallsAreLogged) {
    FixtureRoot root;
    // 800 samples at 8000 a second, 0.1 s of silence. It has to be on disk before the object tree
    // below asks for "Sounds/theme", a path without folder root or extension.
    root.Dir().Write("content/Sounds/theme.wav", Wav16(8000, 1, std::vector<int16_t>(800, 0)));
    Engine engine;
    // Cleared after the engine is up, so that the check for an empty log speaks of loading this
    // object alone.
    Log::Clear();
    GameObject* go = ObjectTree::Load(nlohmann::json::parse(R"({
        "name": "MusicSource",
        "components": [{"type": "AudioSource", "clip": "Sounds/theme", "loop": true, "volume": 0.3}]
    })"));
    ASSERT_NE(go, nullptr);
    auto* source = go->GetComponent<AudioSource>();
    ASSERT_TRUE(source->clip);
    EXPECT_TRUE(source->isPlaying());
    RecordingAudioOutput* rec = engine.Service<Audio>().Recorder();
    ASSERT_EQ(rec->played.size(), 1u);
    EXPECT_EQ(rec->played[0].clip, "theme");
    EXPECT_EQ(rec->played[0].clipPath, "Sounds/theme");
    EXPECT_FLOAT_EQ(rec->played[0].volume, 0.3f);
    EXPECT_TRUE(rec->played[0].loop);
    EXPECT_EQ(Log::Entries().size(), 0u);

    source->PlayOneShot(nullptr);
    EXPECT_TRUE(Log::Contains("PlayOneShot was given no clip", LogLevel::Warning));
    source->SetEnabled(false);
    // Drops the earlier warning, so the count below is of the two refused calls only. Neither of
    // them reaches the recorder, which stays at the one sound from loading.
    Log::Clear();
    source->PlayOneShot(source->clip);
    source->Play();
    EXPECT_EQ(Log::Count("cannot play while it is disabled"), 2u);
    EXPECT_EQ(rec->played.size(), 1u);
}

// An output that only counts, as a device backend would stand in.
class CountingOutput final : public AudioOutput {
public:
    int plays = 0, shots = 0, stops = 0, updates = 0, forgets = 0;
    void Play(AudioSource&, std::shared_ptr<AudioClip>) override { ++plays; }
    void PlayOneShot(AudioSource&, std::shared_ptr<AudioClip>, float) override { ++shots; }
    void Stop(AudioSource&) override { ++stops; }
    // True from the first Play on, even after a Stop, which is enough to show that the source asks
    // its output instead of keeping its own answer.
    bool IsPlaying(const AudioSource&) const override { return plays > 0; }
    void Update() override { ++updates; }
    void Forget(const AudioSource&) override { ++forgets; }
};

TEST(AudioSource, AnInstalledOutputGetsEveryCallAndAFrameTick) {
    Engine engine;
    auto owned = std::make_unique<CountingOutput>();
    // Kept because ownership moves to the Audio service on the next line. It is good only until
    // another output is set, so the counts are all read before SetOutput(nullptr).
    CountingOutput* out = owned.get();
    engine.Service<Audio>().SetOutput(std::move(owned));
    EXPECT_EQ(engine.Service<Audio>().Recorder(), nullptr);
    GameObject* go = GameObject::Create("Sfx");
    auto* source = go->AddComponent<AudioSource>();
    source->clip = Clip("hit-01", 0.1f);
    source->Play();
    source->PlayOneShot(source->clip, 1.0f);
    EXPECT_TRUE(source->isPlaying());
    engine.RunFrames(3, 1 / 60.f);
    Object::Destroy(go);
    // This frame carries the destruction through before the counts are read, and its tick is the
    // fourth update after the three frames above.
    engine.Frame(1 / 60.f);
    EXPECT_EQ(out->plays, 1);
    EXPECT_EQ(out->shots, 1);
    EXPECT_EQ(out->updates, 4);
    EXPECT_EQ(out->stops, 1) << "destroying disables first, which stops";
    EXPECT_EQ(out->forgets, 1);
    // Passing null brings the recorder back, so there is an output again.
    engine.Service<Audio>().SetOutput(nullptr);
    EXPECT_NE(engine.Service<Audio>().Recorder(), nullptr);
}

}  // namespace
}  // namespace wob::test
