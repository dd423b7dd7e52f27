#include "run/controller/Gameplay.h"

#include <string>
#include <typeinfo>

#include "app/AssetManager.h"
#include "foundation/EventManager.h"
#include "app/SceneMaster.h"
#include "app/SoundManager.h"
#include "app/SoundToggles.h"
#include "blob/body/Blob.h"
#include "blob/body/BlobAnimator.h"
#include "blob/element/Element.h"
#include "blob/obstacles/GateElement.h"
#include "blob/pickups/BlobElement.h"
#include "blob/pickups/BonusCoinElement.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Time.h"
#include "engine/device/Application.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scenes/SceneManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "engine/ui/UiTweens.h"
#include "progress/Profile.h"
#include "run/GameConstanst.h"
#include "run/InitState.h"
#include "run/LoseState.h"
#include "run/PlayState.h"
#include "run/WinState.h"
#include "run/controller/ActiveZone.h"
#include "run/controller/CameraController.h"
#include "run/controller/Character.h"
#include "run/finish/FinishStage.h"
#include "run/track/Level.h"
#include "run/track/LevelPart.h"

namespace wob {

WOB_REGISTER(Gameplay);
// The interface of the run scene binds these by name.
WOB_UI_ACTION(Gameplay, Play);
WOB_UI_ACTION(Gameplay, panelPauseShow);
WOB_UI_ACTION(Gameplay, ToggleMusic);
WOB_UI_ACTION(Gameplay, ToggleSound);
WOB_UI_ACTION(Gameplay, backToHome);
WOB_UI_ACTION(Gameplay, RestartGame);
WOB_UI_ACTION(Gameplay, ExitGames);

namespace {
SceneMaster* Navigator() { return SceneMaster::IsShuttingDown() ? nullptr : SceneMaster::Instance(); }

void PlaySound(const char* clip, float volume) {
    if (SoundManager::IsShuttingDown()) return;
    if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySFX(clip, volume);
}

Profile* PlayerProfile() { return Profile::IsShuttingDown() ? nullptr : Profile::Instance(); }
}  // namespace

void Gameplay::Serialize(Archive& ar) {
    ar.Field("mainCamera", mainCamera);
    ar.Field("character", character);
    ar.Field("level", level);
    ar.Field("cameraController", cameraController);
    ar.Field("flyElementGroup", flyElementGroup);
    ar.Field("finishStage", finishStage);
    ar.Field("progressArrow", progressArrow);
    ar.Field("levelProgressText", levelProgressText);
    ar.Field("keyGroup", keyGroup);
    ar.Field("levelCount", levelCount);
    ar.Field("elementAnalysis", elementAnalysis);
    ar.Field("panelPause", panelPause);
    ar.Field("buttonPause", buttonPause);
    ar.Field("gemCounter", gemCounter);
    ar.Field("musicSFX", musicSFX);
    ar.Field("sfxMusic", sfxMusic);
}

void Gameplay::Awake() {
    instance_ = this;
    // Only the track elements near the runner stay awake (see ActiveZone).
    Engine::Current().Service<ActiveZone>();
    stateManager.AddState(GameState::Init, std::make_unique<InitState>());
    stateManager.AddState(GameState::Play, std::make_unique<PlayState>());
    stateManager.AddState(GameState::Win, std::make_unique<WinState>());
    stateManager.AddState(GameState::Lose, std::make_unique<LoseState>());
    stateManager.Configure(this);
    ChangeState(GameState::Init);
}

void Gameplay::Update() {
    if (playOnStart_) {
        playOnStart_ = false;
        Play();
    }
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::P) ||
        Input::GetGamepadButtonDown(GamepadButton::Start))
        TogglePause();
    stateManager.UpdateExecute();
}

void Gameplay::TogglePause() {
    GameObject* panel = panelPause.Get();
    GameObject* pause = buttonPause.Get();
    if (panel && panel->ActiveSelf())
        panelPauseShow(false);
    else if (pause && pause->ActiveInHierarchy())
        panelPauseShow(true);
}

void Gameplay::OnDestroy() {
    if (instance_.Get() == this) instance_.Reset();
}

void Gameplay::ChangeState(GameState state) { stateManager.ChangeState(state); }

bool Gameplay::IsPlaying() const {
    const auto& key = stateManager.CurrentStateKey();
    return key && key->Is(GameState::Play);
}

bool Gameplay::RunEnded() const {
    const auto& key = stateManager.CurrentStateKey();
    return key && (key->Is(GameState::Win) || key->Is(GameState::Lose));
}

float Gameplay::RoadWidth() const {
    const Level* track = level.Get();
    const LevelPart* part = track ? track->CurrentPart() : nullptr;
    return part ? part->Width() : LevelPart::WIDTH;
}

float Gameplay::CurrentPartSpeed() const {
    const Level* track = level.Get();
    const LevelPart* part = track ? track->CurrentPart() : nullptr;
    return part ? part->speed : speed_;
}

Steerable* Gameplay::SteerInput() { return character.Get(); }

Transform* Gameplay::Runner() {
    Character* runner = character.Get();
    return runner ? &runner->transform() : nullptr;
}

void Gameplay::AddGems(int gems) { EarnedGem = Mathf::SaturatingAdd(EarnedGem, gems); }

void Gameplay::RunnerJump() {
    if (Character* runner = character.Get()) runner->Jump();
}

Transform* Gameplay::RunnerHead() {
    Character* runner = character.Get();
    return runner ? runner->Head() : nullptr;
}

Blob* Gameplay::RunBlob() {
    Character* runner = character.Get();
    return runner ? runner->GetBlob() : nullptr;
}

int Gameplay::WinGems(float blobSize) {
    // In single precision, as the reward has always been counted: a size of 0.635 gives 63.5.
    const float gems = blobSize * 20.0f * static_cast<float>(GameConstanst::COIN_MUL_VALUE);
    return Mathf::RoundToInt(gems);
}

float Gameplay::ProgressArrowX(float travelled, float length) {
    // A level that is all finish stretch has nothing to measure: its bar stands full.
    if (!(length > 0.0f)) return PROGRESS_BAR_LENGTH;
    const float t = travelled / length;
    if (!(t > 0.0f)) return 0.0f;
    return Mathf::Clamp01(t) * PROGRESS_BAR_LENGTH;
}

void Gameplay::SetProgressBarVisible(bool visible) {
    RectTransform* arrow = progressArrow.Get();
    Transform* bar = arrow ? arrow->transform().Parent() : nullptr;
    if (bar) bar->gameObject().SetActive(visible);
}

void Gameplay::ShowHomeScreen(bool open) {
    SceneMaster* navigator = Navigator();
    if (!navigator) return;
    if (open)
        navigator->OpenScene(SceneID::Home);
    else
        navigator->CloseScene(SceneID::Home);
}

void Gameplay::Init() {
    // A pause panel left open when the run was restarted would leave the new run frozen.
    if (Time::TimeScale() == 0.0f) Time::SetTimeScale(1.0f);
    RenderSettings::fogStartDistance = GameConstanst::FogStartDistanceFar;
    RenderSettings::fogEndDistance = GameConstanst::FogEndDistanceFar;
    Finished = false;
    if (CameraController* chase = cameraController.Get()) chase->SetChaseEnable(true);

    Profile* profile = PlayerProfile();
    const int profileLevel = profile ? profile->Level() : 1;

    // The scene may name a level to play; otherwise the profile's level is looked up, and a
    // missing or damaged level gives way to the nearest one that loads, so the player can always
    // play on.
    GameObject* source = nullptr;
    if (Level* authored = level.Get()) {
        source = &authored->gameObject();
    } else if (!AssetManager::IsShuttingDown()) {
        if (AssetManager* assets = AssetManager::Instance()) {
            const int wanted = AssetManager::WrapLevel(profileLevel);
            int played = 0;
            source = assets->GetPlayableLevel(wanted, played);
            if (source && played != wanted)
                Log::Warning("Gameplay: level " + std::to_string(wanted) + " (\"" + AssetManager::LevelPath(wanted) +
                             "\") is missing or unreadable; playing level " + std::to_string(played) + " instead");
        }
    }
    level.Reset();
    if (!source) {
        Log::Error("Gameplay: no level template for level " + std::to_string(profileLevel) + " (\"" +
                   AssetManager::LevelPath(AssetManager::WrapLevel(profileLevel)) +
                   "\") and no shipped level to fall back on; the run has no track");
    } else if (GameObject* copy = Instantiate(*source, &transform())) {
        // A level placed live in the scene is only the pattern; the copy is the one that runs.
        if (!source->IsTemplate()) source->SetActive(false);
        // A pattern kept switched off in the scene still gives a running level.
        copy->SetActive(true);
        level = copy->GetComponent<Level>();
        if (!level) {
            Log::Error("Gameplay: level template '" + source->Name() + "' has no Level on its root");
            Object::Destroy(copy);
        }
    }

    Level* track = level.Get();
    if (track) {
        track->host = this;
        track->Init();
    }
    Character* runner = character.Get();
    if (runner) runner->Init();

    LevelPart* part = track ? track->CurrentPart() : nullptr;
    if (runner && part && part->Length() > 0.0f)
        runner->MoveTo(part->GetPointAtTime(GameConstanst::StartPosition / part->Length()));
    if (CameraController* chase = cameraController.Get())
        if (runner) chase->ChaseImmediate(runner->FlowCamera());
    speed_ = part ? part->speed : DEFAULT_SPEED;

    BonusCoinElement::XCount = 1;
    EarnedGem = 0;
    if (Text* label = levelProgressText.Get()) label->text = std::to_string(profileLevel);
    SetProgressBarVisible(false);
    if (FinishStage* stage = finishStage.Get()) stage->gameObject().SetActive(false);
    RestartRequest* restart = Engine::Current().FindService<RestartRequest>();
    if (restart && restart->startOnLoad) {
        restart->startOnLoad = false;
        playOnStart_ = true;
    } else {
        ShowHomeScreen(true);
    }
    playedLevel_ = profileLevel;
    previewedGem_ = 0;
    Announce(GameEvent::OnLevelWarmup, playedLevel_);
}

void Gameplay::Announce(GameEvent type, const std::any& param) {
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance()) bus->PostNotification(type, this, param);
}

void Gameplay::PreviewGems() {
    if (EarnedGem == previewedGem_) return;
    previewedGem_ = EarnedGem;
    Profile* profile = PlayerProfile();
    Announce(GameEvent::OnPreviewCoin, Mathf::SaturatingAdd(profile ? profile->Coins() : 0, EarnedGem));
}

void Gameplay::Play() {
    // The start control only starts a run that is waiting to start.
    const auto& key = stateManager.CurrentStateKey();
    if (!key || !key->Is(GameState::Init)) return;
    if (GameObject* pause = buttonPause.Get()) pause->SetActive(true);
    if (GameObject* counter = gemCounter.Get()) counter->SetActive(true);
    ShowHomeScreen(false);
    if (Character* runner = character.Get()) runner->Play();
    SetProgressBarVisible(true);
    ChangeState(GameState::Play);
    Announce(GameEvent::OnLevelStart, playedLevel_);
}

void Gameplay::DoFrame() {
    Level* track = level.Get();
    if (!Finished && track) track->DoFrame();
    if (Character* runner = character.Get()) {
        runner->Move();
        if (CameraController* chase = cameraController.Get()) chase->Chase(runner->FlowCamera());
    }
    if (RectTransform* arrow = progressArrow.Get(); arrow && track) {
        arrow->anchoredPosition =
            Vector2(ProgressArrowX(track->GlobalTravelDistance(), track->Length()), arrow->anchoredPosition.y);
    }
    PreviewGems();
}

void Gameplay::Win() {
    // A run ends once: a landing that finishes after the blob died, or a level end passed after
    // the win, changes nothing.
    if (RunEnded()) return;
    if (GameObject* pause = buttonPause.Get()) pause->SetActive(false);
    if (GameObject* counter = gemCounter.Get()) counter->SetActive(false);
    SetProgressBarVisible(false);
    Character* runner = character.Get();
    Blob* blob = runner ? runner->GetBlob() : nullptr;
    EarnedGem = Mathf::SaturatingAdd(EarnedGem, WinGems(blob ? blob->currentSize : 0.0f));
    PreviewGems();
    // Before the win state moves the profile on: the level that ends is the one played.
    Announce(GameEvent::OnLevelEnd, playedLevel_);
    ChangeState(GameState::Win);
}

void Gameplay::Lose() {
    if (RunEnded()) return;
    if (GameObject* pause = buttonPause.Get()) pause->SetActive(false);
    if (GameObject* counter = gemCounter.Get()) counter->SetActive(false);
    if (Character* runner = character.Get()) runner->Lose();
    ChangeState(GameState::Lose);
}

void Gameplay::Land() {
    if (Finished) return;
    Finished = true;
    Character* runner = character.Get();
    FinishStage* stage = finishStage.Get();
    if (stage)
        if (TextMesh* label = stage->XText()) label->text = "X" + std::to_string(BonusCoinElement::XCount);
    if (!runner || !stage) {
        // Nowhere to land: the run is won where it stands.
        Log::Warning("Gameplay: no runner or no finish stage to land on; the run is won in place");
        Win();
        return;
    }

    Transform& runnerT = runner->transform();
    Transform& stageT = stage->transform();
    stageT.SetPosition(runnerT.TransformPoint(Vector3(0.0f, -FINISH_STAGE_DROP, FINISH_STAGE_AHEAD)));
    Level* track = level.Get();
    LevelPart* part = track ? track->CurrentPart() : nullptr;
    const Vector3 out = part ? part->OutDirection() : runnerT.Forward();
    if (out != Vector3::zero) stageT.SetRotation(Quaternion::LookRotation(out, Vector3::up));
    stage->gameObject().SetActive(true);
    if (part) ClearLandingPath(*part);

    if (Transform* body = runner->Head()) {
        Tweens::LocalMoveX(*body, 0.0f, RECENTRE_TIME);
        Tweens::LocalMoveY(*body, 0.0f, RECENTRE_TIME);
        Tweens::LocalRotateQuaternion(*body, Quaternion::identity, RECENTRE_TIME);
    }

    const float distance = Vector3::Distance(runnerT.Position(), stageT.Position());
    const float duration = speed_ > 0.0f ? distance / speed_ : 0.0f;
    runnerT.SetParent(&stageT, true);
    Ref<Gameplay> self(this);
    landingTween_ = Tweens::LocalMove(runnerT, Vector3::zero, duration).SetEase(Ease::Linear).OnComplete([self] {
        Gameplay* run = self.Get();
        if (!run) return;
        Character* landed = run->character.Get();
        if (Blob* blob = landed ? landed->GetBlob() : nullptr) {
            blob->HumanMode();
            if (BlobAnimator* animator = blob->Animator()) animator->SetTrigger("win");
        }
        run->Win();
    });
    StartRoutine(SwitchToFinishCamera(duration * 0.5f));
}

void Gameplay::ClearLandingPath(LevelPart& part) {
    // The stage waits under the floor of the stretch the runner is on, so for the first half of
    // the carry the blob would pass through that floor, out of the chase camera's sight. The floor
    // is put away for the rest of the run (the next run loads a fresh level); what stands on it,
    // the balloons and gates, stays.
    for (Renderer* drawn : part.GetComponentsInChildren<Renderer>(false))
        if (!drawn->GetComponentInParent<Element>()) drawn->SetEnabled(false);
}

Routine Gameplay::SwitchToFinishCamera(float realSeconds) {
    // Real time: a pause during the landing does not hold the camera back.
    co_await WaitForSecondsRealtime{realSeconds};
    if (CameraController* chase = cameraController.Get()) {
        chase->SetChaseEnable(false);
        chase->gameObject().SetActive(false);
    }
    FinishStage* stage = finishStage.Get();
    if (Camera* finishCamera = stage ? stage->FinishCamera() : nullptr) finishCamera->SetEnabled(true);
    // The stage's shot is the run's last picture: the run's own bar and pause button leave it
    // (the win would take them away a moment later).
    if (GameObject* pause = buttonPause.Get()) pause->SetActive(false);
    SetProgressBarVisible(false);
    if (stage) stage->Present();
}

Routine Gameplay::TimedSpeedChange(float target, float time) {
    speed_ = target;
    // Game time: a paused run keeps its boost for when it goes on.
    co_await WaitForSeconds{time};
    speed_ = CurrentPartSpeed();
}

void Gameplay::SpeedUp() {
    StartRoutine(TimedSpeedChange(CurrentPartSpeed() * SPEED_UP_FACTOR, SPEED_UP_TIME));
    PlaySound(SPEED_UP_SOUND, 1.0f);
}

void Gameplay::SpeedDown() {
    const float target = CurrentPartSpeed() * SPEED_DOWN_FACTOR;
    if (speed_ <= target) return;
    if (speedDownRoutine) StopRoutine(speedDownRoutine);
    speedDownRoutine = StartRoutine(TimedSpeedChange(target, SPEED_DOWN_TIME));
}

void Gameplay::ShowKeyAmount() {
    CanvasGroup* group = keyGroup.Get();
    if (!group) return;
    // A second key while the counter still shows the first starts the show over.
    Tweens::KillTweensOf(group);
    group->alpha = 0.0f;
    Tweens::Fade(*group, 1.0f, 0.3f);
    Profile* profile = PlayerProfile();
    const int keys = profile ? profile->KeyAmount() : 0;
    Transform& slots = group->transform();
    for (int i = 1; i <= 3 && i < slots.ChildCount(); ++i) {
        Transform* slot = slots.GetChild(i);
        Tweens::KillTweensOf(slot);
        if (slot->ChildCount() > 0) slot->GetChild(0)->gameObject().SetActive(keys >= i);
        if (i == keys) {
            slot->SetLocalScale(Vector3::zero);
            Tweens::Scale(*slot, 1.0f, 0.5f).SetDelay(0.3f).SetEase(Ease::OutBack);
        }
    }
    Tweens::Fade(*group, 0.0f, 0.3f).SetDelay(3.5f);
}

void Gameplay::SetBubbleElementMaterial(const std::shared_ptr<Material>& material) {
    // One walk finds both kinds (both are elements, of final types): the bubbles on active
    // objects, then every gate, inactive ones too. Setting a material changes neither kind's place
    // or activity.
    const std::vector<Element*> elements = GetComponentsInChildren<Element>(true);
    for (Element* e : elements)
        if (typeid(*e) == typeid(BlobElement) && e->gameObject().ActiveInHierarchy())
            static_cast<BlobElement*>(e)->SetMaterial(material);
    for (Element* e : elements)
        if (typeid(*e) == typeid(GateElement)) static_cast<GateElement*>(e)->SetMaterial(material);
}

void Gameplay::panelPauseShow(bool open) {
    UpdateSetting();
    if (GameObject* panel = panelPause.Get()) panel->SetActive(open);
    Time::SetTimeScale(open ? 0.0f : 1.0f);
}

void Gameplay::UpdateSetting() {
    SoundToggles::Apply();
    auto show = [this](size_t toggle, size_t picture) {
        if (toggle >= musicSFX.size() || picture >= sfxMusic.size()) return;
        if (Image* image = musicSFX[toggle].Get()) image->sprite = sfxMusic[picture];
    };
    show(0, SoundToggles::MusicOn() ? 0 : 1);
    show(1, SoundToggles::SoundOn() ? 2 : 3);
}

void Gameplay::ToggleMusic() {
    SoundToggles::ToggleMusic();
    UpdateSetting();
}

void Gameplay::ToggleSound() {
    SoundToggles::ToggleSound();
    UpdateSetting();
}

void Gameplay::backToHome() {
    Time::SetTimeScale(1.0f);
    // There is no separate menu scene: a fresh run scene opens with the home screen over it.
    if (SceneMaster* navigator = Navigator()) navigator->ReloadScene(SceneID::Gameplay);
}

void Gameplay::RestartGame() {
    Time::SetTimeScale(1.0f);
    Engine::Current().Service<RestartRequest>().startOnLoad = true;
    const SceneInfo active = SceneManager::GetActiveScene();
    SceneManager::LoadScene(active.IsValid() ? active.name : SceneName(SceneID::Gameplay));
}

void Gameplay::ExitGames() { Application::Quit(); }

}  // namespace wob
