#pragma once
#include <any>
#include <memory>
#include <vector>

#include "blob/element/ElementHost.h"
#include "foundation/GameEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "run/GameState.h"
#include "run/RunController.h"
#include "run/StateManager.h"
#include "run/track/LevelHost.h"

namespace wob {

class Blob;
class Camera;
class CameraController;
class CanvasGroup;
class Character;
class FinishStage;
class Image;
class Level;
class LevelPart;
class Material;
class RectTransform;
class Sprite;
class Text;

// The controller of one run: loads the level, owns the run's state machine, carries the
// runner and the camera every frame of play, changes the speed on request, stages the landing
// on the finish stage and ends the run as won or lost. It also drives the run's small
// interface (level number, progress arrow, key counter, pause panel with its sound toggles).
// There is one per loaded run scene, reachable as `Gameplay::Instance()`.
class Gameplay final : public Component, public RunController, public LevelHost, public ElementHost {
    WOB_COMPONENT(Gameplay)
public:
    using GameState = ::wob::GameState;

    // The bar the progress arrow runs along, in interface units.
    static constexpr float PROGRESS_BAR_LENGTH = 610.0f;
    static constexpr float DEFAULT_SPEED = 10.0f;
    static constexpr float SPEED_UP_FACTOR = 1.7f;
    static constexpr float SPEED_UP_TIME = 5.0f;
    static constexpr float SPEED_DOWN_FACTOR = 0.8f;
    static constexpr float SPEED_DOWN_TIME = 1.0f;
    static constexpr const char* SPEED_UP_SOUND = "DM-CGS-15";
    // Where the finish stage appears in the runner's frame: below and ahead of it.
    static constexpr float FINISH_STAGE_DROP = 10.0f;
    static constexpr float FINISH_STAGE_AHEAD = 35.0f;
    static constexpr float RECENTRE_TIME = 0.5f;

    Ref<Camera> mainCamera;
    Ref<Character> character;
    // Before Init: a level template set in the scene, played instead of the profile's level.
    // After Init: this run's copy of the level.
    Ref<Level> level;
    Ref<CameraController> cameraController;
    Ref<GameObject> flyElementGroup;
    Ref<FinishStage> finishStage;
    // Marker along the progress bar; its parent object is the whole bar.
    Ref<RectTransform> progressArrow;
    Ref<Text> levelProgressText;
    // The key counter: children 1 to 3 are the slots, each with the filled key as its child.
    Ref<CanvasGroup> keyGroup;
    int levelCount = 0;
    Ref<Component> elementAnalysis;
    // True once the runner has started landing on the finish stage.
    bool Finished = false;
    // Gems earned during this run; the result screen pays them.
    int EarnedGem = 0;
    StateManager stateManager;
    Ref<GameObject> panelPause;
    // Shown only while playing.
    Ref<GameObject> buttonPause;
    // The balance with the gems of the run so far; shown, like the pause button, while playing.
    Ref<GameObject> gemCounter;
    // [0] the music toggle, [1] the effects toggle of the pause panel.
    std::vector<Ref<Image>> musicSFX;
    // [0] music on, [1] music off, [2] effects on, [3] effects off.
    std::vector<std::shared_ptr<Sprite>> sfxMusic;
    // The slow-down in progress, if any.
    RoutineHandle speedDownRoutine;

    // The controller of the current run, or null.
    static Gameplay* Instance() { return instance_.Get(); }

    Camera* GetCamera() const { return mainCamera.Get(); }
    Character* GetCharacter() const { return character.Get(); }
    Level* GetLevel() const { return level.Get(); }
    FinishStage* GetFinishStage() const { return finishStage.Get(); }

    // Forward speed in distance units per second.
    float Speed() const override { return speed_; }
    void SetSpeed(float value) override { speed_ = value; }
    // True exactly while the state machine is in `Play`.
    bool IsPlaying() const override;
    // Half-width of the road the runner is on.
    float RoadWidth() const;

    void ChangeState(GameState state);
    void Init() override;
    // The start control: the home screen closes and the runner sets off.
    void Play();
    void DoFrame() override;
    void Win() override;
    void Lose() override;
    // Carries the runner onto the finish stage, then wins. A second call is ignored.
    void Land() override;
    void SpeedUp() override;
    void SpeedDown();
    void ShowKeyAmount() override;
    void SetBubbleElementMaterial(const std::shared_ptr<Material>& material) override;

    void panelPauseShow(bool open);
    // Esc, P or a pad's Start: opens the pause panel while the pause button shows, closes it
    // when it is open.
    void TogglePause();
    void UpdateSetting();
    void ToggleMusic();
    void ToggleSound();
    // A fresh run scene with the home screen over it.
    void backToHome();
    // The same level again, running at once (no home screen to tap through).
    void RestartGame();

    // Kept by the engine across the restart's scene reload: the next run starts at once.
    struct RestartRequest final : EngineService {
        explicit RestartRequest(Engine&) {}
        bool startOnLoad = false;
    };
    void ExitGames();

    // The run as the states and the level see it.
    bool RunFinished() const override { return Finished; }
    Steerable* SteerInput() override;
    Transform* Runner() override;
    // The run as its track elements see it.
    // Saturates at the largest int rather than wrapping.
    void AddGems(int gems) override;
    void RunnerJump() override;
    Transform* RunnerHead() override;
    Blob* RunBlob() override;

    // Gems a win pays for a blob of `blobSize`: size x 20 x COIN_MUL_VALUE, halves to even.
    static int WinGems(float blobSize);
    // Where the progress arrow stands for `travelled` of a level of `length`: 0 to the bar's end.
    static float ProgressArrowX(float travelled, float length);
    // The carry onto the finish stage while it runs.
    const TweenHandle& LandingTween() const { return landingTween_; }
    // True once the run ended as won or lost; neither can happen twice.
    bool RunEnded() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Serialize(Archive& ar) override;

private:
    Routine TimedSpeedChange(float target, float time);
    Routine SwitchToFinishCamera(float realSeconds);
    static void ClearLandingPath(LevelPart& part);
    void SetProgressBarVisible(bool visible);
    void ShowHomeScreen(bool open);
    float CurrentPartSpeed() const;
    // Tells the screens' widgets where the run is (the level bar, the gem counter).
    void Announce(GameEvent type, const std::any& param);
    // The balance the run is heading for, announced when the gems of the run change.
    void PreviewGems();

    static inline EngineRef<Gameplay> instance_{"Gameplay.instance"};
    // This run was restarted and starts playing at its first update.
    bool playOnStart_ = false;
    float speed_ = DEFAULT_SPEED;
    TweenHandle landingTween_;
    TweenHandle winFogFade_;
    int playedLevel_ = 1;
    int previewedGem_ = 0;
};

}  // namespace wob
