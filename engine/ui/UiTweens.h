#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Tweens.h"

namespace wob {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

// Interface tweens on top of the tween service. Each has the animated component as its target,
// so it dies quietly with it and `Tweens::KillTweensOf(&component)` stops it.
namespace Tweens {

// The opacity of a group.
TweenHandle Fade(CanvasGroup& group, float alpha, float duration);
// The alpha of a graphic's colour (an image or a text), its red, green and blue kept.
TweenHandle Fade(Graphic& graphic, float alpha, float duration);
TweenHandle Color(Graphic& graphic, wob::Color end, float duration);
TweenHandle FillAmount(Image& image, float amount, float duration);
TweenHandle AnchorPos(RectTransform& rect, Vector2 end, float duration);

}  // namespace Tweens
}  // namespace wob
