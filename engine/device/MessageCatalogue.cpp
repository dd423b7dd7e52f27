#include "engine/device/MessageCatalogue.h"

#include <cstdint>
#include <fstream>
#include <iterator>

#include "engine/log/Log.h"

namespace wob {

namespace {
constexpr uint32_t MAGIC = 0x950412de;
constexpr uint32_t MAGIC_SWAPPED = 0xde120495;
// Far above any catalogue of this game; a bigger file is damage, not text.
constexpr size_t MAX_BYTES = 16u << 20;

class Reader {
public:
    Reader(const std::string& bytes, bool swapped) : bytes_(bytes), swapped_(swapped) {}

    // The 32-bit word at `at`, or nullopt past the end.
    std::optional<uint32_t> Word(size_t at) const {
        if (at > bytes_.size() || bytes_.size() - at < 4) return std::nullopt;
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<uint8_t>(bytes_[at + static_cast<size_t>(swapped_ ? i : 3 - i)]);
            v = (v << 8) | byte;
        }
        return v;
    }

    // Entry `index` of the (length, offset) table at `table`: its text up to the first NUL (a
    // plural's first form), or nullopt when it lies outside the file.
    std::optional<std::string> Text(uint32_t table, uint32_t index) const {
        const size_t at = static_cast<size_t>(table) + static_cast<size_t>(index) * 8;
        const auto length = Word(at), offset = Word(at + 4);
        if (!length || !offset || *offset > bytes_.size() || bytes_.size() - *offset < *length) return std::nullopt;
        std::string text = bytes_.substr(*offset, *length);
        if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
        return text;
    }

private:
    const std::string& bytes_;
    bool swapped_;
};
}  // namespace

std::optional<MessageCatalogue> MessageCatalogue::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warning("Language: cannot read the catalogue " + file.string());
        return std::nullopt;
    }
    std::string bytes;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
        if (bytes.size() > MAX_BYTES) {
            Log::Warning("Language: " + file.string() + " is too large for a catalogue");
            return std::nullopt;
        }
    }
    return Parse(bytes, file.string());
}

std::optional<MessageCatalogue> MessageCatalogue::Parse(const std::string& bytes, const std::string& name) {
    auto fail = [&](const std::string& why) {
        Log::Warning("Language: " + name + " is not a usable catalogue: " + why + "; texts stay in English");
        return std::nullopt;
    };
    const std::optional<uint32_t> magic = Reader(bytes, false).Word(0);
    if (!magic || (*magic != MAGIC && *magic != MAGIC_SWAPPED)) return fail("no .mo header");
    const Reader read(bytes, *magic == MAGIC_SWAPPED);
    const auto revision = read.Word(4), count = read.Word(8), originals = read.Word(12), translations = read.Word(16);
    if (!revision || !count || !originals || !translations) return fail("the header is cut short");
    if ((*revision >> 16) != 0) return fail("format revision " + std::to_string(*revision >> 16) + " is unknown");
    // Each entry takes 16 bytes of tables: a count beyond the file's size is damage.
    if (*count > bytes.size() / 16) return fail("it claims " + std::to_string(*count) + " texts");

    MessageCatalogue catalogue;
    for (uint32_t i = 0; i < *count; ++i) {
        const auto english = read.Text(*originals, i), translated = read.Text(*translations, i);
        if (!english || !translated) return fail("text " + std::to_string(i) + " lies outside the file");
        // The header (empty text), and texts with a context, which the game does not use.
        if (english->empty() || english->find('\x04') != std::string::npos || translated->empty()) continue;
        catalogue.texts_.emplace(*english, *translated);
    }
    return catalogue;
}

const std::string* MessageCatalogue::Find(const std::string& english) const {
    const auto it = texts_.find(english);
    return it == texts_.end() ? nullptr : &it->second;
}

}  // namespace wob
