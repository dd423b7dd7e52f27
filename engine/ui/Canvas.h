#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace wob {

class RectTransform;

// A screen canvas: the root of an interface drawn over the cameras. Its rectangle spans the
// window; the layout under it is authored for `referenceResolution` and scaled to the window by
// one factor, chosen between "match the width" (`matchWidthOrHeight` 0) and "match the height"
// (1) on a logarithmic scale, so 0.5 treats a window that is twice as wide and half as tall as
// the reference as neither larger nor smaller.
//
// World space under a screen canvas is window pixels (origin bottom-left); canvas units are
// pixels divided by `ScaleFactor()`. Canvases draw in order of `sortingOrder`, then of creation
// (a screen opened later draws over the one under it). A canvas below another canvas is part
// of that one's layout and order.
class Canvas final : public Component {
    WOB_COMPONENT(Canvas)
public:
    int sortingOrder = 0;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;

    // Pixels per canvas unit for the current window size.
    float ScaleFactor() const;
    // The canvas rectangle's size in canvas units (the window size over the scale factor).
    Vector2 Size() const;
    // No canvas above it.
    bool IsRootCanvas() const;
    // A root canvas lays itself over the window: its Transform is driven, not authored.
    void Drive();
    // The same, with the canvas's own RectTransform already at hand (the interface walk has it).
    void Drive(RectTransform& rt);

    // Brings every canvas's layout up to date now (after changing rectangles in code, before
    // reading positions from Transforms).
    static void ForceUpdateCanvases();

    void Serialize(Archive& ar) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The factor for the window size and fields it was last worked out for: the layout asks for
    // it many times a frame, and a log and a power each time add up.
    struct Scale {
        int width = 0, height = 0;
        Vector2 reference;
        float match = 0.0f;
        float factor = 1.0f;
    };
    float ScaleFor(int width, int height) const;
    mutable Scale scale_;
};

}  // namespace wob
