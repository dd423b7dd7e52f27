#include "engine/ui/Button.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace wob {

WOB_REGISTER(Button);

void Button::Serialize(Archive& ar) {
    ar.Field("interactable", interactable);
    ar.Field("targetGraphic", targetGraphic);
    ar.Field("normalColor", normalColor);
    ar.Field("pressedColor", pressedColor);
    ar.Field("disabledColor", disabledColor);
    ar.Field("onClick", onClick);
}

void Button::Awake() {
    onClick.ownerName = "Button on " + Name();
    ApplyTint();
}

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && !IsDestroyed() && CanvasGroup::InteractableAt(gameObject());
}

Color Button::CurrentTint() const {
    if (!IsInteractable()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::ApplyTint() {
    if (Graphic* g = Target()) g->tint = CurrentTint();
}

void Button::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != 0 || !IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != 0) return;
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != 0 || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnDisable() {
    pressed_ = false;
    // A switched-off button leaves its picture as drawn without it.
    if (Graphic* g = Target()) g->tint = Color::white;
}

// The interactable flag and the groups above can change at any time; the tint follows them
// before the frame is drawn.
void Button::LateUpdate() { ApplyTint(); }

}  // namespace wob
