#pragma once
#include "engine/core/Component.h"

namespace wob {

// Clips everything on its object and below to its rectangle (an axis-aligned box on screen):
// nothing is drawn outside, and pointer events outside it do not reach what is clipped. The
// viewport of a scroll view usually carries one.
class RectMask2D final : public Component {
    WOB_COMPONENT(RectMask2D)
};

}  // namespace wob
