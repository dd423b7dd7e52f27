#pragma once
#include <memory>
#include <string>

#include "engine/render/Material.h"

namespace wob {

// Plain coloured materials named in content the way procedural meshes are:
//   "mat:#RRGGBB" or "mat:#RRGGBBAA", optionally followed by ':'-separated flags
//   "transparent", "unlit", "backfaces" and "rim=<number>", e.g. "mat:#FFD23F", "mat:#6EC6FF80:transparent".
// A recipe gives one shared material while anything holds it (renderers that need their own
// colour use `Renderer::GetMaterial`); its `resourcePath` is the recipe, so written content
// names it again.
namespace MaterialRecipes {

bool IsRecipe(const std::string& path);
// Null, logged with `context`, for a colour that is not hex or an unknown flag.
std::shared_ptr<Material> FromRecipe(const std::string& recipe, const std::string& context = "material recipe");

}  // namespace MaterialRecipes
}  // namespace wob
