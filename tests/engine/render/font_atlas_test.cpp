// The window's glyph atlases: every size of a font file rasterised from one face, and a file that
// is no font falling back to the default font with one message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/WindowFixture.h"
#include "engine/backend/sdl/FontAtlas.h"
#include "engine/log/Log.h"

namespace wob::test {
namespace {

class FontAtlasTest : public WindowTest {};

TEST_F(FontAtlasTest, SizesShareOneFaceEachAtItsOwnSize) {
    if (!std::filesystem::exists(FontLibrary::DEFAULT_FONT)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    OpenWindow(64, 64);  // glyph pages are textures: they want a context
    FontLibrary fonts;
    FontAtlas* small = fonts.Atlas("", 14);
    FontAtlas* big = fonts.Atlas("", 42);
    ASSERT_TRUE(small && big);
    EXPECT_NE(small, big);
    EXPECT_GT(big->Height(), small->Height() * 2);
    // Glyphs asked for in turns, each atlas after the other has set the face to its own size:
    // a cell is its line's full height, so every glyph of an atlas is as tall as its lines.
    for (uint32_t c : {U'A', U'g', U'É', U'W'}) {
        const FontAtlas::Glyph* s = small->Get(c);
        const FontAtlas::Glyph* b = big->Get(c);
        ASSERT_TRUE(s && b) << c;
        EXPECT_GE(s->height, small->Height()) << c;
        EXPECT_LE(s->height, small->Height() + 4) << c;
        EXPECT_GE(b->height, big->Height()) << c;
        EXPECT_GT(b->advance, s->advance * 2) << c;
    }
    EXPECT_EQ(small->MeasureLine(DecodeUtf8("AW")), small->Get('A')->advance + small->Get('W')->advance);
}

TEST_F(FontAtlasTest, AFileThatIsNoFontFallsBackToTheDefaultWithOneMessage) {
    if (!std::filesystem::exists(FontLibrary::DEFAULT_FONT)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    OpenWindow(64, 64);
    const std::string junk =
        (std::filesystem::temp_directory_path() / ("wob-junk-" + std::to_string(getpid()) + ".ttf")).string();
    std::ofstream(junk) << "this is no font";
    FontLibrary fonts;
    Log::Clear();
    EXPECT_EQ(fonts.Atlas(junk, 20), fonts.Atlas("", 20));
    EXPECT_EQ(fonts.Atlas(junk, 30), fonts.Atlas("", 30));
    std::filesystem::remove(junk);
    EXPECT_TRUE(Log::Contains("Font '" + junk + "' cannot be opened ("));
    EXPECT_TRUE(Log::Contains("); using the default font"));
    EXPECT_EQ(Log::Entries().size(), 1u) << "once for the file, not once per size";
    ASSERT_TRUE(fonts.Atlas(junk, 20)->Get('A'));
}

}  // namespace
}  // namespace wob::test
