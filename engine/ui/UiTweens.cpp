/*
 * Builds tweens for interface components from a getter and a setter on one field each. All of them
 * go through Animate, which holds the component weakly and also names it as the tween's target, so
 * that the tween can be stopped through the component.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace wob::Tweens {

namespace {
// Getter and setter read through a weak reference: a tween that outlives its component (the
// service has not stepped it since the destruction) touches nothing.
template <class T, class V, class Get, class Set>
TweenHandle Animate(T& target, V end, float duration, Get get, Set set) {
    // The lambdas copy this Ref because they are called after Animate has returned; a captured
    // plain reference would dangle once the component is destroyed.
    Ref<T> ref(&target);
    // When the component is gone the getter still has to return something, so it gives a default
    // V, and the setter then writes nothing.
    return To<V>([ref, get]() -> V { return ref.Get() ? get(*ref.Get()) : V{}; },
                 [ref, set](V v) {
                     if (T* t = ref.Get()) set(*t, v);
                 },
                 end, duration)
        .SetTarget(&target);
}
}  // namespace

TweenHandle Fade(CanvasGroup& group, float alpha, float duration) {
    return Animate(group, alpha, duration, [](CanvasGroup& g) { return g.alpha; },
                   [](CanvasGroup& g, float v) { g.alpha = v; });
}

TweenHandle Fade(Graphic& graphic, float alpha, float duration) {
    // Reads and writes the alpha alone, so a separate tween or direct change of the red, green and
    // blue is not overwritten.
    return Animate(graphic, alpha, duration, [](Graphic& g) { return g.color.a; },
                   [](Graphic& g, float v) { g.color.a = v; });
}

// The type is written wob::Color because inside Tweens the plain name Color finds this function.
// This tween writes the alpha too, so it competes with a Fade on the same graphic.
TweenHandle Color(Graphic& graphic, wob::Color end, float duration) {
    return Animate(graphic, end, duration, [](Graphic& g) { return g.color; },
                   [](Graphic& g, wob::Color v) { g.color = v; });
}

TweenHandle FillAmount(Image& image, float amount, float duration) {
    return Animate(image, amount, duration, [](Image& i) { return i.fillAmount; },
                   [](Image& i, float v) { i.fillAmount = v; });
}

TweenHandle AnchorPos(RectTransform& rect, Vector2 end, float duration) {
    return Animate(rect, end, duration, [](RectTransform& r) { return r.anchoredPosition; },
                   [](RectTransform& r, Vector2 v) { r.anchoredPosition = v; });
}

}  // namespace wob::Tweens
