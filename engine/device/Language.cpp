/*
 * Keeps one process-wide choice of language and looks interface texts up in its catalogue. Setup
 * comes first: it names where the catalogues lie and reads the system's language, but leaves
 * English in use until Use picks another. The current code and the loaded catalogue change
 * together, so a code other than English means a catalogue is loaded. Lookups fall back to the
 * English text they were given.
 */
#include "engine/device/Language.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "engine/device/MessageCatalogue.h"

namespace fs = std::filesystem;

namespace wob {

namespace {
struct State {
    fs::path folder;
    std::string domain;
    std::string current = Language::ENGLISH;
    std::string system = Language::ENGLISH;
    std::optional<MessageCatalogue> catalogue;  // of `current`; none for English
};

State& S() {
    static State state;
    return state;
}

fs::path CatalogueFile(const std::string& code) { return S().folder / code / "LC_MESSAGES" / (S().domain + ".mo"); }

bool HasCatalogue(const std::string& code) {
    if (S().domain.empty() || code.empty()) return false;
    // The error_code form makes a missing or unreadable folder read as no catalogue instead of
    // throwing.
    std::error_code ec;
    return fs::is_regular_file(CatalogueFile(code), ec);
}
}  // namespace

void Language::Setup(const fs::path& folder, const std::string& domain) {
    S().folder = folder;
    S().domain = domain;
    S().current = ENGLISH;
    S().catalogue.reset();
    S().system = FromSystem();
}

std::string Language::CodeOf(const std::string& locale) {
    // Cuts at the first separator: "fr_CA.UTF-8" and "fr:en" both give "fr", while a name with
    // none is kept whole.
    std::string code = locale.substr(0, locale.find_first_of("_.@:"));
    if (code == "C" || code == "POSIX") return "";
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    return code;
}

std::string Language::FromSystem() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        // The first set variable decides even when it is "C": with only LC_ALL=C and LANG=fr_FR
        // set, the answer is English.
        const std::string code = CodeOf(value);
        return code.empty() ? ENGLISH : code;
    }
    return ENGLISH;
}

std::string Language::Use(const std::string& requested) {
    const std::string code = requested.empty() ? S().system : CodeOf(requested);
    if (code == S().current) return S().current;
    // English is set before loading, so a failure below leaves code and catalogue in step. The
    // reset also ends references that TrRef handed out from the old catalogue.
    S().current = ENGLISH;
    S().catalogue.reset();
    if (code != ENGLISH && HasCatalogue(code)) {
        // A damaged catalogue has been named in the log; the game goes on in English.
        S().catalogue = MessageCatalogue::Load(CatalogueFile(code));
        if (S().catalogue) S().current = code;
    }
    return S().current;
}

const std::string& Language::Current() { return S().current; }

std::vector<std::string> Language::Available() {
    std::vector<std::string> codes;
    std::error_code ec;
    if (!S().domain.empty())
        for (const auto& entry : fs::directory_iterator(S().folder, ec)) {
            const std::string code = entry.path().filename().string();
            if (code != ENGLISH && HasCatalogue(code)) codes.push_back(code);
        }
    std::sort(codes.begin(), codes.end());
    codes.insert(codes.begin(), ENGLISH);
    return codes;
}

std::string Language::Tr(const std::string& english) { return TrRef(english); }

const std::string& Language::TrRef(const std::string& english) {
    // An empty message id would fetch the catalogue's header.
    if (english.empty() || !S().catalogue) return english;
    const std::string* translated = S().catalogue->Find(english);
    return translated ? *translated : english;
}

std::string Language::Tr(const std::string& english, const std::string& argument) {
    std::string text = Tr(english);
    // A translation without "{}" is shown as it is, without the argument.
    if (const size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

}  // namespace wob
