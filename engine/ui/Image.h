#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace wob {

// A picture (a sprite, or a plain colour when there is none) filling its rectangle. A filled
// image shows only the `fillAmount` share of it, cut horizontally, vertically or as a clock
// sweep around the centre. A sliced image keeps the sprite's outer `sliceBorder` pixels on each
// side (its rounded corners) at their size, as that many units of the rectangle, and stretches
// only the edges between them and the middle, so one rounded box makes buttons and panels of
// any shape; a rectangle narrower than two borders draws the corners smaller, still round.
class Image final : public Graphic {
    WOB_COMPONENT(Image)
public:
    enum class Type { Simple, Filled, Sliced };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    enum Origin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum RadialOrigin { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    // Sliced: sprite pixels kept unstretched at each side.
    float sliceBorder = 0.0f;
    // Keeps the sprite's width-to-height ratio inside the rectangle, placed by the pivot.
    bool preserveAspect = false;

    // `fillAmount` as drawn: clamped to 0..1, and 0 for a value that is not a number.
    float EffectiveFill() const;

    void Populate(UiDrawList& list, const UiNodeState& state) const override;
    void Serialize(Archive& ar) override;

private:
    // The quad of `item` set to `r` (in the element's own units) with texture area `uv`.
    void SetQuad(UiDrawItem& item, const Rect& r, const Rect& uv) const;
    void PopulateSliced(UiDrawList& list, const UiDrawItem& item, const Rect& r) const;
};

}  // namespace wob
