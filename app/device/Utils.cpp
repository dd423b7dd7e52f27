#include "app/device/Utils.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/ui/Toasts.h"

namespace wob {

void Utils::Toast(const std::string& message) {
    Log::Info("Toast: " + message);
    Toasts::Show(message);
}

void Utils::SetLayerRecursively(GameObject* obj, int newLayer) {
    if (!obj) return;
    obj->SetLayer(newLayer);
    for (Transform* child : obj->transform().Children()) SetLayerRecursively(&child->gameObject(), newLayer);
}

RandomPercent::RandomPercent(const std::vector<int>& weights) {
    for (size_t i = 0; i < weights.size(); ++i)
        for (int n = 0; n < weights[i]; ++n) data.push_back(static_cast<int>(i));
}

int RandomPercent::RandomValue() const {
    if (data.empty()) return -1;
    return data[static_cast<size_t>(Random::Range(0, static_cast<int>(data.size())))];
}

}  // namespace wob
