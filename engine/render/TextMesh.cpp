/*
 * Decides the colour and visibility of a text in the scene, letting a MeshRenderer on the same
 * object tint and hide it, and lists the text with the current engine's graphics while enabled.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"

namespace wob {

WOB_REGISTER(TextMesh);

Color TextMesh::DrawColor() const {
    // White text whose material has alpha 0.5 is drawn at alpha 0.5; without a renderer or
    // material the text's own colour stands.
    Color c = color;
    if (auto* r = GetComponent<MeshRenderer>())
        if (auto m = r->SharedMaterial()) c = c * m->color;
    return c;
}

bool TextMesh::Visible() const {
    if (text.empty() || !IsActiveAndEnabled()) return false;
    if (auto* r = GetComponent<MeshRenderer>()) return r->Enabled();
    return true;
}

void TextMesh::Serialize(Archive& ar) {
    ar.Field("text", text);
    ar.Field("fontSize", fontSize);
    ar.Field("characterSize", characterSize);
    ar.Field("lineSpacing", lineSpacing);
    ar.Field("color", color);
    ar.Field("anchor", anchor);
    ar.Field("alignment", alignment);
}

void TextMesh::OnEnable() { Graphics::Of(Engine::Current()).texts.Add(this); }

void TextMesh::OnDisable() {
    if (Graphics* g = Graphics::Find()) g->texts.Remove(this);
}

}  // namespace wob
