#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace wob {

class Graphic;

// Makes a control deaf for `antiTime` seconds after each click, so a double tap acts once.
// The guard counts real time: a control clicked as the game pauses comes back while paused.
class AntiDoubleClick final : public Component, public IPointerClickHandler {
    WOB_COMPONENT(AntiDoubleClick)
public:
    float antiTime = 1.0f;
    Ref<Graphic> hitGraphic;
    // Seconds left of the guard.
    float timeSinceAnti = 0.0f;

    void OnPointerClick(PointerEventData& eventData) override;

    void Awake() override;
    void Update() override;
    void Serialize(Archive& ar) override;
};

}  // namespace wob
