#pragma once
#include <memory>
#include <string>

#include "engine/render/Material.h"

namespace wob {

// Plain coloured materials named in content the way procedural meshes are:
//   "mat:#RRGGBB" or "mat:#RRGGBBAA", optionally followed by ':'-separated flags
//   "transparent", "unlit" and "rim=<number>", e.g. "mat:#FFD23F", "mat:#6EC6FF80:transparent".
// A spec gives one shared material while anything holds it (renderers that need their own
// colour use `Renderer::GetMaterial`); its `resourcePath` is the spec, so written content
// names it again.
namespace MaterialSpecs {

bool IsSpec(const std::string& path);
// Null, logged with `context`, for a colour that is not hex or an unknown flag.
std::shared_ptr<Material> FromSpec(const std::string& spec, const std::string& context = "material spec");

}  // namespace MaterialSpecs
}  // namespace wob
