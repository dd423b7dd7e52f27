/*
 * Checks just enough of a font file to accept it: the leading tag, the size of the table
 * directory, and the `head` table, from which the design grid is read.
 */
#include "engine/resources/Font.h"

namespace wob {

namespace {
// Each byte goes through `uint8_t` first, since a signed `char` of 0x80 or more would spread its
// sign over the higher bits. The caller checks the bounds.
uint32_t Be32(const std::string& b, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 8) | static_cast<uint8_t>(b[at + 3]);
}
uint16_t Be16(const std::string& b, size_t at) {
    return static_cast<uint16_t>((static_cast<uint8_t>(b[at]) << 8) | static_cast<uint8_t>(b[at + 1]));
}
}  // namespace

std::shared_ptr<Font> Font::FromBytes(const std::string& bytes, std::string& error) {
    if (bytes.size() < 12) {
        error = "too short to be a font";
        return nullptr;
    }
    const uint32_t tag = Be32(bytes, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) {
        error = "not a TrueType or OpenType font";
        return nullptr;
    }
    const uint16_t tables = Be16(bytes, 4);
    // The directory is a 12-byte header and 16 bytes per table: 10 tables need 172 bytes.
    if (12u + 16u * tables > bytes.size()) {
        error = "its table directory is cut short";
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->fileSize = bytes.size();
    for (uint16_t i = 0; i < tables; ++i) {
        const size_t entry = 12u + 16u * i;
        if (Be32(bytes, entry) != 0x68656164u /* head */) continue;
        const size_t offset = Be32(bytes, entry + 8);
        if (offset + 20 > bytes.size()) {
            error = "its head table lies outside the file";
            return nullptr;
        }
        font->unitsPerEm = Be16(bytes, offset + 18);
    }
    // Still 0 when no `head` entry was found, or when the one found gives 0.
    if (font->unitsPerEm == 0) {
        error = "it has no usable head table";
        return nullptr;
    }
    return font;
}

}  // namespace wob
