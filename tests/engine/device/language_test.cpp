#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/device/Language.h"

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
    for (Case c : {Case{"fr_FR.UTF-8", "fr"}, Case{"fr", "fr"}, Case{"de_DE@euro", "de"}, Case{"pt_BR", "pt"},
                   Case{"FR_ca", "fr"}, Case{"fr:en", "fr"}, Case{"C", ""}, Case{"C.UTF-8", ""}, Case{"POSIX", ""},
                   Case{"", ""}})
        EXPECT_EQ(Language::CodeOf(c.locale), c.code) << c.locale;
}

TEST_F(LanguageTest, FrenchComesFromItsCatalogueAndAnythingMissingStaysEnglish) {
    EXPECT_EQ(Language::Use("fr"), "fr");
    EXPECT_EQ(Language::Current(), "fr");
    EXPECT_EQ(Language::Tr("TAP TO PLAY"), "TOUCHE POUR JOUER");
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
    for (Case c : {Case{"", "fr_FR.UTF-8", "fr"}, Case{"fr:en", "C.UTF-8", "fr"}, Case{"", "C", "en"},
                   Case{"", "", "en"}, Case{"de", "fr_FR.UTF-8", "en"}}) {
        SCOPED_TRACE(std::string(c.language) + " / " + c.lang);
        setenv("LANGUAGE", c.language, 1);
        setenv("LANG", c.lang, 1);
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        Language::Setup(std::filesystem::path(WOB_BINARY_DIR) / "locale", "wobbleway");
        EXPECT_EQ(Language::Use(""), c.shown);
    }
    unsetenv("LANGUAGE");
    unsetenv("LANG");
}

}  // namespace
}  // namespace wob::test
