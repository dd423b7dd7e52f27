/*
 * Tests how the game picks its language and finds its translations. Setup names the catalogue
 * folder, Use turns a locale name into a language code and loads that catalogue, and Tr looks
 * texts up in it, giving back the English text when there is none. The first tests use the
 * catalogues from the build; the later ones put catalogues together byte by byte, so that byte
 * order, plural forms and damage can be chosen. The language is shared by the whole process, so
 * tests that change it go back to English.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../storage/ScratchDir.h"
#include "engine/device/Language.h"
#include "engine/device/MessageCatalogue.h"
#include "engine/log/Log.h"

namespace wob::test {
namespace {

// The catalogues the build compiles from po/ (English needs none).
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { Language::Setup(std::filesystem::path(WOB_BINARY_DIR) / "locale", "wobbleway"); }
    void TearDown() override { Language::Use(Language::ENGLISH); }
};

TEST(LanguageCodes, LocaleNamesReadAsTheirLanguage) {
    struct Case {
        const char* locale;
        const char* code;
    };
    // The code ends at the first of _ . @ or : and is put in lower case, so FR_ca gives fr and
    // fr:en gives its first entry. C and POSIX name no language.
    for (Case c : {Case{"fr_FR.UTF-8", "fr"}, Case{"fr", "fr"}, Case{"de_DE@euro", "de"}, Case{"pt_BR", "pt"},
                   Case{"FR_ca", "fr"}, Case{"fr:en", "fr"}, Case{"C", ""}, Case{"C.UTF-8", ""}, Case{"POSIX", ""},
                   Case{"", ""}})
        EXPECT_EQ(Language::CodeOf(c.locale), c.code) << c.locale;
}

TEST_F(LanguageTest, FrenchComesFromItsCatalogueAndAnythingMissingStaysEnglish) {
    // Use returns the language now in effect, which need not be the one asked for.
    EXPECT_EQ(Language::Use("fr"), "fr");
    EXPECT_EQ(Language::Current(), "fr");
    EXPECT_EQ(Language::Tr("TAP TO PLAY"), "TOUCHE POUR JOUER");
    // The key keeps its {}, so one catalogue entry serves every level number.
    EXPECT_EQ(Language::Tr("LEVEL {}", "12"), "NIVEAU 12");
    EXPECT_EQ(Language::Tr("Unlock\n{}", "3000"), "Débloquer\n3000");
    EXPECT_EQ(Language::Tr("A TEXT NO CATALOGUE KNOWS"), "A TEXT NO CATALOGUE KNOWS") << "falls back to English";
    EXPECT_EQ(Language::Tr(""), "") << "never the catalogue's header";
    EXPECT_EQ(Language::Tr("1500"), "1500");

    // Back and forth at run time: the lookups follow at once.
    EXPECT_EQ(Language::Use("en"), "en");
    EXPECT_EQ(Language::Tr("TAP TO PLAY"), "TAP TO PLAY");
    EXPECT_EQ(Language::Use("fr_FR.UTF-8"), "fr");
    EXPECT_EQ(Language::Tr("SHOP"), "BOUTIQUE");

    // A language with no catalogue speaks English, never empty labels.
    EXPECT_EQ(Language::Use("de"), "en");
    EXPECT_EQ(Language::Tr("SHOP"), "SHOP");
    EXPECT_EQ(Language::Available(), (std::vector<std::string>{"en", "fr"}));
}

TEST_F(LanguageTest, TheSystemsLanguageIsTakenFromTheEnvironmentAsItWasAtSetUp) {
    struct Case {
        const char* language;  // LANGUAGE
        const char* lang;      // LANG
        const char* shown;
    };
    // LANGUAGE goes before LANG: in the last case de has no catalogue, and the result is English,
    // not LANG's French.
    for (Case c : {Case{"", "fr_FR.UTF-8", "fr"}, Case{"fr:en", "C.UTF-8", "fr"}, Case{"", "C", "en"},
                   Case{"", "", "en"}, Case{"de", "fr_FR.UTF-8", "en"}}) {
        SCOPED_TRACE(std::string(c.language) + " / " + c.lang);
        setenv("LANGUAGE", c.language, 1);
        setenv("LANG", c.lang, 1);
        // By POSIX rules LC_ALL and LC_MESSAGES outrank LANG, so values left by the machine would
        // spoil the cases.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        // Setup has to follow the changes above, since the system's language is taken as it stood
        // at that call.
        Language::Setup(std::filesystem::path(WOB_BINARY_DIR) / "locale", "wobbleway");
        EXPECT_EQ(Language::Use(""), c.shown);
    }
    unsetenv("LANGUAGE");
    unsetenv("LANG");
}

// A compiled catalogue as msgfmt lays it out: header, the two (length, offset) tables, then the
// texts, each ended by a NUL. `bigEndian` writes it as a big-endian machine would.
std::string Mo(const std::vector<std::pair<std::string, std::string>>& entries, bool bigEndian = false) {
    auto word = [bigEndian](uint32_t v) {
        std::string w(4, '\0');
        // Byte i, counted from the lowest, goes to place i or 3 - i: 28 becomes 1c 00 00 00 or 00
        // 00 00 1c.
        for (int i = 0; i < 4; ++i) w[static_cast<size_t>(bigEndian ? 3 - i : i)] = static_cast<char>((v >> (8 * i)) & 0xff);
        return w;
    };
    const auto n = static_cast<uint32_t>(entries.size());
    // The header's seven words take 28 bytes and each table 8 per entry. With one entry the tables
    // start at 28 and 36 and the texts at 44.
    const uint32_t originals = 28, translations = originals + 8 * n;
    std::string tables, texts;
    uint32_t at = translations + 8 * n;
    for (int side = 0; side < 2; ++side)
        for (const auto& [english, translated] : entries) {
            const std::string& text = side == 0 ? english : translated;
            tables += word(static_cast<uint32_t>(text.size())) + word(at);
            // The length leaves out the NUL but the next offset steps over it: SHOP at 44 has
            // length 4, and the text after it starts at 49.
            texts += text + '\0';
            at += static_cast<uint32_t>(text.size()) + 1;
        }
    return word(0x950412de) + word(0) + word(n) + word(originals) + word(translations) + word(0) + word(0) + tables + texts;
}

TEST(MessageCatalogue, ReadsEitherByteOrderAndKeepsTheFirstPluralForm) {
    // Strings with a NUL inside are built with a length, since construction from a plain literal
    // would stop at the first NUL.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"},  // the header
        {"SHOP", "BOUTIQUE"},
        {std::string("{} gem\0{} gems", 14), std::string("{} gemme\0{} gemmes", 19)},
        {std::string("menu\x04" "PLAY"), "JOUER (menu)"},  // with a context: not the game's
        {"UNTRANSLATED", ""},
    };
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const auto catalogue = MessageCatalogue::Parse(Mo(entries, bigEndian), "test.mo");
        ASSERT_TRUE(catalogue);
        ASSERT_NE(catalogue->Find("SHOP"), nullptr);
        EXPECT_EQ(*catalogue->Find("SHOP"), "BOUTIQUE");
        ASSERT_NE(catalogue->Find("{} gem"), nullptr);
        EXPECT_EQ(*catalogue->Find("{} gem"), "{} gemme");
        EXPECT_EQ(catalogue->Find(""), nullptr) << "never the header";
        EXPECT_EQ(catalogue->Find("UNTRANSLATED"), nullptr) << "an empty translation is none";
        // Of the five entries, the header, the one with a context and the untranslated one are
        // left out.
        EXPECT_EQ(catalogue->Size(), 2u);
    }
}

// A damaged catalogue is named in the log and the game speaks English; nothing crashes.
TEST(MessageCatalogue, DamagedFilesAreNamedAndLeaveEnglish) {
    const std::string good = Mo({{"SHOP", "BOUTIQUE"}});
    std::string hugeCount = good;
    // Bytes 8 to 11 hold the count. These read as 268435455 entries, in a file of 58 bytes.
    hugeCount.replace(8, 4, std::string("\xff\xff\xff\x0f", 4));
    std::string outside = good;
    outside.replace(32, 4, std::string("\x00\x00\x00\x70", 4));  // the first text's offset
    std::string longText = good;
    // Offset 44 plus a length of 4294967295 wraps to 43 in 32 bits, which would seem to lie inside
    // the file.
    longText.replace(28, 4, std::string("\xff\xff\xff\xff", 4));  // the first text's length
    // Ten bytes end inside the 28-byte header; forty end inside the second table, which runs from
    // 36 to 44.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not a catalogue", "msgid \"SHOP\"\nmsgstr \"BOUTIQUE\"\n"},
        {"cut in its header", good.substr(0, 10)},
        {"cut in its tables", good.substr(0, 40)},
        {"claiming too many texts", hugeCount},
        {"a text past the end", outside},
        {"a text longer than the file", longText},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        ScratchDir dir;
        const auto file = dir.Write("locale/fr/LC_MESSAGES/wobbleway.mo", bytes);
        Log::Clear();
        Language::Setup(dir / "locale", "wobbleway");
        EXPECT_EQ(Language::Use("fr"), "en");
        EXPECT_EQ(Language::Tr("SHOP"), "SHOP");
        EXPECT_TRUE(Log::Contains(file.string(), LogLevel::Warning));
    }
    ScratchDir dir;
    dir.Write("locale/fr/LC_MESSAGES/wobbleway.mo", good);
    Language::Setup(dir / "locale", "wobbleway");
    EXPECT_EQ(Language::Use("fr"), "fr") << "the same catalogue whole is read";
    EXPECT_EQ(Language::Tr("SHOP"), "BOUTIQUE");
    // No fixture restores English for this test.
    Language::Use(Language::ENGLISH);
}

}  // namespace
}  // namespace wob::test
