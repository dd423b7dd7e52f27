#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/Transform.h"
#include "engine/device/Language.h"
#include "engine/ui/RectTransform.h"

namespace wob {

WOB_REGISTER(Text);

void Text::Serialize(Archive& ar) {
    ar.Field("text", text);
    ar.Field("fontSize", fontSize);
    ar.Field("alignment", alignment);
    ar.Field("font", font);
    SerializeGraphic(ar);
}

void Text::Populate(UiDrawList& list, const UiNodeState& state) const {
    if (text.empty() || fontSize <= 0) return;
    UiDrawItem item = NewItem(UiItemKind::Text, state);
    if (item.color.a <= 0.0f) return;
    item.bounds = rectTransform().WorldRect();
    // Canvas scale and any scaling of the element (a pulsing label) grow the glyphs alike.
    const float pixelSize = static_cast<float>(fontSize) * std::fabs(transform().LossyScale().y);
    if (pixelSize <= 0.0f) return;
    item.text = list.TakeText();
    // Shown in the player's language; a text the catalogue does not know stays as it is.
    item.text.text = Language::TrRef(text);
    item.text.font = font;
    item.text.pixelSize = pixelSize;
    item.text.alignment = alignment;
    list.items.push_back(std::move(item));
}

}  // namespace wob
