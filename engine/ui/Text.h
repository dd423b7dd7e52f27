#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/render/TextAnchor.h"

namespace wob {

// A label: UTF-8 text in its rectangle, in canvas units of `fontSize`, placed by `alignment`.
// Lines break at '\n'. The renderer rasterises it with `font` (empty: the default font).
class Text final : public Graphic {
    WOB_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font;

    void Populate(UiDrawList& list, const UiNodeState& state) const override;
    void Serialize(Archive& ar) override;
};

}  // namespace wob
