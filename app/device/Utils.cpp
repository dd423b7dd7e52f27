#include "app/device/Utils.h"

#include "engine/math/Random.h"

namespace wob {

RandomPercent::RandomPercent(const std::vector<int>& weights) {
    for (size_t i = 0; i < weights.size(); ++i)
        for (int n = 0; n < weights[i]; ++n) data.push_back(static_cast<int>(i));
}

int RandomPercent::RandomValue() const {
    if (data.empty()) return -1;
    return data[static_cast<size_t>(Random::Range(0, static_cast<int>(data.size())))];
}

}  // namespace wob
