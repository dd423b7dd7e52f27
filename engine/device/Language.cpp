#include "engine/device/Language.h"

#include <libintl.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace wob {

namespace {
struct State {
    fs::path folder;
    std::string domain;
    std::string current = Language::ENGLISH;
    std::string system = Language::ENGLISH;  // read before we set LANGUAGE ourselves
};

State& S() {
    static State state;
    return state;
}

bool HasCatalogue(const std::string& code) {
    if (S().domain.empty() || code.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(S().folder / code / "LC_MESSAGES" / (S().domain + ".mo"), ec);
}
}  // namespace

void Language::Setup(const fs::path& folder, const std::string& domain) {
    S().folder = folder;
    S().domain = domain;
    S().current = ENGLISH;
    S().system = FromSystem();
    // gettext only looks at LANGUAGE outside the plain "C" locale; C.UTF-8 is always there and
    // changes nothing else. Only the messages category, so numbers keep their '.'.
    if (!std::setlocale(LC_MESSAGES, "C.UTF-8")) std::setlocale(LC_MESSAGES, "C.utf8");
    bindtextdomain(domain.c_str(), folder.c_str());
    bind_textdomain_codeset(domain.c_str(), "UTF-8");
}

std::string Language::CodeOf(const std::string& locale) {
    std::string code = locale.substr(0, locale.find_first_of("_.@:"));
    if (code == "C" || code == "POSIX") return "";
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    return code;
}

std::string Language::FromSystem() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        const std::string code = CodeOf(value);
        return code.empty() ? ENGLISH : code;
    }
    return ENGLISH;
}

std::string Language::Use(const std::string& requested) {
    const std::string code = requested.empty() ? S().system : CodeOf(requested);
    S().current = code != ENGLISH && HasCatalogue(code) ? code : ENGLISH;
    if (S().current != ENGLISH) {
        setenv("LANGUAGE", S().current.c_str(), 1);
        // Naming the domain again makes gettext drop what it looked up for the old language.
        textdomain(S().domain.c_str());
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

std::string Language::Tr(const std::string& english) {
    // An empty message id would fetch the catalogue's header.
    if (english.empty() || S().current == ENGLISH) return english;
    return dgettext(S().domain.c_str(), english.c_str());
}

std::string Language::Tr(const std::string& english, const std::string& argument) {
    std::string text = Tr(english);
    if (const size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

}  // namespace wob
