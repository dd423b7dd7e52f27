#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace wob {

// A control that runs `onClick` when pressed and released on it. Its click action is bound in
// the layout or replaced at run time (`onClick.RemoveAllListeners()` then `AddListener`). It
// reacts only while `interactable` and every canvas group above it allow interaction; it tints
// its target graphic (by default the graphic on its own object) while pressed or disabled.
class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
    WOB_COMPONENT(Button)
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    UiEvent<> onClick;

    // Active, enabled, `interactable`, and allowed by the canvas groups above.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    // The tint the target graphic gets in the current state.
    Color CurrentTint() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;

    void Serialize(Archive& ar) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    Graphic* Target() const;
    void ApplyTint();
    bool pressed_ = false;
};

}  // namespace wob
