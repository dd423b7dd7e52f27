/*
 * Settles a finished run and sends the player on. OnEnable shows the outcome, advances the saved
 * skin progress by one step, animates the bar towards it and pays the run's gems. Leaving goes
 * either through OnCloseClicked, a short delay and Close, which picks the next screen, or through
 * OnReplayClicked, which pays the gems once more and restarts the run. Both exits share leaving_,
 * so the first click wins until the screen is enabled again.
 */
#include "progress/result/ResultScene.h"

#include <algorithm>

#include "foundation/EventManager.h"
#include "app/AssetManager.h"
#include "app/SceneMaster.h"
#include "app/SoundControl.h"
#include "app/SoundManager.h"
#include "app/home/CollectAnimation.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiActions.h"
#include "progress/Profile.h"
#include "progress/ShopManager.h"
#include "progress/UserSettings.h"
#include "run/controller/Gameplay.h"

namespace wob {

WOB_REGISTER(ResultScene);
WOB_UI_ACTION(ResultScene, OnCloseClicked);
WOB_UI_ACTION(ResultScene, OnReplayClicked);
WOB_UI_ACTION(ResultScene, OnXGemClicked);
WOB_UI_ACTION(ResultScene, OnSkipLevelClicked);

void ResultScene::Serialize(Archive& ar) {
    ar.Field("gemText", gemText);
    ar.Field("globalGemText", globalGemText);
    ar.Field("winGroup", winGroup);
    ar.Field("loseGroup", loseGroup);
    ar.Field("gemButton", gemButton);
    ar.Field("percentText", percentText);
    ar.Field("gemFX", gemFX);
    ar.Field("collectAnimation", collectAnimation);
    ar.Field("fillSkin", fillSkin);
}

// A value of 0.5833 gives 58.33, which is shown as "58%".
std::string ResultScene::PercentLabel(float value) { return std::to_string(Mathf::RoundToInt(value * 100.0f)) + "%"; }

// The cap makes a full bar exactly 1.0, the value that the exits compare against: 0.95 plus a step
// would be about 1.033 and becomes 1.0.
float ResultScene::NextSkinProgress(float progress) { return std::min(progress + SKIN_STEP, 1.0f); }

void ResultScene::OnEnable() {
    leaving_ = false;
    if (!EventManager::IsShuttingDown())
        if (EventManager* bus = EventManager::Instance())
            bus->AddListener(GameEvent::OnCoinChange, OnEvent(this, &ResultScene::OnCoinChange));
    // Shows the balance before this run's gems are added; the payment further down raises it.
    OnCoinChange(GameEvent::OnCoinChange, this, {});

    Gameplay* run = Gameplay::Instance();
    // Without a run the screen counts as a win and shows the placeholder amount, but no gems are
    // paid.
    const bool finished = run ? run->Finished : true;
    if (Text* label = gemText.Get()) label->text = run ? std::to_string(run->EarnedGem) : NO_RUN_GEMS;
    if (GameObject* group = winGroup.Get()) group->SetActive(finished);
    if (GameObject* group = loseGroup.Get()) group->SetActive(!finished);

    if (Button* button = gemButton.Get()) {
        Transform& t = button->transform();
        // Stopped before the scale is reset; a tween left from an earlier showing could go on
        // writing to the same transform.
        gemButtonTween_.Kill();
        t.SetLocalScale(Vector3::zero);
        // Reduced motion: a short plain grow instead of the overshooting pop.
        const bool calm = UserSettings::ReducedMotion();
        gemButtonTween_ = Tweens::Scale(t, GEM_BUTTON_SCALE, UserSettings::MotionTime(GEM_BUTTON_TIME))
                              .SetEase(calm ? Ease::OutQuad : Ease::OutBack)
                              .SetDelay(GEM_BUTTON_DELAY);
    }

    ShowSkinPicture();

    Profile* profile = Profile::Live();
    const float from = profile ? profile->SkinProgress() : 0.0f;
    // The new progress is saved at once and the bar only plays it back, so leaving before the
    // animation ends loses nothing. Each time the screen is enabled it adds a step.
    const float to = NextSkinProgress(from);
    if (profile) profile->SetSkinProgress(to);
    AnimateBar(from, to);

    if (GameObject* fx = gemFX.Get()) fx->SetActive(false);
    if (!SoundManager::IsShuttingDown())
        if (SoundManager* sounds = SoundManager::Instance()) sounds->PlaySFX(OPEN_SOUND, 1.0f);

    // The run's gems are paid here, won or lost; the balance label follows through the bus.
    if (run && profile) profile->SetCoins(Mathf::SaturatingAdd(profile->Coins(), run->EarnedGem));
    StartRoutine(PrepareNextLevel());
}

// Profile and assets are looked up after the wait, not before it, so that no pointer is held
// across the frame.
Routine ResultScene::PrepareNextLevel() {
    // A frame after the screen appears, so its first frame is not held up.
    co_await NextFrame{};
    Profile* profile = Profile::Live();
    AssetManager* assets = AssetManager::Live();
    if (profile && assets) assets->Prepare(profile->Level());
}

void ResultScene::ShowSkinPicture() {
    Image* fill = fillSkin.Get();
    Profile* profile = Profile::Live();
    ShopManager* shop = ShopManager::Live();
    // Each early return in this method leaves the pictures as they were.
    if (!fill || !profile || !shop) return;
    const std::string skinName = shop->SkinInProgress(profile->UnlockSkinIndex());
    if (skinName.empty()) return;
    std::shared_ptr<Sprite> preview = shop->GetSkinPreview(skinName);
    if (!preview) return;
    fill->sprite = preview;
    // The parent gets the same sprite, so the bar fills over a background of matching shape.
    if (Transform* parent = fill->transform().Parent())
        if (Image* background = parent->gameObject().GetComponent<Image>()) background->sprite = preview;
}

// Plays the bar and its percentage from one saved progress value to the next, then replaces the
// number with a message if the bar is full. Going from 0.95 to 1.0, the label counts from 95% to
// 100% and then changes to the new-skin text, or to the other one if all skins are owned.
void ResultScene::AnimateBar(float from, float to) {
    // A screen shown again starts its bar afresh rather than racing the last showing's.
    barTween_.Kill();
    // The callbacks run over later frames, so they hold a Ref and look the screen up each time
    // instead of keeping a bare pointer.
    Ref<ResultScene> self(this);
    barTween_ = Tweens::Float(from, to, UserSettings::MotionTime(BAR_TIME), [self](float v) {
                    ResultScene* screen = self.Get();
                    if (!screen) return;
                    if (Image* fill = screen->fillSkin.Get()) fill->fillAmount = v;
                    if (Text* label = screen->percentText.Get()) label->text = PercentLabel(v);
                })
                    .SetTarget(this)
                    .OnComplete([self] {
                        ResultScene* screen = self.Get();
                        Profile* profile = Profile::Live();
                        // Reads the saved progress at the moment the tween ends; below 1.0 the
                        // last percentage stays on the label.
                        if (!screen || !profile || profile->SkinProgress() < 1.0f) return;
                        ShopManager* shop = ShopManager::Live();
                        const bool allOwned = shop && shop->IsFullSkin();
                        if (Text* label = screen->percentText.Get())
                            label->text = allOwned ? ALL_SKINS_OWNED_TEXT : NEW_SKIN_TEXT;
                    });
}

void ResultScene::OnDisable() {
    if (EventManager::IsShuttingDown()) return;
    if (EventManager* bus = EventManager::Instance())
        bus->RemoveEvent(GameEvent::OnCoinChange, OnEvent(this, &ResultScene::OnCoinChange));
}

void ResultScene::OnCoinChange(GameEvent, Component*, const std::any&) {
    Text* label = globalGemText.Get();
    Profile* profile = Profile::Live();
    if (label && profile) label->text = std::to_string(profile->Coins());
}

// Switches off the gem button alone; the close and replay handlers are guarded by leaving_.
void ResultScene::StopButtons() {
    if (Button* button = gemButton.Get()) button->interactable = false;
}

void ResultScene::OnCloseClicked() {
    // One way out per screen: a second click would open the next screen twice.
    if (leaving_) return;
    leaving_ = true;
    SoundControl::Click();
    StopButtons();
    StartRoutine(CloseAfterDelay());
}

Routine ResultScene::CloseAfterDelay() {
    // The wait is in real seconds, and Close chooses the next screen from the profile as it stands
    // afterwards.
    co_await WaitForSecondsRealtime{CLOSE_DELAY};
    Close();
}

void ResultScene::OnReplayClicked() {
    // Paying twice more by clicking twice is not part of the offer.
    if (leaving_) return;
    leaving_ = true;
    SoundControl::Click();
    StopButtons();
    Gameplay* run = Gameplay::Instance();
    if (Profile* profile = Profile::Live(); profile && run)
        profile->SetCoins(Mathf::SaturatingAdd(profile->Coins(), run->EarnedGem));
    if (SceneMaster* navigator = SceneMaster::Live()) {
        navigator->ReloadScene(SceneID::Gameplay);
        navigator->CloseScene(SceneID::Result);
    }
}

void ResultScene::Close() {
    Profile* profile = Profile::Live();
    ShopManager* shop = ShopManager::Live();
    SceneMaster* navigator = SceneMaster::Live();
    if (!navigator) return;
    bool opened = false;
    // The skin reward comes before the chest room. A player who qualifies for both loses nothing,
    // since RewardSkin checks the keys again when it closes.
    if (profile && profile->SkinProgress() >= 1.0f && shop && !shop->IsFullSkin()) {
        navigator->OpenScene(SceneID::RewardSkin);
        opened = true;
    } else if (profile && profile->KeyAmount() >= 3) {
        navigator->OpenScene(SceneID::ChestRoom);
        opened = true;
    }
    navigator->CloseScene(SceneID::Result);
    // The run is reloaded only when no other screen was opened; otherwise that screen starts the
    // next run when it is left.
    if (!opened) navigator->ReloadScene(SceneID::Gameplay);
}

}  // namespace wob
