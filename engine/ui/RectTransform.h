#pragma once
#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Rect.h"

namespace wob {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask2D;

// The rectangle of an interface element, laid out inside its parent's rectangle. It sits next to
// the object's Transform and drives the Transform's local x and y; the Transform keeps z,
// rotation and scale, and anything that moves the Transform (a tween) moves the rectangle too.
//
// Layout, in the parent's local space (canvas units; a root canvas spans the window):
//   anchors      = the parent rectangle's points at `anchorMin` and `anchorMax` (normalized)
//   size         = (anchorMax point − anchorMin point) + `sizeDelta`
//   pivot point  = lerp(anchorMin point, anchorMax point, `pivot`) + `anchoredPosition`
// so equal anchors give a fixed-size element and anchors (0,0)–(1,1) with `sizeDelta` 0
// stretch it over the parent.
class RectTransform final : public Component {
    WOB_COMPONENT(RectTransform)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f, 0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // The element's rectangle in its own local space (the pivot at the origin).
    wob::Rect Rect() const;
    // Bottom-left, top-left, top-right, bottom-right in world space: window pixels for an
    // element of a screen canvas. Brings the layout of this element and its parents up to date.
    void GetWorldCorners(Vector3 corners[4]) const;
    // Axis-aligned box around the world corners.
    wob::Rect WorldRect() const;
    // Sets `sizeDelta` so that the rectangle has this size under the current anchors.
    void SetSize(Vector2 size);
    // Window pixel to this element's local space (on its plane); the inverse of the corners.
    Vector2 ScreenToLocal(Vector2 screenPoint) const;
    bool ContainsScreenPoint(Vector2 screenPoint) const;

    // The parent element's rectangle (its local space), or an empty one at the origin.
    wob::Rect ParentRect() const;
    RectTransform* ParentRectTransform() const;
    // The canvas at the top of this element's chain, or null.
    Canvas* RootCanvas() const;

    // Brings this element and its parents up to date with their layout now.
    void ForceLayout();
    // Lays out this element assuming its parent is up to date (the canvas pass goes top-down).
    void ApplyLayout();
    // The same two for an element that is not a root canvas, given its parent's rectangle (the
    // canvas walk knows it, so nothing is looked up the chain).
    void ApplyLayoutIn(const wob::Rect& parentRect);
    wob::Rect RectIn(const wob::Rect& parentRect) const;
    // A root canvas's rectangle: the window in canvas units, centred on the pivot.
    static wob::Rect CanvasRect(const Canvas& canvas);

    // What the canvas walk needs of an object, in component order, without the destroyed.
    struct ObjectParts {
        unsigned version = ~0u;  // the object's components version they were gathered at
        Canvas* canvas = nullptr;  // the first canvas
        RectMask2D* mask = nullptr;  // the first mask
        std::vector<CanvasGroup*> groups;
        std::vector<Graphic*> graphics;
        void Gather(const GameObject& go);
    };
    // This element's object's parts, gathered again only when its components changed.
    const ObjectParts& Parts() const;

    // Every interface object needs one; returns the existing one or adds it.
    static RectTransform& Of(GameObject& go);

    void Serialize(Archive& ar) override;
    void OnEnable() override;

private:
    static constexpr float UNSET = std::numeric_limits<float>::quiet_NaN();
    // What the last layout wrote, to tell whether the fields or the Transform moved since.
    Vector2 syncedAnchored_{UNSET, UNSET};
    Vector2 syncedLocal_{UNSET, UNSET};
    mutable ObjectParts parts_;
};

}  // namespace wob
