#include "engine/core/Asset.h"

namespace wob {
AssetHooks& AssetHooks::Get() {
    static AssetHooks hooks;
    return hooks;
}
}  // namespace wob
