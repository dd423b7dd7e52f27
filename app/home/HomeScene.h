#pragma once
#include <any>

#include "engine/device/Language.h"
#include "foundation/GameEvent.h"
#include "app/Scene.h"
#include "engine/core/Ref.h"

namespace wob {

class Text;

// The start screen over the run before play: the level number and the gem balance. Play itself
// is started by the run scene's start control, beneath this screen.
class HomeScene final : public app::Scene {
    WOB_COMPONENT(HomeScene)
public:
    static constexpr const char* LEVEL_LABEL = Translatable("LEVEL {}");

    Ref<Text> levelText;
    Ref<Text> globalGemText;
    // The player has tapped the screen outside its controls. Nothing reads it yet.
    bool clicked = false;

    void OnCoinChange(GameEvent Event_Type, Component* Sender, const std::any& Param);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Serialize(Archive& ar) override;

private:
    // Whether a window pixel lies on one of this screen's own controls.
    bool OverOwnControl(Vector2 screenPoint) const;
};

}  // namespace wob
