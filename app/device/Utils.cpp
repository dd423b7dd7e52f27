/*
 * Gathers small helpers for toasts, render layers and random draws. The Utils functions are static
 * and share only the plugin flag, which the first Toast or InitPlugin call sets. RandomPercent
 * spreads its weights into a pool when built, so that each later draw is a single lookup.
 */
#include "app/device/Utils.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/ui/Toasts.h"

namespace wob {

void Utils::Toast(const std::string& message) {
    InitPlugin();
    Log::Info("Toast: " + message);
    Toasts::Show(message);
}

void Utils::SetLayerRecursively(GameObject* obj, int newLayer) {
    if (!obj) return;
    obj->SetLayer(newLayer);
    for (Transform* child : obj->transform().Children()) SetLayerRecursively(&child->gameObject(), newLayer);
}

namespace {
// Set once for the life of the process, like the bridge it stands for.
bool pluginReady = false;
}  // namespace

void Utils::InitPlugin() {
    if (pluginReady) return;
    pluginReady = true;
}

bool Utils::PluginReady() { return pluginReady; }

// The upper bound is left out of the integer range, so the draw is 0 or 1.
int Utils::RandomSign() { return Random::Range(0, 2) == 0 ? -1 : 1; }

Vector2 Utils::RandomWithinTriangle(std::span<const Vector2> triangle) {
    if (triangle.size() < 3) {
        Log::Error("Utils.RandomWithinTriangle: a triangle needs three points, got " +
                   std::to_string(triangle.size()));
        return Vector2::zero;
    }
    // The square root makes up for the triangle widening away from its first point; without it,
    // points would crowd there. Draws of 0.25 and 0.5 give r = 0.5 and weights 0.5, 0.25 and 0.25,
    // which add up to 1.
    const float r = std::sqrt(Random::Range(0.0f, 1.0f));
    const float u2 = Random::Range(0.0f, 1.0f);
    return triangle[0] * (1.0f - r) + triangle[1] * (r * (1.0f - u2)) + triangle[2] * (r * u2);
}

RandomPercent::RandomPercent(const std::vector<int>& weights) {
    // Weights {2, 0, 1} give the pool {0, 0, 2}. The pool is as long as the positive weights' sum,
    // so weights are best kept small.
    for (size_t i = 0; i < weights.size(); ++i)
        for (int n = 0; n < weights[i]; ++n) data.push_back(static_cast<int>(i));
}

int RandomPercent::RandomValue() const {
    if (data.empty()) return -1;
    return data[static_cast<size_t>(Random::Range(0, static_cast<int>(data.size())))];
}

}  // namespace wob
