// Effects by clip name through SoundManager, and the click and music sources of SoundControl,
// heard through the engine's recording output.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/SoundControl.h"
#include "app/SoundManager.h"
#include "app/SoundToggles.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/UserSettings.h"

namespace wob {
namespace {

namespace fs = std::filesystem;

// A short mono 16-bit tone, enough for the loader and the recorder.
void WriteWav(const fs::path& file, int samples = 441) {
    // Both helpers write the bytes as the host holds them, which gives the little-endian fields of
    // a WAV file on a little-endian machine.
    auto put32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    fs::create_directories(file.parent_path());
    std::ofstream o(file, std::ios::binary);
    // Each sample takes two bytes, so the default 441 samples make 882 bytes, or 10 ms of sound.
    const uint32_t dataBytes = static_cast<uint32_t>(samples) * 2;
    o.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the data,
    // 918 by default.
    put32(o, 36 + dataBytes);
    o.write("WAVEfmt ", 8);
    // The format fields must agree with each other: 16 bytes of format data, PCM, one channel,
    // 44100 samples a second, 44100 * 2 = 88200 bytes a second, 2 bytes per frame, 16 bits per
    // sample.
    put32(o, 16);
    put16(o, 1);
    put16(o, 1);
    put32(o, 44100);
    put32(o, 88200);
    put16(o, 2);
    put16(o, 16);
    o.write("data", 4);
    put32(o, dataBytes);
    // A sawtooth that climbs from 0 to 49 * 400 = 19600 and repeats every 50 samples, well inside
    // the signed 16-bit range.
    for (int i = 0; i < samples; ++i) put16(o, static_cast<uint16_t>((i % 50) * 400));
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Use(nullptr);
        root = fs::temp_directory_path() / ("wob-sound-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        WriteWav(root / "Sounds" / "gem.wav");
        WriteWav(root / "Sounds" / "hit-01.wav");
        // Lies outside the Sounds folder on purpose: the sources load it directly, while an effect
        // name must not reach it.
        WriteWav(root / "click.wav");
        // Drops clips cached under an earlier test's root before the new root is set.
        Resources::UnloadAll();
        Resources::SetRoot(root);
        Log::Clear();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        engine.reset();
        Resources::UnloadAll();
        PlayerPrefs::Use(nullptr);
        fs::remove_all(root);
    }
    // The recorder belongs to the engine, so fetch it anew after an engine is replaced and don't
    // keep the reference.
    RecordingAudioOutput& Heard() { return *engine->Service<Audio>().Recorder(); }

    fs::path root;
    std::unique_ptr<Engine> engine;
};

TEST_F(SoundTest, FirstRequestLoadsFromTheSoundsFolderAndLaterOnesPlayFromTheCache) {
    SoundManager* sounds = SoundManager::Instance();
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(sounds->sfxAS.Get(), nullptr) << "a source of its own when none was set";
    // Equal ids mean that the source sits on the manager's own object.
    EXPECT_EQ(sounds->sfxAS->gameObject().GetInstanceID(), sounds->gameObject().GetInstanceID());

    sounds->PlaySFX("gem", 0.45f);
    ASSERT_EQ(Heard().played.size(), 1u);
    // Read this before the next PlaySFX: a new entry in played may move the old ones.
    const SoundEvent& first = Heard().played[0];
    EXPECT_EQ(first.clipPath, "Sounds/gem");
    EXPECT_TRUE(first.oneShot);
    // The effects play below full scale, leaving the mix its headroom.
    EXPECT_FLOAT_EQ(first.volume, 0.45f * SoundManager::EFFECTS_VOLUME);
    EXPECT_EQ(sounds->Dict().size(), 1u);

    // With the file gone, only the cache can still play it.
    fs::remove(root / "Sounds" / "gem.wav");
    // Both the file and the copy held by Resources are gone now, so a second "gem" can only come
    // from the manager's own cache.
    Resources::UnloadAll();
    // A clip is heard once per frame, so "gem" needs a new frame before it can sound again.
    engine->Frame(1.0f / 60.0f);
    sounds->PlaySFX("gem", 1.0f);
    sounds->PlaySFX("hit-01", 1.0f);  // overlaps, does not replace
    ASSERT_EQ(Heard().played.size(), 3u);
    EXPECT_EQ(Heard().played[1].clipPath, "Sounds/gem");
    EXPECT_FLOAT_EQ(Heard().played[1].volume, SoundManager::EFFECTS_VOLUME);
    EXPECT_EQ(Heard().Count("hit-01"), 1u);
    EXPECT_FALSE(Log::Contains("not exist"));

    // One block wall meeting three parts in a frame asks three times: one hit is heard. The
    // next frame's hit is a new one.
    sounds->PlaySFX("hit-01", 1.0f);
    // Together with the request before the frame's checks this is the third "hit-01" in one frame,
    // and the count stays at 1. The limit is per clip, as "gem" and "hit-01" both sounded in this
    // frame.
    sounds->PlaySFX("hit-01", 1.0f);
    EXPECT_EQ(Heard().Count("hit-01"), 1u);
    engine->Frame(1.0f / 60.0f);
    sounds->PlaySFX("hit-01", 1.0f);
    EXPECT_EQ(Heard().Count("hit-01"), 2u);
}

TEST_F(SoundTest, MissingClipLogsEveryRequestAndPlaysNothing) {
    SoundManager* sounds = SoundManager::Instance();
    sounds->PlaySFX("DM-CGS-44", 1.0f);
    // Both requests fall in the same frame and both are logged, so the once-per-frame limit
    // doesn't swallow failures.
    sounds->PlaySFX("DM-CGS-44", 1.0f);
    EXPECT_EQ(Log::Count("Sounds/DM-CGS-44 not exist"), 2u);
    EXPECT_TRUE(Log::Contains("Sounds/DM-CGS-44 not exist", LogLevel::Error));
    EXPECT_TRUE(Heard().played.empty());
    EXPECT_TRUE(sounds->Dict().empty()) << "a failed load is not remembered";

    // A clip that turns up later is found on the next request.
    WriteWav(root / "Sounds" / "DM-CGS-44.wav");
    // Still the same frame as the failed requests: a failure neither blocks the name for the frame
    // nor leaves an entry in the cache.
    sounds->PlaySFX("DM-CGS-44", 1.0f);
    EXPECT_EQ(Heard().Count("DM-CGS-44"), 1u);

    // A name that is no plain path loads nothing and says so.
    sounds->PlaySFX("../click", 1.0f);
    // click.wav does exist one folder above Sounds, so simply joining the paths would have found
    // it.
    EXPECT_TRUE(Log::Contains("Sounds/../click not exist"));
    EXPECT_EQ(Heard().Count("click"), 0u);
}

TEST_F(SoundTest, SoundSettingOffSilencesEffectsWithoutLoadingAnything) {
    UserSettings::SetSoundOn(false);
    SoundManager* sounds = SoundManager::Instance();
    sounds->PlaySFX("gem", 0.45f);
    // This clip doesn't exist, yet no error is logged: the setting is checked before the clip is
    // looked up.
    sounds->PlaySFX("missing-one", 1.0f);
    EXPECT_TRUE(Heard().played.empty());
    EXPECT_TRUE(sounds->Dict().empty());
    EXPECT_FALSE(Log::Contains("not exist"));
    UserSettings::SetSoundOn(true);
    sounds->PlaySFX("gem", 0.45f);
    EXPECT_EQ(Heard().Count("gem"), 1u);
}

// Here the sound is switched through SoundToggles, and in the test before through UserSettings;
// PlaySFX has to obey either way.
TEST_F(SoundTest, SoundToggleOffSilencesTheEffectsToo) {
    SoundManager* sounds = SoundManager::Instance();
    SoundToggles::ToggleSound();  // never stored reads as on: the first press turns it off
    EXPECT_EQ(PlayerPrefs::GetInt(SoundToggles::SOUND_KEY, -1), 0);
    sounds->PlaySFX("gem", 0.45f);
    EXPECT_TRUE(Heard().played.empty());
    SoundToggles::ToggleSound();
    sounds->PlaySFX("gem", 0.45f);
    EXPECT_EQ(Heard().Count("gem"), 1u);
}

TEST_F(SoundTest, PlacedManagerUsesTheSourceOnItsObject) {
    GameObject* go = GameObject::Create("Sfx");
    // The source must be on the object before the manager is added, since the manager picks it up
    // at that moment.
    AudioSource* source = go->AddComponent<AudioSource>();
    source->volume = 0.5f;
    SoundManager* placed = go->AddComponent<SoundManager>();
    EXPECT_EQ(placed->sfxAS.Get(), source);
    // The placed manager takes the shared slot, so Instance() returns it and doesn't make another.
    EXPECT_EQ(SoundManager::Instance(), placed);
    placed->PlaySFX("gem", 0.8f);
    ASSERT_EQ(Heard().played.size(), 1u);
    // 0.8 * 0.5 = 0.4. EFFECTS_VOLUME plays no part, as a placed source keeps the volume it was
    // given.
    EXPECT_FLOAT_EQ(Heard().played[0].volume, 0.4f) << "the source's volume scales the effect";
}

// Adds a SoundControl with a click source and a music source, both on one object.
class SoundControlTest : public SoundTest {
protected:
    // The object is active throughout, so the control wakes before its sources are set. A test of
    // what happens on waking has to build its own inactive object, as the one for the saved
    // switches does.
    SoundControl* MakeControl(const char* name) {
        GameObject* go = GameObject::Create(name);
        auto* sfx = go->AddComponent<AudioSource>();
        auto* music = go->AddComponent<AudioSource>();
        music->clip = Resources::Load<AudioClip>("click");
        music->loop = true;
        // Neither source may start by itself, or the recorder would hold sounds the test didn't
        // ask for.
        music->playOnAwake = false;
        sfx->playOnAwake = false;
        auto* control = go->AddComponent<SoundControl>();
        control->sfxSource = sfx;
        control->musicSource = music;
        control->hitSound = Resources::Load<AudioClip>("click");
        return control;
    }
};

TEST_F(SoundControlTest, MuteControlsReachTheirOwnSourceOnly) {
    SoundControl* control = MakeControl("SoundControl");
    ASSERT_EQ(SoundControl::Instance.Get(), control);
    SoundManager* sounds = SoundManager::Instance();
    control->musicSource->Play();

    control->klik();
    control->SFXMUTE();
    // A muted click is still played and recorded, but Audible() leaves it out: four sounds are
    // played and three are heard.
    control->klik();
    // The effect goes through the SoundManager's own source, so SFXMUTE doesn't touch it.
    sounds->PlaySFX("gem", 1.0f);
    std::vector<SoundEvent> heard = Heard().Audible();
    ASSERT_EQ(heard.size(), 3u) << "music, one click, the effect";
    EXPECT_EQ(heard[1].sourceId, control->sfxSource->GetInstanceID());
    EXPECT_EQ(heard[2].clip, "gem");
    EXPECT_TRUE(Heard().played.back().oneShot);
    EXPECT_TRUE(control->musicSource->isPlaying()) << "muting the click leaves the music alone";

    control->SFXUNMUTE();
    // SOUNDMUTE and SOUNDUNMUTE act on the music source, SFXMUTE and SFXUNMUTE on the click
    // source.
    control->SOUNDMUTE();
    EXPECT_TRUE(control->musicSource->mute);
    EXPECT_FALSE(control->sfxSource->mute);
    control->SOUNDUNMUTE();
    EXPECT_FALSE(control->musicSource->mute);
}

TEST_F(SoundControlTest, SavedSwitchesHoldFromTheFirstFrame) {
    struct Case {
        int music, sound;  // -1: never stored
    };
    // The last pair stores nothing, and both switches must then read as on.
    for (const Case c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{-1, -1}}) {
        SCOPED_TRACE("Music " + std::to_string(c.music) + ", Sound " + std::to_string(c.sound));
        engine.reset();
        // Clears the values stored by the previous case, which the case with nothing stored
        // depends on. The old engine is gone by then, and the new one starts after the values are
        // written.
        PlayerPrefs::Use(nullptr);
        if (c.music >= 0) PlayerPrefs::SetInt(SoundToggles::MUSIC_KEY, c.music);
        if (c.sound >= 0) PlayerPrefs::SetInt(SoundToggles::SOUND_KEY, c.sound);
        engine = std::make_unique<Engine>();
        // As the run scene holds it: the control on the parent, the sources on its children,
        // the music starting by itself as it wakes.
        GameObject* go = GameObject::Create("Sound");
        // Inactive until all is wired, so the control and the self-starting music wake together
        // with the saved switches already in place.
        go->SetActive(false);
        auto* control = go->AddComponent<SoundControl>();
        auto* music = GameObject::Create("Music", &go->transform())->AddComponent<AudioSource>();
        music->clip = Resources::Load<AudioClip>("click");
        music->playOnAwake = true;
        auto* sfx = GameObject::Create("Click", &go->transform())->AddComponent<AudioSource>();
        sfx->playOnAwake = false;
        control->sfxSource = sfx;
        control->musicSource = music;
        control->hitSound = Resources::Load<AudioClip>("click");
        go->SetActive(true);
        // No frame has run since waking, so a switch applied a frame late would let this click
        // through.
        control->klik();
        SoundManager::Instance()->PlaySFX("gem", 1.0f);
        EXPECT_EQ(music->mute, c.music == 0);
        EXPECT_EQ(sfx->mute, c.sound == 0);
        // Music adds one sound, and the sound switch adds two, the click and the effect: {0, 0}
        // gives 0, {1, 0} gives 1, {0, 1} gives 2 and nothing stored gives 3.
        EXPECT_EQ(Heard().Audible().size(), static_cast<size_t>((c.music != 0) + 2 * (c.sound != 0)))
            << "the music, the click and the effect, as switched";
    }
}

TEST_F(SoundControlTest, ClickRestartsAndOnlyTheFirstControlStays) {
    SoundControl* first = MakeControl("SoundControl");
    first->klik();
    // Both clicks count although they fall in one frame: the once-per-frame limit belongs to
    // SoundManager and not to klik.
    first->klik();
    EXPECT_EQ(Heard().Count("click"), 2u);
    EXPECT_FALSE(Heard().played[1].oneShot) << "the click is the source's own clip, restarted";
    EXPECT_TRUE(first->gameObject().GetScene()->IsPersistent());

    SoundControl* second = MakeControl("SoundControl in a later scene");
    Ref<GameObject> secondObject = &second->gameObject();
    // The second control is still there when MakeControl returns; its removal is carried out by
    // the frame, and the handle then reads null.
    engine->Frame(1 / 60.f);
    EXPECT_EQ(secondObject.Get(), nullptr) << "a later copy removes itself";
    EXPECT_EQ(SoundControl::Instance.Get(), first);
}

}  // namespace
}  // namespace wob
