#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace wob {

class Pulse;

// The button that opens the shop, placed on the screen that offers it; its notice shows while
// skins that were won are waiting to be worn.
class ShopButton final : public Component {
    WOB_COMPONENT(ShopButton)
public:
    static constexpr float LOADING_TIME = 1.5f;

    // The notice's animation; its object is the notice, shown or hidden.
    Ref<Pulse> noticeAnimation;

    void UpdateNotice();
    void OpenShop();

    void OnEnable() override { UpdateNotice(); }
    // Skins worn in the shop clear the notice while this button stays on screen.
    void Update() override { UpdateNotice(); }
    void Serialize(Archive& ar) override;
};

}  // namespace wob
