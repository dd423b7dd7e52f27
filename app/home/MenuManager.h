#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace wob {

class Image;
class Sprite;

// The settings panel of the home screen: music, sound and vibration switches with their
// pictures, and a start button. The music and sound switches are the same stored keys as the
// pause panel's.
class MenuManager final : public Component {
    WOB_COMPONENT(MenuManager)
public:
    Ref<GameObject> PanelSettings;
    // [0] the music button's picture, [1] the sound button's picture.
    std::vector<Ref<Image>> musicSFX;
    // [0] music on, [1] music off, [2] sound on, [3] sound off.
    std::vector<std::shared_ptr<Sprite>> sfxMusic;
    // The vibration button's picture, and its two faces: [0] on, [1] off.
    Ref<Image> vibrateImage;
    std::vector<std::shared_ptr<Sprite>> vibratePictures;

    void panelSettingShow(bool open);
    // Closes the panel and sets the waiting run off; with no run waiting, loads the run scene
    // afresh, at once.
    void StartGame();
    void ToggleMusic();
    void ToggleSound();
    void ToggleVibrate();
    // Applies the stored switches to the sound sources and shows them on the buttons.
    void UpdateSetting();

    void Start() override;
    void Serialize(Archive& ar) override;

private:
    static void Click();
};

}  // namespace wob
