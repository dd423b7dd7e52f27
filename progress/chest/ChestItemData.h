#pragma once
#include <string>

#include "engine/core/Ref.h"

namespace wob {

class GameObject;

// One chest's prize: gems, or a skin (`itemId`) with the model shown inside the chest.
struct ChestItemData {
    int gem = 0;
    std::string itemId;
    Ref<GameObject> itemPreview;
};

}  // namespace wob
