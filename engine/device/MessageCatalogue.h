#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace wob {

// A compiled GNU gettext catalogue (`.mo`, as `msgfmt` writes it), read whole into a table from
// each English text to its translation. Read by the engine itself rather than through the C
// library's gettext, which the web build's libc does not serve (it ignores LANGUAGE there).
// Plural forms keep their first form; the catalogue's header (the empty text) is left out.
class MessageCatalogue {
public:
    // The catalogue in `file`; nullopt, with a warning naming the file and the fault, when it
    // cannot be read or is no catalogue.
    static std::optional<MessageCatalogue> Load(const std::filesystem::path& file);
    // The same from bytes already read; `name` is only for the warning.
    static std::optional<MessageCatalogue> Parse(const std::string& bytes, const std::string& name);

    // The translation of `english`, or null when the catalogue has none.
    const std::string* Find(const std::string& english) const;
    size_t Size() const { return texts_.size(); }

private:
    std::unordered_map<std::string, std::string> texts_;
};

}  // namespace wob
