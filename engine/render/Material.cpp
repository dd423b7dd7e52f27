/*
 * Stores a material's textures, colours and numbers by property name. One well-known name of each
 * kind goes to a plain field, and other names go to a map, so setters and getters must agree on
 * the same special name.
 */
#include "engine/render/Material.h"

#include "engine/core/Archive.h"

namespace wob {

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> texture) {
    if (property == "_MainTex")
        mainTexture = std::move(texture);
    else
        textures_[property] = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
    if (property == "_MainTex") return mainTexture;
    auto it = textures_.find(property);
    return it != textures_.end() ? it->second : nullptr;
}

// Tells whether the property exists, not whether a picture is set: `_MainTex` always counts, and
// so does a name that was given null.
bool Material::HasTexture(const std::string& property) const {
    return property == "_MainTex" || textures_.count(property) > 0;
}

void Material::SetColor(const std::string& property, const Color& c) {
    if (property == "_Color")
        color = c;
    else
        colors_[property] = c;
}

// An unset colour reads as clear, with no sign that it was missing.
Color Material::GetColor(const std::string& property) const {
    if (property == "_Color") return color;
    auto it = colors_.find(property);
    return it != colors_.end() ? it->second : Color::clear;
}

void Material::SetFloat(const std::string& property, float value) {
    if (property == "_RimStrength")
        rimStrength = value;
    else
        floats_[property] = value;
}

float Material::GetFloat(const std::string& property, float fallback) const {
    if (property == "_RimStrength") return rimStrength;
    auto it = floats_.find(property);
    return it != floats_.end() ? it->second : fallback;
}

// Only the plain fields are listed; values held in the maps are not.
void Material::Serialize(Archive& ar) {
    ar.Field("name", name);
    ar.Field("shader", shader);
    ar.Field("color", color);
    ar.Field("mainTexture", mainTexture);
    ar.Field("transparent", transparent);
    ar.Field("unlit", unlit);
    ar.Field("backFacesOnly", backFacesOnly);
    ar.Field("rimStrength", rimStrength);
    ar.Field("renderQueue", renderQueue);
}

}  // namespace wob
