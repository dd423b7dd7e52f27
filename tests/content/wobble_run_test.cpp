// The blob's jelly in the real run: the same seed and the same steering give the same wobble,
// frame for frame, as a headless run must.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "blob/body/Blob.h"
#include "blob/body/JellyPart.h"
#include "content/FirstLaunch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "run/controller/Character.h"
#include "run/controller/Gameplay.h"

namespace wob {
namespace {

// Level 1 from a first launch: started, steered right and back left, every piece of the blob
// written down (place, turn and shape) each frame.
std::vector<float> PlayAndTrace() {
    const auto dataDir = test::StartFromFirstLaunch("wobble");
    Log::Clear();
    std::vector<float> trace;
    {
        auto engine = std::make_unique<Engine>();
        Random::InitState(5);
        SceneManager::LoadScene("Gameplay");
        for (int i = 0; i < 2; ++i) engine->Frame(1.0f / 60.0f);
        GameObject::Find("StartControl")->GetComponent<Button>()->onClick.Invoke();
        Blob* blob = Gameplay::Instance()->GetCharacter()->GetBlob();
        for (int frame = 0; frame < 150; ++frame) {
            Input::SetKey(KeyCode::RightArrow, frame >= 20 && frame < 35);
            Input::SetKey(KeyCode::LeftArrow, frame >= 60 && frame < 80);
            engine->Frame(1.0f / 60.0f);
            for (JellyPart* part : blob->GetComponentsInChildren<JellyPart>()) {
                const Transform& t = part->transform();
                const Vector3 p = t.LocalPosition(), s = t.LocalScale();
                const Quaternion q = t.LocalRotation();
                trace.insert(trace.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z});
            }
        }
        Input::SetKey(KeyCode::RightArrow, false);
        Input::SetKey(KeyCode::LeftArrow, false);
    }
    test::EndFirstLaunch(dataDir);
    return trace;
}

TEST(JellyRun, TwoRunsFromTheSameSeedWobbleAlikeFrameForFrame) {
    const std::vector<float> first = PlayAndTrace();
    const std::vector<float> second = PlayAndTrace();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "the same run wobbled differently";
    // And it did wobble: the pieces left the shape they had in the first frame.
    const size_t perFrame = first.size() / 150;
    float most = 0.0f;
    for (size_t i = perFrame; i < first.size(); ++i) most = std::max(most, std::abs(first[i] - first[i % perFrame]));
    EXPECT_GT(most, 0.05f);
}

}  // namespace
}  // namespace wob
