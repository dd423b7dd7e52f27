#pragma once
#include <any>
#include <array>
#include <string>

#include "engine/device/Language.h"
#include "app/Scene.h"
#include "engine/core/Ref.h"
#include "foundation/GameEvent.h"

namespace wob {

class Button;
class Text;

// The screen a full skin bar leads to: the turning model of the skin the bar was filling
// towards, offered for a few gems, and the way on to the chest room or the next run. Leaving
// starts the bar towards the next skin.
class RewardSkin final : public app::Scene {
    WOB_COMPONENT(RewardSkin)
public:
    static constexpr const char* CLAIMED_TEXT = Translatable("Claimed");
    static constexpr const char* NOT_ENOUGH_TEXT = Translatable("Not Enough Coins");

    Ref<Text> globalGemText;
    Ref<GameObject> skinWraper;
    Ref<Button> skinClaimed;
    // The name of the skin on offer, in capitals (empty when there is none).
    Ref<Text> skinNameText;
    // The reward's price by the profile's unlock index; an index past the list pays the last.
    std::array<int, 8> skinPrices{10, 20, 30, 40, 50, 60, 70, 80};
    std::string skinInProgress;

    // The price for the profile's unlock index `index`, never past the list.
    int PriceFor(int index) const;

    void OnClaimClick();
    void OnSkipClick();
    void Close();
    void OnCoinChange(GameEvent Event_Type, Component* Sender, const std::any& Param);

    void OnEnable() override;
    void OnDisable() override;
    void Serialize(Archive& ar) override;

private:
    void SetClaimText(const std::string& text);
    bool leaving_ = false;
};

}  // namespace wob
