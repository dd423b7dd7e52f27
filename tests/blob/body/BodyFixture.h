#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "blob/body/Blob.h"
#include "blob/body/BlobAnimator.h"
#include "blob/body/BlobFigure.h"
#include "blob/body/BlobMuscle.h"
#include "blob/body/BlobRenderer.h"
#include "blob/body/SkinModel.h"
#include "blob/pool/CoolPool.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/device/Haptics.h"
#include "engine/resources/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/ShopManager.h"

namespace wob::test {

// The run around the blob: whether it plays, and how often it was lost. Backed by a real run
// controller (see RunStandIn.cpp).
void StartRun(Engine& engine);
void SetPlaying(bool playing);
int Losses();

// A blob in the default look, set up as the character does it at run start, with two effect
// templates so the hits have something to show.
class BodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::Clear();
        // The worn skin is saved; every test starts in the default look.
        PlayerPrefs::DeleteAll();
        Resources::SetRoot(WOB_CONTENT_DIR);
        engine.CreateScene("Gameplay");
        StartRun(engine);
        burst = GameObject::Create("Burst");
        burst->SetActive(false);
        splat = GameObject::Create("Splat");
        splat->SetActive(false);
        blobObject = GameObject::Create("Blob");
        blob = blobObject->AddComponent<Blob>();
        blob->explodeFX = burst;
        blob->splatFX = splat;
        model = BlobFigure::Build(BlobFigure::Skins().front(), &blobObject->transform());
        blob->Init();
        SetPlaying(true);
        Haptics().Clear();
    }

    RecordingHaptics& Haptics() { return *engine.Service<wob::Haptics>().Recorder(); }
    size_t Pulses() { return Haptics().Count(HapticKind::Light); }
    BlobMuscle* Part(BlobType t) const { return blob->Muscle(t); }
    bool Attached(BlobType t) const { return Part(t)->alive; }
    std::vector<BlobType> Detached() const {
        std::vector<BlobType> off;
        for (int i = 0; i < BLOB_TYPE_COUNT; ++i)
            if (!Attached(static_cast<BlobType>(i))) off.push_back(static_cast<BlobType>(i));
        return off;
    }
    const char* Motion() const { return blob->Animator()->CurrentTrigger(); }
    bool BubbleShown() const { return blob->bubbleModel && blob->bubbleModel->ActiveSelf(); }
    bool BodyMeshShown() const { return Part(BlobType::Body)->blobRenderer()->gameObject().ActiveSelf(); }
    void Seconds(float s) {
        for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) engine.Frame(1.0f / 60.0f);
    }
    // Hits like a damaging obstacle does, on `part`.
    void Hit(BlobType part) { blob->Decrease(Part(part)); }

    Engine engine;
    GameObject* burst = nullptr;
    GameObject* splat = nullptr;
    GameObject* blobObject = nullptr;
    GameObject* model = nullptr;
    Blob* blob = nullptr;
};

}  // namespace wob::test
