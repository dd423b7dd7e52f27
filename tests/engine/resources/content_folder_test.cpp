#include <gtest/gtest.h>

#include <filesystem>

#include "../storage/ScratchDir.h"
#include "engine/resources/ContentFolder.h"

namespace fs = std::filesystem;

namespace wob::test {
namespace {

// An installed tree (<prefix>/bin beside <prefix>/share/app) wins over a content folder beside the
// program; with neither, nothing is found rather than some folder of the machine that built it.
TEST(ContentFolder, InstalledShareFolderFirstThenContentBesideTheProgram) {
    ScratchDir dir;
    const fs::path bin = dir / "prefix/bin";
    fs::create_directories(bin);
    EXPECT_FALSE(ContentFolder::Find(bin, "wobbleway"));

    fs::create_directories(bin / "content");
    EXPECT_EQ(ContentFolder::Find(bin, "wobbleway"), bin / "content");

    fs::create_directories(dir / "prefix/share/wobbleway");
    EXPECT_EQ(ContentFolder::Find(bin, "wobbleway"), bin.parent_path() / "share/wobbleway");

    // A plain file of that name is no content folder.
    ScratchDir other;
    other.Write("bin/content", "not a folder");
    EXPECT_FALSE(ContentFolder::Find(other / "bin", "wobbleway"));
}

TEST(ContentFolder, ProgramFileIsTheRunningTestProgram) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "under node the running program is node itself";
#endif
    const fs::path self = ContentFolder::ProgramFile("unused");
    EXPECT_TRUE(self.is_absolute());
    EXPECT_TRUE(fs::is_regular_file(self));
    EXPECT_EQ(self.filename(), "engine_resources_tests");
}

}  // namespace
}  // namespace wob::test
