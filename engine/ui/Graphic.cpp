/*
 * Gives derived graphics their common ground: waking ensures the object has a RectTransform and
 * the UiSystem service exists, then Populate implementations take items from NewItem with colour
 * and clip filled in and place their points through ToScreen.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Archive.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace wob {

RectTransform& Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const { return rectTransform().RootCanvas(); }

void Graphic::Awake() {
    RectTransform::Of(gameObject());
    Engine::Current().Service<UiSystem>();
}

void Graphic::SerializeGraphic(Archive& ar) {
    ar.Field("color", color);
    ar.Field("raycastTarget", raycastTarget);
}

Color Graphic::FinalColor(const UiNodeState& state) const {
    Color c = color * tint;
    // Group opacity touches alpha only: a colour alpha of 0.8, a tint alpha of 0.5 and a state
    // alpha of 0.5 draw at 0.2.
    c.a *= state.alpha;
    return c;
}

UiDrawItem Graphic::NewItem(UiItemKind kind, const UiNodeState& state) const {
    UiDrawItem item;
    item.kind = kind;
    item.color = FinalColor(state);
    item.clipped = state.clipped;
    item.clipRect = state.clip;
    return item;
}

Vector2 Graphic::ToScreen(Vector2 local) const {
    const Vector3 p = transform().TransformPoint({local.x, local.y, 0.0f});
    return {p.x, p.y};
}

}  // namespace wob
