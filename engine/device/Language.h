#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace wob {

// The player's language. Interface texts are written in English in the code and the content,
// and shown in the chosen language through GNU gettext catalogues
// (`<folder>/<code>/LC_MESSAGES/<domain>.mo`, compiled from `po/<code>.po`), which the engine
// reads itself (MessageCatalogue): the C library's locale is never touched, so numbers keep
// their '.', and the web build, whose libc has no working gettext, speaks the same. A text
// without a translation, and any text in a language without a usable catalogue, shows in
// English: never empty. Process-wide, like the log: it stands for the device's setting.
class Language {
public:
    static constexpr const char* ENGLISH = "en";

    // Where the catalogues are, and their name. Until then everything is English.
    static void Setup(const std::filesystem::path& folder, const std::string& domain);
    // Shows `code` ("en", "fr", "fr_CA.UTF-8" reads as "fr"); empty follows the system (as it
    // was at `Setup`). A code without a catalogue, or with a damaged one (named in the log),
    // falls back to English. Returns the language now in use.
    static std::string Use(const std::string& code);
    // The language in use: "en" or a code with a catalogue.
    static const std::string& Current();
    // The system's language from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in that order (the
    // first set one; its first entry for LANGUAGE); "en" when none or "C"/"POSIX".
    static std::string FromSystem();
    // "en", then every code with a catalogue in the folder, sorted.
    static std::vector<std::string> Available();
    // The language part of a locale name: "fr_FR.UTF-8@euro" -> "fr"; "" for "C" or "POSIX".
    static std::string CodeOf(const std::string& locale);

    // `english` in the current language.
    static std::string Tr(const std::string& english);
    // The same with its first "{}" replaced by `argument` (after the lookup).
    static std::string Tr(const std::string& english, const std::string& argument);
    // The one-argument form without a copy: the catalogue's text, or `english` itself (valid
    // while both are), for what runs every frame.
    static const std::string& TrRef(const std::string& english);
};

// Marks an English text kept in a constant for the catalogue; it is translated where it is
// shown (labels and toasts look their text up as they are drawn). The catalogue test collects
// these and the texts given to `Language::Tr` (with xgettext) and wants each in po/fr.po.
constexpr const char* Translatable(const char* english) { return english; }

}  // namespace wob
