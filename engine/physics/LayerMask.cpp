/*
 * Builds layer masks from numbers or names and keeps the one name table behind them. The table is
 * shared by the whole program, so a name set through SetLayerName affects later lookups
 * everywhere. GetMask by name depends on that: layers have to be named before masks are built from
 * them.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/log/Log.h"

namespace wob {
namespace {

std::array<std::string, LayerMask::LAYER_COUNT>& Names() {
    // Built on the first call, so it is ready even for code that runs during static
    // initialization.
    static std::array<std::string, LayerMask::LAYER_COUNT> names = [] {
        std::array<std::string, LayerMask::LAYER_COUNT> n;
        n[0] = "Default";
        n[5] = "UI";
        return n;
    }();
    return names;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < LayerMask::LAYER_COUNT; }

}  // namespace

LayerMask LayerMask::GetMask(std::initializer_list<int> layers) {
    uint32_t bits = 0;
    for (int layer : layers) {
        if (!ValidLayer(layer)) {
            Log::Error("LayerMask::GetMask: layer " + std::to_string(layer) + " is outside 0..31; left out");
            continue;
        }
        // The unsigned 1 keeps the shift well defined for layer 31. Layers 10 and 11 give 1024 +
        // 2048 = 3072.
        bits |= 1u << layer;
    }
    return LayerMask(static_cast<int>(bits));
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t bits = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Error("LayerMask::GetMask: no layer is named \"" + std::string(name) + "\"; left out");
            continue;
        }
        bits |= 1u << layer;
    }
    return LayerMask(static_cast<int>(bits));
}

std::string LayerMask::LayerToName(int layer) { return ValidLayer(layer) ? Names()[static_cast<size_t>(layer)] : std::string(); }

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this test an empty name would match one of
    // them. If two layers share a name, the lower number wins.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (!ValidLayer(layer)) {
        Log::Error("LayerMask::SetLayerName: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace wob
