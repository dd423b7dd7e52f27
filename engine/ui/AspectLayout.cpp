/*
 * Switches a rectangle between its authored place, saved in Awake, and a second one for wide
 * canvases, with Awake needed before the first Apply so that there is an authored place to return
 * to.
 */
#include "engine/ui/AspectLayout.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace wob {

WOB_REGISTER(AspectLayout);

void AspectLayout::Serialize(Archive& ar) {
    ar.Field("fromAspect", fromAspect);
    ar.Field("anchorMin", anchorMin);
    ar.Field("anchorMax", anchorMax);
    ar.Field("pivot", pivot);
    ar.Field("anchoredPosition", anchoredPosition);
    ar.Field("sizeDelta", sizeDelta);
}

void AspectLayout::Awake() {
    const RectTransform& rt = RectTransform::Of(gameObject());
    authored_ = Place{rt.anchorMin, rt.anchorMax, rt.pivot, rt.anchoredPosition, rt.sizeDelta};
}

void AspectLayout::Apply() {
    RectTransform& rt = RectTransform::Of(gameObject());
    Vector2 size{static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    if (const Canvas* canvas = rt.RootCanvas()) size = canvas->Size();
    if (size.y <= 0.0f) return;
    // Multiplying avoids a division: with fromAspect 1, 1080 by 1920 stays authored and 1920 by
    // 1080 is wide.
    const State wanted = size.x >= fromAspect * size.y ? State::Wide : State::Authored;
    // Writes only when the choice changes, so edits made to the rectangle in between survive. The
    // Unset state makes the first Apply write.
    if (wanted == state_) return;
    state_ = wanted;
    const Place place = wanted == State::Wide ? Place{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta} : authored_;
    rt.anchorMin = place.anchorMin;
    rt.anchorMax = place.anchorMax;
    rt.pivot = place.pivot;
    rt.anchoredPosition = place.anchoredPosition;
    rt.sizeDelta = place.sizeDelta;
}

}  // namespace wob
