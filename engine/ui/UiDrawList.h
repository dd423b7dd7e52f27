#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"
#include "engine/render/TextAnchor.h"

namespace wob {

class Texture;

// What the interface wants on screen this frame, as plain data for the renderer. Everything is
// in window pixels with the origin at the bottom-left corner and y up (the same space as
// `Input::MousePosition`). Items are in draw order: later items go on top. Colours are final
// (graphic colour × button tint × the opacity of every group above), not premultiplied.

struct UiVertex {
    Vector2 position;  // window pixels
    Vector2 uv;        // texture coordinates, (0, 0) bottom-left of the texture
};

// A textured or plain quad. The four corners are in the order bottom-left, top-left, top-right,
// bottom-right of the element (they differ from `bounds` only when the element is rotated).
// When `triangles` is not empty it replaces the corners: three vertices per triangle, already
// clipped to the filled part of a filled image (radial fills).
struct UiQuad {
    Vector2 corners[4];
    Rect uv{0.0f, 0.0f, 1.0f, 1.0f};  // uv.Min() at the bottom-left corner, uv.Max() at the top-right
    std::shared_ptr<Texture> texture;  // null: a plain colour (a Texture2D for sprites)
    std::vector<UiVertex> triangles;
};

// A run of UTF-8 text to lay out inside `bounds`. Lines break at '\n'; the renderer wraps
// nothing else. `pixelSize` is the font size after the canvas scale.
struct UiText {
    std::string text;
    std::string font;  // empty: the default font
    float pixelSize = 14.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

enum class UiItemKind { Quad, Text };

struct UiDrawItem {
    UiItemKind kind = UiItemKind::Quad;
    Color color = Color::white;
    Rect bounds;             // axis-aligned box around the item, window pixels
    bool clipped = false;    // when set, draw only inside `clipRect` (a scissor)
    Rect clipRect;
    UiQuad quad;             // kind Quad
    UiText text;             // kind Text
};

struct UiDrawList {
    int screenWidth = 0;   // the window size the list was built for
    int screenHeight = 0;
    std::vector<UiDrawItem> items;

    // Empties the list; its texts' strings are kept for the next build's texts, so a steady
    // frame's list asks nothing of the allocator. No more are kept than this list had texts, so
    // a list whose builder never takes them back does not pile them up.
    void Clear() {
        size_t texts = 0;
        for (const UiDrawItem& item : items) texts += item.kind == UiItemKind::Text ? 1 : 0;
        for (UiDrawItem& item : items)
            if (item.kind == UiItemKind::Text && spareTexts_.size() < texts) spareTexts_.push_back(std::move(item.text));
        items.clear();
    }
    // A text to fill in: one kept from an earlier build (its strings keep their room), or a new one.
    UiText TakeText() {
        if (spareTexts_.empty()) return {};
        UiText text = std::move(spareTexts_.back());
        spareTexts_.pop_back();
        return text;
    }

private:
    std::vector<UiText> spareTexts_;
};

// The list built in this frame's render phase for the current engine (empty when there is no
// engine or no canvas). Valid until the next frame's build. Until the first call, the render
// phase builds no list (nothing draws it), so the first call builds it from the interface as it
// stands; from then on each render phase builds it.
const UiDrawList& CurrentUiDrawList();

}  // namespace wob
