// The real run scene in a real window (Xvfb and Mesa's software GL under the test command): what
// a player sees of the blob on the road, by the pixels of the picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/FirstLaunch.h"
#include "app/AssetManager.h"
#include "app/DontDestroy.h"
#include "foundation/EventManager.h"
#include "app/SceneMaster.h"
#include "app/SoundControl.h"
#include "app/SoundManager.h"
#include "blob/body/Blob.h"
#include "blob/body/BlobFigure.h"
#include "blob/body/BlobRenderer.h"
#include "blob/body/SkinModel.h"
#include "blob/pool/CoolPool.h"
#include "engine/backend/sdl/PngWriter.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/MemoryStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "progress/Profile.h"
#include "progress/ShopManager.h"
#include "progress/UserSettings.h"
#include "run/controller/Character.h"
#include "run/GameState.h"
#include "run/controller/Gameplay.h"
#include "run/finish/FinishStage.h"
#include "run/track/EnvironmentTheme.h"
#include "run/track/Level.h"
#include "support/WindowFixture.h"

namespace wob::test {
namespace {

namespace fs = std::filesystem;

class LookTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        dataDir = test::StartFromFirstLaunch("look");
        Log::SetQuiet(true);
    }
    void TearDown() override {
        if (engine_) Time::SetTimeScale(1.0f);
        WindowTest::TearDown();
        Resources::UnloadAll();
        PlayerPrefs::Use(nullptr);
        DataFolder::SetOverride({});
        Log::SetQuiet(false);
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }

    // The run scene playing its first moments, then held still so the picture can be read.
    Gameplay* StartRun(int width, int height, bool hold = true) {
        OpenWindow(width, height, true);
        SceneManager::LoadScene("Gameplay");
        Render(3);
        Gameplay* run = Gameplay::Instance();
        if (!run) return nullptr;
        if (GameObject* start = GameObject::Find("StartControl")) start->GetComponent<Button>()->onClick.Invoke();
        Render(2);
        if (hold) Time::SetTimeScale(0.0f);
        return run;
    }

    // The share of the pixels on the line through the middle of `part` (within the middle half
    // of its width on screen) that differ from the road beside the blob by more than `margin`,
    // and the darkest pixel just round its silhouette relative to the road.
    struct Contrast {
        float standsOut = 0.0f;
        float edgeDarkening = 0.0f;
    };
    Contrast Measure(Camera& camera, const Renderer& part, const Transform& runner) {
        const Bounds b = part.WorldBounds();
        const Vector3 centre = camera.WorldToScreenPoint(b.center);
        const float halfWidth =
            std::fabs(camera.WorldToScreenPoint(b.center + runner.Right() * b.extents.x).x - centre.x);
        const int y = static_cast<int>(centre.y);
        // The road 1.2 units to either side of the blob's widest point, on the same line.
        const float reach = b.extents.x + 1.2f;
        Color road[2] = {PixelAt(camera.WorldToScreenPoint(b.center + runner.Right() * reach)),
                         PixelAt(camera.WorldToScreenPoint(b.center - runner.Right() * reach))};
        int out = 0, all = 0;
        for (int x = static_cast<int>(centre.x - halfWidth * 0.5f); x <= static_cast<int>(centre.x + halfWidth * 0.5f);
             ++x, ++all) {
            const Color c = Pixel(x, y);
            out += std::min(Distance(c, road[0]), Distance(c, road[1])) > 0.15f ? 1 : 0;
        }
        Contrast result;
        result.standsOut = all ? static_cast<float>(out) / static_cast<float>(all) : 0.0f;
        float darkest = 1.0f;
        for (int side : {-1, 1})
            for (int dx = static_cast<int>(halfWidth * 0.8f); dx <= static_cast<int>(halfWidth * 1.3f) + 2; ++dx)
                darkest = std::min(darkest, Brightness(Pixel(static_cast<int>(centre.x) + side * dx, y)));
        result.edgeDarkening = std::min(Brightness(road[0]), Brightness(road[1])) - darkest;
        return result;
    }

    // Where to write the pictures the README shows (tools/screenshot.sh sets it), or null.
    static const char* ShotsDir() {
        const char* dir = std::getenv("WOB_LOOK_SHOTS");
        return dir && *dir ? dir : nullptr;
    }
    // The last picture at half its size (each pixel the mean of four), as RGBA rows top first,
    // into `sheet` (of `sheetWidth` pixels a row) from column `left`.
    void CopyHalf(std::vector<uint8_t>& sheet, int sheetWidth, int left) const {
        for (int row = 0; row < height_ / 2; ++row)
            for (int col = 0; col < width_ / 2; ++col) {
                uint8_t* q = &sheet[(static_cast<size_t>(row) * sheetWidth + left + col) * 4];
                for (int ch = 0; ch < 3; ++ch) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += pixels_[((static_cast<size_t>(row) * 2 + dy) * width_ + col * 2 + dx) * 4 + ch];
                    q[ch] = static_cast<uint8_t>(sum / 4);
                }
                q[3] = 255;
            }
    }

    fs::path dataDir;
};

// Every skin's figure, and its bubble (the body left alone), on the road of every theme: the
// blob must read at a glance, never a pale ball on a pale road.
TEST_F(LookTest, EverySkinAndFormStandsOutFromTheRoadOfEveryTheme) {
    Gameplay* run = StartRun(540, 960);
    ASSERT_NE(run, nullptr);
    Camera* camera = run->GetCamera();
    Character* runner = run->GetCharacter();
    Blob* blob = runner->GetBlob();
    ASSERT_NE(blob, nullptr);
    SkinModel* skin = blob->SkinModel();
    ASSERT_NE(skin, nullptr);
    Level* level = run->GetLevel();
    ASSERT_NE(level, nullptr);
    Renderer* body = nullptr;
    const std::vector<BlobRenderer*> parts = blob->GetComponentsInChildren<BlobRenderer>(true);
    for (BlobRenderer* r : parts)
        if (r->type == BlobType::Body) body = r->GetComponent<Renderer>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(blob->bubbleModel.Get(), nullptr);
    Renderer* bubble = blob->bubbleModel->GetComponent<Renderer>();
    ASSERT_NE(bubble, nullptr);

    // The default blob's bubble on each theme's road, side by side at half size, for the README.
    const int sheetWidth = width_ / 2 * ENVIRONMENT_THEME_COUNT;
    std::vector<uint8_t> sheet(static_cast<size_t>(sheetWidth) * (height_ / 2) * 4);
    for (int theme = 0; theme < ENVIRONMENT_THEME_COUNT; ++theme) {
        level->theme = static_cast<EnvironmentTheme>(theme);
        level->RefreshEnvironment();
        level->changeFogColor();
        for (const SkinLook& look : BlobFigure::Skins()) {
            skin->mainColor = look.mainColor;
            skin->ApplyLook();
            for (bool bubbleForm : {false, true}) {
                SCOPED_TRACE("theme " + std::to_string(theme) + ", " + look.name + (bubbleForm ? " bubble" : " figure"));
                // The bubble form as the hits leave it: every part's mesh away, the bubble shown.
                for (BlobRenderer* part : parts) part->gameObject().SetActive(!bubbleForm);
                blob->bubbleModel->SetActive(bubbleForm);
                const int failuresBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
                Render(1);
                const Contrast c = Measure(*camera, bubbleForm ? *bubble : *body, runner->transform());
                EXPECT_GT(c.standsOut, 0.8f) << "the blob's colour is lost in the road's";
                EXPECT_GT(c.edgeDarkening, 0.3f) << "no dark edge round the blob";
                if (bubbleForm && look.name == "Default") CopyHalf(sheet, sheetWidth, width_ / 2 * theme);
                if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > failuresBefore)
                    Save("look-theme" + std::to_string(theme) + "-" + look.name + (bubbleForm ? "-bubble" : "-figure"));
            }
        }
    }
    blob->bubbleModel->SetActive(false);
    for (BlobRenderer* part : parts) part->gameObject().SetActive(true);
    if (const char* dir = ShotsDir()) {
        EXPECT_TRUE(WritePng(std::string(dir) + "/bubble-themes.png", sheetWidth, height_ / 2, sheet));
    }
}

// The landing as the finish camera shows it: the blob in its win pose on the stage, lit from
// the camera's side, the multiplier above it reading the right way round, all in the picture.
TEST_F(LookTest, TheFinishShowsTheStageTheBlobAndTheMultiplier) {
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{540, 960}, {1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Gameplay* run = StartRun(w, h, false);
        ASSERT_NE(run, nullptr);
        run->Land();
        FinishStage* stage = run->GetFinishStage();
        TextMesh* label = stage->XText();
        EXPECT_FALSE(label->gameObject().ActiveInHierarchy()) << "seen from the chase camera it would read back to front";
        Camera* finish = stage->FinishCamera();
        for (int i = 0; i < 60 * 4 && !finish->Enabled(); ++i) Render(1);
        ASSERT_TRUE(finish->Enabled()) << "the stage's camera took over half-way";
        // The last moments of the carry, the blob coming down onto the podium.
        Transform& runner = run->GetCharacter()->transform();
        for (int i = 0; i < 60 * 4 && runner.LocalPosition().Magnitude() > 0.8f; ++i) Render(1);
        EXPECT_FALSE(run->stateManager.CurrentStateKey()->Is(GameState::Win));
        Render(1);
        const std::string name = "finish-" + std::to_string(w) + "x" + std::to_string(h);
        const int before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();

        // The label: shown, in the picture, reading left to right, drawn in its gold.
        ASSERT_TRUE(label->gameObject().ActiveInHierarchy());
        const Vector3 labelAt = finish->WorldToViewportPoint(label->transform().Position());
        EXPECT_TRUE(labelAt.x > 0.2f && labelAt.x < 0.8f && labelAt.y > 0.5f && labelAt.y < 0.95f && labelAt.z > 0.0f)
            << "label at " << labelAt.x << ", " << labelAt.y;
        EXPECT_GT(finish->WorldToScreenPoint(label->transform().TransformPoint(Vector3::right)).x,
                  finish->WorldToScreenPoint(label->transform().Position()).x)
            << "the label's text runs right to left on screen: mirrored";
        int gold = 0;
        const Vector3 labelPixel = finish->WorldToScreenPoint(label->transform().Position());
        for (int dy = -30; dy <= 30; dy += 3)
            for (int dx = -60; dx <= 60; dx += 3) {
                const Color c = Pixel(static_cast<int>(labelPixel.x) + dx, static_cast<int>(labelPixel.y) + dy);
                gold += c.r > 0.8f && c.g > 0.6f && c.b < 0.45f ? 1 : 0;
            }
        EXPECT_GT(gold, 20) << "no gold multiplier drawn where the label is";

        // The blob: whole in the picture, a good part of its height, lit from the camera's side.
        Blob* blob = run->GetCharacter()->GetBlob();
        float low = 1.0f, high = 0.0f;
        for (BlobRenderer* part : blob->GetComponentsInChildren<BlobRenderer>()) {
            const Bounds b = part->GetComponent<Renderer>()->WorldBounds();
            for (int corner = 0; corner < 8; ++corner) {
                const Vector3 v = finish->WorldToViewportPoint(
                    b.center + Vector3(corner & 1 ? b.extents.x : -b.extents.x, corner & 2 ? b.extents.y : -b.extents.y,
                                       corner & 4 ? b.extents.z : -b.extents.z));
                EXPECT_TRUE(v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f) << part->gameObject().Name();
                low = std::min(low, v.y);
                high = std::max(high, v.y);
            }
        }
        EXPECT_GT(high - low, 0.15f) << "the blob is a speck on the stage";
        const Light* sun = Light::Main();
        ASSERT_NE(sun, nullptr);
        EXPECT_LT(Vector3::Dot(sun->Direction(), finish->transform().Forward() * -1.0f), -0.3f)
            << "the light does not come from the camera's side";
        if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > before) Save(name);
        WindowTest::TearDown();
    }
}

}  // namespace
}  // namespace wob::test
