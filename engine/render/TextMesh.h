#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/TextAnchor.h"

namespace wob {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

// Text standing in the 3D scene; `anchor` is where the object's origin sits on the text block (UTF-8, several lines split at '\n'), facing along its
// object's -z so that a camera looking down +z reads it. A line is
// `characterSize` × `fontSize` / 10 world units high. When the object also has a
// `MeshRenderer`, the text is drawn only while that renderer is enabled and its first
// material's colour tints the text (so fading the label's material fades the text).
class TextMesh final : public Component {
    WOB_COMPONENT(TextMesh)
public:
    std::string text;
    int fontSize = 10;
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    Color color = Color::white;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;

    // The colour the text is drawn with (its own times the renderer's material), and whether
    // it is drawn at all.
    Color DrawColor() const;
    bool Visible() const;
    float LineHeight() const { return characterSize * static_cast<float>(fontSize) / 10.0f; }

    void Serialize(Archive& ar) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace wob
