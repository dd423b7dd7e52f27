#pragma once
#include <any>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "foundation/GameEvent.h"

namespace wob {

class Text;

// A gem counter: shows the balance and follows every change of it; a preview (the balance a
// run is heading for, say) shows the number it is given until the next change.
class GlobalCoin final : public Component {
    WOB_COMPONENT(GlobalCoin)
public:
    Ref<Text> coinText;

    void OnCoinChange(GameEvent Event_Type, Component* Sender, const std::any& Param);
    // `Param` carries the number to show (an int; other kinds are shown if they are text).
    void OnPreviewCoin(GameEvent Event_Type, Component* Sender, const std::any& Param);

    void OnEnable() override;
    void OnDisable() override;
    void Serialize(Archive& ar) override;
};

}  // namespace wob
