/*
 * Blocks repeated clicks by switching off the graphic's raycast target on a click and switching it
 * on again from Update once the countdown ends.
 */
#include "app/dressing/AntiDoubleClick.h"

#include "engine/core/Archive.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"

namespace wob {

WOB_REGISTER(AntiDoubleClick);

void AntiDoubleClick::Serialize(Archive& ar) {
    ar.Field("antiTime", antiTime);
    ar.Field("hitGraphic", hitGraphic);
    ar.Field("timeSinceAnti", timeSinceAnti);
}

void AntiDoubleClick::Awake() {
    // A graphic wired in the data is kept; otherwise the one on this object is used.
    if (!hitGraphic) hitGraphic = GetComponent<Graphic>();
}

void AntiDoubleClick::OnPointerClick(PointerEventData&) {
    Graphic* graphic = hitGraphic.Get();
    if (!graphic) return;
    timeSinceAnti = antiTime;
    graphic->raycastTarget = false;
}

void AntiDoubleClick::Update() {
    // An idle guard stops here, so the raycast target is written once as the countdown ends, not
    // in every frame.
    if (timeSinceAnti <= 0.0f) return;
    timeSinceAnti -= Time::UnscaledDeltaTime();
    if (timeSinceAnti > 0.0f) return;
    if (Graphic* graphic = hitGraphic.Get()) graphic->raycastTarget = true;
}

}  // namespace wob
