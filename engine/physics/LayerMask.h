#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Archive.h"

namespace wob {

// A set of layers (0 to 31) as a bit mask, bit n standing for layer n.
struct LayerMask {
    static constexpr int LAYER_COUNT = 32;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}  // implicit: masks are passed around as numbers too

    static constexpr LayerMask Everything() { return LayerMask(-1); }
    static constexpr LayerMask Nothing() { return LayerMask(0); }

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < LAYER_COUNT && ((static_cast<uint32_t>(value) >> layer) & 1u) != 0;
    }

    // The mask of the given layer numbers; numbers outside 0..31 are logged and left out.
    static LayerMask GetMask(std::initializer_list<int> layers);
    // The mask of the named layers; unknown names are logged and left out.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);

    // The layer-name table: 0 "Default" and 5 "UI" out of the box; game code names the rest.
    static std::string LayerToName(int layer);  // "" when the layer has no name
    static int NameToLayer(std::string_view name);  // -1 when no layer has that name
    static void SetLayerName(int layer, std::string name);

    friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }
};

// Content files write a mask as its plain number ("elementLayer": 3072), as designers read it.
template <>
inline void Archive::Field<LayerMask>(const char* name, LayerMask& mask) {
    long long bits = static_cast<uint32_t>(mask.value);
    Integer(name, bits);
    mask.value = static_cast<int>(static_cast<uint32_t>(bits));
}

}  // namespace wob
