// The run around the test blob: a real run controller on a level without parts, so the body
// meets the same "is it playing" and "lose" answers as in the game.
#include "BodyFixture.h"
#include "app/AssetManager.h"
#include "app/SceneMaster.h"
#include "app/SoundManager.h"
#include "progress/Profile.h"
#include "run/controller/Gameplay.h"
#include "run/track/Level.h"

namespace wob::test {

namespace {
Ref<Gameplay> run;
size_t lossesBefore = 0;
}  // namespace

void StartRun(Engine& engine) {
    GameObject* holder = GameObject::Create("Gameplay");
    run = holder->AddComponent<Gameplay>([holder](Gameplay& controller) {
        GameObject* track = GameObject::Create("EmptyLevel", &holder->transform());
        controller.level = track->AddComponent<Level>();
    });
    lossesBefore = engine.Service<Haptics>().Recorder()->Count(HapticKind::Failure);
}

void SetPlaying(bool playing) {
    ASSERT_TRUE(run);
    if (playing)
        run->Play();
    else
        run->ChangeState(GameState::Init);
    ASSERT_EQ(run->IsPlaying(), playing);
}

// The lose state buzzes once as it begins.
int Losses() {
    return static_cast<int>(Engine::Current().Service<Haptics>().Recorder()->Count(HapticKind::Failure) - lossesBefore);
}

}  // namespace wob::test
