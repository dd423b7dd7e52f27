#include "run/GameConst.h"

#include <string>

#include "engine/core/EngineLocal.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace wob {

WOB_REGISTER_DATA_ASSET(GameConst);

bool GameConst::IsElementLayer(int layer) const {
    if (layer < 0 || layer > 31) return false;
    return (static_cast<unsigned>(elementLayer) >> layer) & 1u;
}

GameConst& GameConst::Data() {
    // Kept for the engine so every later access sees the same asset, loaded or default.
    static const EngineLocal<std::shared_ptr<GameConst>> kept{"GameConst.data"};
    std::shared_ptr<GameConst>& data = kept.Get();
    if (!data) data = LoadFromResources();
    return *data;
}

std::shared_ptr<GameConst> GameConst::LoadFromResources() {
    // A missing asset is not reported: the empty settings are the game's own fallback.
    if (!Resources::Exists(RESOURCE_PATH)) return std::make_shared<GameConst>();
    if (std::shared_ptr<GameConst> data = Resources::Load<GameConst>(RESOURCE_PATH)) return data;
    // The resources have said what is wrong with the file; this says what it means for play.
    Log::Error(std::string("GameConst: resource \"") + RESOURCE_PATH +
               "\" is not a readable GameConst data asset; using empty layer settings, so the runner "
               "passes through every track element");
    return std::make_shared<GameConst>();
}

}  // namespace wob
