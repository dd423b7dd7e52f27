// Track elements far from the runner sleep: the run must play exactly as with every element
// awake, and everything a player can see must stand, turn and move exactly as it would have.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "blob/element/Element.h"
#include "content/FirstLaunch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Ref.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scenes/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "run/autopilot/Autopilot.h"
#include "run/autopilot/AutoplaySession.h"
#include "run/controller/ActiveZone.h"
#include "run/controller/Character.h"
#include "run/controller/Gameplay.h"
#include "run/track/Level.h"
#include "run/track/LevelPart.h"

namespace wob {
namespace {

constexpr float FRAME = 1.0f / 60.0f;
// A shipped level's road, then another's with spinners and patrols: those stand farther out
// than the camera sees at the start (its fog ends its sight), sleep, wake as the runner comes
// near and come into view within the frames played; the roads' bends take things in and out of
// the camera's sides.
constexpr int FIRST_LEVEL = 75;
constexpr int MOVERS_LEVEL = 94;
constexpr int FRAMES = 3000;

struct Played {
    std::vector<float> seen;  // per frame: the runner, then every part of an element the camera could show
    int gems = 0;
    size_t elements = 0, leastAwake = 0, leastTouchable = 0;
    bool zoneWorked = false;
};

void Write(std::vector<float>& out, const Vector3& v) { out.insert(out.end(), {v.x, v.y, v.z}); }

// The two levels' roads in a row under the first one's level, as a level placed in a scene is:
// inactive, for the run to build its level from.
GameObject* TwoLevels() {
    GameObject* first = Resources::LoadTemplate("Levels/Level" + std::to_string(FIRST_LEVEL));
    GameObject* second = Resources::LoadTemplate("Levels/Level" + std::to_string(MOVERS_LEVEL));
    if (!first || !second) return nullptr;
    GameObject* pattern = Instantiate(*first, nullptr);
    pattern->SetActive(false);
    for (LevelPart* part : second->GetComponentsInChildren<LevelPart>(true))
        if (part->transform().Parent() == &second->transform()) Instantiate(part->gameObject(), &pattern->transform());
    return pattern;
}

// The two levels played by the autopilot from a first launch, the zone on or off.
Played Play(bool zone) {
    const auto dataDir = test::StartFromFirstLaunch(zone ? "zone-on" : "zone-off");
    Log::Clear();
    Played played;
    {
        auto engine = std::make_unique<Engine>();
        Screen::SetSize(540, 960);
        Random::InitState(3);
        AutoplaySession::UseLevel(FIRST_LEVEL);
        SceneManager::LoadScene("Gameplay");
        Gameplay* run = nullptr;
        for (int i = 0; i < 10 && !(run && run->GetLevel()); ++i) {
            engine->Frame(FRAME);
            run = Gameplay::Instance();
        }
        GameObject* pattern = TwoLevels();
        if (!run || !run->GetLevel() || !pattern) {
            ADD_FAILURE() << "the run scene did not come up on level " << FIRST_LEVEL;
            return played;
        }
        // The run's level rebuilt from the two levels in a row.
        Object::Destroy(&run->GetLevel()->gameObject());
        run->level.Reset();
        engine->Frame(FRAME);
        run->level = pattern->GetComponent<Level>();
        run->Init();
        ActiveZone* keeper = ActiveZone::Live();
        if (!keeper) {
            ADD_FAILURE() << "the run controller started no ActiveZone";
            return played;
        }
        keeper->SetEnabled(zone);
        GameObject::Create("Autopilot", &run->transform())->AddComponent<Autopilot>();
        Camera* camera = Camera::Main();
        if (!camera) {
            ADD_FAILURE() << "the run scene has no main camera";
            return played;
        }
        const float fogWall = camera->FogWall();
        if (!(fogWall < camera->farClipPlane)) ADD_FAILURE() << "the run scene's fog no longer ends the sight";
        std::vector<Element*> elements = run->GetLevel()->GetComponentsInChildren<Element>(true);
        // Each element's parts, looked up once; a part may go during the run (a picked gem's
        // burst, a struck cube).
        std::vector<std::vector<Ref<Transform>>> parts;
        for (const Element* element : elements) {
            parts.emplace_back();
            for (Transform* t : element->GetComponentsInChildren<Transform>(true)) parts.back().emplace_back(t);
        }
        played.elements = elements.size();
        played.leastAwake = played.leastTouchable = elements.size();
        for (int frame = 0; frame < FRAMES && !run->RunEnded(); ++frame) {
            engine->Frame(FRAME);
            const Transform& runner = run->GetCharacter()->transform();
            Write(played.seen, runner.Position());
            // What the camera could show: inside its view, short of the fog's end.
            const Vector3 eye = camera->transform().Position();
            const Matrix4x4 view = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
            auto visible = [&](const Vector3& p) {
                const Vector4 c = view * Vector4(p, 1.0f);
                return c.w > 0.0f && std::fabs(c.x) <= c.w && std::fabs(c.y) <= c.w && std::fabs(c.z) <= c.w &&
                       Vector3::Distance(p, eye) <= fogWall;
            };
            for (size_t e = 0; e < elements.size(); ++e) {
                for (const Ref<Transform>& ref : parts[e]) {
                    const Transform* t = ref.Get();
                    if (!t || !visible(t->Position())) continue;
                    Write(played.seen, t->Position());
                    const Quaternion q = t->Rotation();
                    played.seen.insert(played.seen.end(), {q.x, q.y, q.z, q.w});
                }
            }
            if (zone) {
                played.leastAwake = std::min(played.leastAwake, keeper->AwakeCount());
                played.leastTouchable = std::min(played.leastTouchable, keeper->TouchableCount());
            }
        }
        played.gems = run->EarnedGem;
        // Asleep means asleep: some colliders of the level were passed over by the contact step.
        for (const Collider* c : run->GetLevel()->GetComponentsInChildren<Collider>(true))
            played.zoneWorked = played.zoneWorked || c->IsSleeping();
    }
    test::EndFirstLaunch(dataDir);
    return played;
}

TEST(ActiveZone, FarElementsSleepAndEverythingInViewIsAsWithEveryElementAwake) {
    const Played awake = Play(false);
    const Played zoned = Play(true);
    ASSERT_FALSE(awake.seen.empty());
    // The zone did put things to sleep: far elements, and most colliders.
    EXPECT_TRUE(zoned.zoneWorked);
    EXPECT_LT(zoned.leastAwake, zoned.elements);
    EXPECT_LT(zoned.leastTouchable, zoned.leastAwake);
    // And nothing a player sees or the blob meets changed: bit for bit, frame for frame.
    EXPECT_EQ(zoned.gems, awake.gems);
    ASSERT_EQ(zoned.seen.size(), awake.seen.size());
    EXPECT_EQ(std::memcmp(zoned.seen.data(), awake.seen.data(), awake.seen.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace wob
