#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace wob {

// A TrueType/OpenType font file found under the content root. The renderer rasterises it from
// `file`; this side only checks that the file is a font and reads its design grid.
class Font : public Asset {
public:
    std::string file;         // absolute path of the .ttf
    uint64_t fileSize = 0;    // bytes
    int unitsPerEm = 0;       // from the font's "head" table (typically 1000 or 2048)

    // Checks the font header of `bytes`; null with `error` set when they are not a font.
    static std::shared_ptr<Font> FromBytes(const std::string& bytes, std::string& error);
};

}  // namespace wob
