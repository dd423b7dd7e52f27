#include "run/GameConst.h"

#include <typeinfo>

#include "engine/core/Log.h"

namespace wob {

bool GameConst::IsElementLayer(int layer) const {
    if (layer < 0 || layer > 31) return false;
    return (static_cast<unsigned>(elementLayer) >> layer) & 1u;
}

GameConst& GameConst::Data() {
    // Kept in a static so every later access sees the same asset, loaded or default.
    static const std::shared_ptr<GameConst> kept = LoadFromResources();
    return *kept;
}

std::shared_ptr<GameConst> GameConst::LoadFromResources() {
    const AssetHooks& hooks = AssetHooks::Get();
    if (hooks.loadAsset) {
        if (std::shared_ptr<Asset> asset = hooks.loadAsset(RESOURCE_PATH, typeid(GameConst))) {
            if (auto data = std::dynamic_pointer_cast<GameConst>(asset)) return data;
            Log::Error(std::string("GameConst: resource \"") + RESOURCE_PATH +
                       "\" is not a GameConst data asset; using empty layer settings");
        }
    }
    // A missing asset is not reported: the empty settings are the game's own fallback.
    return std::make_shared<GameConst>();
}

}  // namespace wob
