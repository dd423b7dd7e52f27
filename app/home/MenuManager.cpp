#include "app/home/MenuManager.h"

#include "app/SceneID.h"
#include "app/SoundControl.h"
#include "app/SoundToggles.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/device/Haptics.h"
#include "engine/scenes/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiActions.h"
#include "progress/UserSettings.h"
#include "run/controller/Gameplay.h"

namespace wob {

WOB_REGISTER(MenuManager);
WOB_UI_ACTION(MenuManager, panelSettingShow);
WOB_UI_ACTION(MenuManager, StartGame);
WOB_UI_ACTION(MenuManager, ToggleMusic);
WOB_UI_ACTION(MenuManager, ToggleSound);
WOB_UI_ACTION(MenuManager, ToggleVibrate);

void MenuManager::Serialize(Archive& ar) {
    ar.Field("PanelSettings", PanelSettings);
    ar.Field("musicSFX", musicSFX);
    ar.Field("sfxMusic", sfxMusic);
    ar.Field("vibrateImage", vibrateImage);
    ar.Field("vibratePictures", vibratePictures);
}

void MenuManager::Start() { UpdateSetting(); }

void MenuManager::Click() {
    if (SoundControl* control = SoundControl::Instance.Get()) control->klik();
}

void MenuManager::UpdateSetting() {
    SoundToggles::Apply();
    auto show = [](const Ref<Image>& image, const std::vector<std::shared_ptr<Sprite>>& faces, size_t face) {
        if (Image* target = image.Get(); target && face < faces.size()) target->sprite = faces[face];
    };
    if (musicSFX.size() > 0) show(musicSFX[0], sfxMusic, SoundToggles::MusicOn() ? 0 : 1);
    if (musicSFX.size() > 1) show(musicSFX[1], sfxMusic, SoundToggles::SoundOn() ? 2 : 3);
    show(vibrateImage, vibratePictures, UserSettings::VibrateOn() ? 0 : 1);
}

void MenuManager::ToggleMusic() {
    Click();
    SoundToggles::ToggleMusic();
    UpdateSetting();
}

void MenuManager::ToggleSound() {
    SoundToggles::ToggleSound();
    Click();  // after the switch, so switching the sound on is heard and switching it off is not
    UpdateSetting();
}

void MenuManager::ToggleVibrate() {
    Click();
    UserSettings::SetVibrateOn(!UserSettings::VibrateOn());
    // Switched on, the phone says so the way it will from now on.
    Haptics::Selection();
    UpdateSetting();
}

void MenuManager::panelSettingShow(bool open) {
    Click();
    if (GameObject* panel = PanelSettings.Get()) panel->SetActive(open);
}

void MenuManager::StartGame() {
    Click();
    if (GameObject* panel = PanelSettings.Get()) panel->SetActive(false);
    // The home screen lies over a run that waits for its start; a fresh run scene would only
    // bring the home screen back.
    if (Gameplay* run = Gameplay::Instance(); run && !run->IsPlaying() && !run->RunEnded()) {
        run->Play();
        return;
    }
    SceneManager::LoadScene(SceneName(SceneID::Gameplay), LoadSceneMode::Single);
}

}  // namespace wob
