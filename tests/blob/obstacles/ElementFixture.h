#pragma once
// A small run for the track elements: a run controller with a runner whose head carries a real
// blob (the default figure, six parts), sounds and haptics recorded, and a content root made for
// the test that holds the shipped element templates, a "GameConst" naming the element layer and
// one short clip for every sound the elements play.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/SoundManager.h"
#include "blob/body/Blob.h"
#include "blob/body/BlobFigure.h"
#include "blob/body/BlobMuscle.h"
#include "blob/element/Element.h"
#include "blob/pool/CoolPool.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/device/Haptics.h"
#include "engine/resources/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/Profile.h"
#include "progress/ShopManager.h"
#include "progress/UserSettings.h"
#include "run/controller/Character.h"
#include "run/controller/Gameplay.h"

namespace wob::test {

namespace fs = std::filesystem;

inline void WriteWav(const fs::path& file) {
    auto put32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    fs::create_directories(file.parent_path());
    std::ofstream o(file, std::ios::binary);
    const int samples = 200;
    o.write("RIFF", 4);
    put32(o, 36 + samples * 2);
    o.write("WAVEfmt ", 8);
    put32(o, 16);
    put16(o, 1);
    put16(o, 1);
    put32(o, 22050);
    put32(o, 44100);
    put16(o, 2);
    put16(o, 16);
    o.write("data", 4);
    put32(o, samples * 2);
    for (int i = 0; i < samples; ++i) put16(o, static_cast<uint16_t>((i % 20) * 900));
}

// The element layer of the test's "GameConst".
inline constexpr int ELEMENT_LAYER = 10;

class ElementTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::Use(nullptr);
        Log::Clear();
        // The run here has no level, home screen or loading overlay; what it says about them
        // is read back by the tests that care, not printed.
        Log::SetQuiet(true);

        root = fs::temp_directory_path() / ("wob-elements-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        const fs::path shipped = WOB_CONTENT_DIR;
        fs::copy(shipped / "Elements", root / "Elements", fs::copy_options::recursive);
        if (fs::exists(shipped / "ShopData.json")) fs::copy(shipped / "ShopData.json", root / "ShopData.json");
        std::ofstream(root / "GameConst.json") << R"({"type": "GameConst", "characterLayer": 9, "elementLayer": 1024})";
        for (const char* clip : {"punch", "hit-01", "gem", "DM-CGS-32", "DM-CGS-45", "DM-CGS-15", "DM-CGS-47", "DM-CGS-44"})
            WriteWav(root / "Sounds" / (std::string(clip) + ".wav"));
        Resources::UnloadAll();
        Resources::SetRoot(root);

        engine = std::make_unique<Engine>();
        engine->CreateScene("Gameplay");
        BuildRun();
        Heard().Clear();
        Felt().Clear();
        Log::Clear();
    }

    void TearDown() override {
        engine.reset();
        Log::SetQuiet(false);
        Resources::UnloadAll();
        PlayerPrefs::Use(nullptr);
        fs::remove_all(root);
    }

    // The runner as the run scene holds it: controller, runner, head, blob with the default figure.
    void BuildRun() {
        GameObject* run = GameObject::Create("Run");
        run->SetActive(false);
        gameplay = run->AddComponent<Gameplay>();
        GameObject* runnerObject = GameObject::Create("Character", &run->transform());
        character = runnerObject->AddComponent<Character>();
        GameObject* head = GameObject::Create("Head", &runnerObject->transform());
        GameObject* anchor = GameObject::Create("CameraAnchor", &runnerObject->transform());
        character->head = &head->transform();
        character->flowCamera = &anchor->transform();
        GameObject* blobObject = GameObject::Create("Blob", &head->transform());
        blob = blobObject->AddComponent<Blob>();
        blob->explodeFX = Resources::LoadTemplate("Elements/Fx/Burst");
        blob->splatFX = Resources::LoadTemplate("Elements/Fx/Splat");
        BlobFigure::Build(BlobFigure::Skins().front(), &blobObject->transform());
        gameplay->character = character;
        run->SetActive(true);
    }

    void Play() { gameplay->Play(); }

    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) engine->Frame(1.0f / 60.0f);
    }

    // A fresh copy of a shipped element template, on the road at the origin and set up for the run.
    template <class T>
    T* Place(const std::string& templatePath, const Vector3& at = Vector3::zero) {
        GameObject* tmpl = Resources::LoadTemplate(templatePath);
        EXPECT_NE(tmpl, nullptr) << templatePath;
        if (!tmpl) return nullptr;
        GameObject* copy = Instantiate(*tmpl);
        copy->transform().SetPosition(at);
        T* element = copy->GetComponent<T>();
        EXPECT_NE(element, nullptr) << templatePath << " has no element of the kind asked for";
        if (element) element->Init();
        return element;
    }

    BlobMuscle* Part(BlobType type) const { return blob->Muscle(type); }
    bool Attached(BlobType type) const { return Part(type)->alive; }
    int AttachedCount() const {
        int n = 0;
        for (int i = 0; i < BLOB_TYPE_COUNT; ++i) n += Attached(static_cast<BlobType>(i)) ? 1 : 0;
        return n;
    }
    // Moves a body part (and the whole blob with it) so the part stands at `world`.
    void PutPartAt(BlobType type, const Vector3& world) {
        Transform& b = blob->transform();
        b.SetPosition(b.Position() + (world - Part(type)->transform().Position()));
    }

    RecordingAudioOutput& Heard() { return *engine->Service<Audio>().Recorder(); }
    RecordingHaptics& Felt() { return *engine->Service<Haptics>().Recorder(); }
    // The volume the only play of `clip` was asked for at (the effects source plays everything
    // at EFFECTS_VOLUME of it); -1 when it was not heard exactly once.
    float VolumeOf(const std::string& clip) {
        float volume = -1.0f;
        int count = 0;
        for (const SoundEvent& e : Heard().Audible())
            if (e.clip == clip) volume = e.volume / SoundManager::EFFECTS_VOLUME, ++count;
        return count == 1 ? volume : -1.0f;
    }
    size_t SoundsHeard() { return Heard().Audible().size(); }

    fs::path root;
    std::unique_ptr<Engine> engine;
    Gameplay* gameplay = nullptr;
    Character* character = nullptr;
    Blob* blob = nullptr;
};

}  // namespace wob::test
