#pragma once
// Shared by every fuzz target: the input as a string, and a quiet log (the targets feed
// nothing but bad input, and each bad input is logged).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/log/Log.h"

namespace wob::fuzz {

inline std::string Bytes(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Log::SetQuiet(true);
        return true;
    }();
    (void)quiet;
    Log::Clear();
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace wob::fuzz
