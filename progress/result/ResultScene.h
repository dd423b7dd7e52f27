#pragma once
#include <any>
#include <string>

#include "engine/device/Language.h"
#include "foundation/GameEvent.h"
#include "app/Scene.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/tween/TweenHandle.h"

namespace wob {

class Button;
class CollectAnimation;
class Image;
class Text;

// The screen over the run once it has ended, won or lost: the run's gems and the new balance,
// the banner, one more step of the skin bar, and the way on: the skin reward, the chest room
// or the next run.
class ResultScene final : public app::Scene {
    WOB_COMPONENT(ResultScene)
public:
    // The multiplier offer's factor; its button does nothing yet.
    static constexpr int X_GEM = 5;
    // One result screen's share of the skin bar: the float nearest 1/12.
    static constexpr float SKIN_STEP = 0.083333336f;
    static constexpr float BAR_TIME = 1.5f;
    static constexpr float GEM_BUTTON_DELAY = 2.0f;
    static constexpr float GEM_BUTTON_TIME = 0.2f;
    static constexpr float GEM_BUTTON_SCALE = 1.5f;
    static constexpr float CLOSE_DELAY = 0.5f;
    // Shown without a run controller (the screen opened on its own).
    static constexpr const char* NO_RUN_GEMS = "150";
    static constexpr const char* OPEN_SOUND = "DM-CGS-15";
    static constexpr const char* ALL_SKINS_OWNED_TEXT = Translatable("COMING SOON");
    static constexpr const char* NEW_SKIN_TEXT = Translatable("NEW SKIN");

    Ref<Text> gemText;
    Ref<Text> globalGemText;
    Ref<GameObject> winGroup;
    Ref<GameObject> loseGroup;
    Ref<Button> gemButton;
    Ref<Text> percentText;
    Ref<GameObject> gemFX;
    Ref<CollectAnimation> collectAnimation;
    // Its parent object carries the bar's background image.
    Ref<Image> fillSkin;

    void OnCloseClicked();
    void OnReplayClicked();
    void OnXGemClicked() {}
    void OnSkipLevelClicked() {}
    // Where the player goes next: the skin reward, the chest room, or the next run.
    void Close();
    void OnCoinChange(GameEvent Event_Type, Component* Sender, const std::any& Param);

    // The bar's label for `value` (0 to 1): the nearest whole percent, halves to even.
    static std::string PercentLabel(float value);
    // The skin bar after one more result screen.
    static float NextSkinProgress(float progress);
    // True once an exit was clicked; later clicks are ignored.
    bool Leaving() const { return leaving_; }
    const TweenHandle& BarTween() const { return barTween_; }

    void OnEnable() override;
    void OnDisable() override;
    void Serialize(Archive& ar) override;

private:
    Routine CloseAfterDelay();
    // The next run's level is read and its roads sampled while this screen shows.
    Routine PrepareNextLevel();
    void ShowSkinPicture();
    void AnimateBar(float from, float to);
    void StopButtons();

    TweenHandle barTween_;
    TweenHandle gemButtonTween_;
    bool leaving_ = false;
};

}  // namespace wob
