#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiNodeState.h"

namespace wob {

class Canvas;
class RectTransform;

// Base of what the interface draws (images, texts). A graphic fills its object's rectangle;
// with `raycastTarget` it also catches the pointer there (even where it is transparent).
class Graphic : public Component {
public:
    Color color = Color::white;
    bool raycastTarget = true;
    // Set by a button's colour tint at run time and multiplied into `color`; never saved.
    Color tint = Color::white;

    RectTransform& rectTransform() const;
    Canvas* canvas() const;

    // Appends this graphic's draw items for the state gathered above it.
    virtual void Populate(UiDrawList& list, const UiNodeState& state) const = 0;

    void Awake() override;

protected:
    void SerializeGraphic(Archive& ar);
    // colour × tint × group opacity.
    Color FinalColor(const UiNodeState& state) const;
    // Starts an item with the colour and clip of `state`.
    UiDrawItem NewItem(UiItemKind kind, const UiNodeState& state) const;
    // Local point of this object's rectangle to window pixels.
    Vector2 ToScreen(Vector2 local) const;
};

}  // namespace wob
