#pragma once
#include "engine/ui/Rect.h"

namespace wob {

class Canvas;

// What the objects above an interface element impose on it, gathered top-down by the canvas
// walk: the root canvas, group opacity and interaction, and the clip rectangle of masks.
struct UiNodeState {
    Canvas* canvas = nullptr;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;  // window pixels, when `clipped`
};

}  // namespace wob
