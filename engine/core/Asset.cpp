/*
 * Resolves content paths to assets through one process-wide set of hooks.
 */
#include "engine/core/Asset.h"

namespace wob {
AssetHooks& AssetHooks::Get() {
    static AssetHooks hooks;
    return hooks;
}

std::shared_ptr<Asset> AssetHooks::Load(const std::string& path, const std::type_info& type) const {
    // The first matching prefix with a maker decides, even when that maker returns null.
    for (const auto& [prefix, make] : prefixed)
        if (make && path.rfind(prefix, 0) == 0) return make(path, type);
    return loadAsset ? loadAsset(path, type) : nullptr;
}
}  // namespace wob
