/*
 * Turns resource names into content files through ResourcePath and Resources, and checks which
 * names are accepted, refused or not found. A refused name and a missing file both give a null
 * result, so the tests read the log to tell the two apart. The loading tests build a FixtureRoot
 * first, then an Engine, and write extra files or links into the scratch folder around the content
 * root.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FixtureRoot.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/resources/ResourcePath.h"

namespace fs = std::filesystem;

namespace wob::test {
namespace {

TEST(ResourcePaths, NamesTheGameUsesAreAccepted) {
    for (const std::string path : {"Levels/Level12", "FinishLine", "GameConst", "ShopData", "Skins/Lava",
                                   "Skins/Preview/Lava", "Sounds/gem", "Sounds/DM-CGS-32", "Sounds/hit-01",
                                   "LoadingPanel", "scenes/Gameplay", "a b/c_d.e"}) {
        std::string why;
        EXPECT_TRUE(ResourcePath::IsValid(path, &why)) << path << ": " << why;
    }
}

TEST(ResourcePaths, BadNamesAreRefusedEvenWhenAFileIsThere) {
    FixtureRoot root;
    Engine engine;
    // Real files just outside the root, so a refusal cannot be mistaken for "not found".
    root.Dir().Write("outside.json", R"({"name": "Outside"})");
    root.Dir().Write("x.json", R"({"name": "X"})");
    // The root is the content folder inside the scratch folder, so "../outside" and
    // "Skins/../../x" would reach the two files just written if they were followed. The name with
    // an embedded NUL needs its explicit length of 3, because a plain literal would end after the
    // "a" and test another name.
    const std::vector<std::string> bad = {
        "../../x",   "../outside", "/etc/passwd", "a\\b",          "Skins/../../x", "Skins/./Lava",  "",
        "Skins//Lava", "Skins/",   ".",           "..",            "C:x",           "Skins/Lava;rm", "Skins/L\xc3\xa4va",
        "tab\there", std::string("a\0b", 3),      std::string(600, 'a')};
    for (const std::string& path : bad) {
        std::string why;
        EXPECT_FALSE(ResourcePath::IsValid(path, &why)) << path;
        EXPECT_FALSE(why.empty()) << path;
        // Cleared for each name, so a warning left by the previous one cannot satisfy the checks
        // below.
        Log::Clear();
        EXPECT_EQ(Resources::LoadTemplate(path), nullptr) << path;
        EXPECT_TRUE(Log::Contains("refused", LogLevel::Warning)) << path;
        EXPECT_FALSE(Log::Contains("Not found")) << path;
        EXPECT_EQ(Resources::Load<AudioClip>(path), nullptr) << path;
        EXPECT_FALSE(Resources::Exists(path)) << path;
    }
}

TEST(ResourcePaths, LinksOutOfTheRootAreRefusedAndLinksWithinItWork) {
    FixtureRoot root;
    Engine engine;
    const fs::path outside = root.Dir().Write("secret/Evil.json", R"({"name": "Evil"})");
    fs::create_directories(root.Root() / "Skins");
    // The target comes first and the link second. One link is the file itself and the next is a
    // folder in the middle of a path, so both the last and an earlier part of a name are seen to
    // lead out.
    fs::create_symlink(outside, root.Root() / "Skins" / "Evil.json");
    fs::create_directory_symlink(outside.parent_path(), root.Root() / "Linked");
    fs::create_symlink(root.Root() / "FinishLine.json", root.Root() / "Skins" / "Alias.json");

    for (const std::string path : {"Skins/Evil", "Linked/Evil"}) {
        Log::Clear();
        EXPECT_EQ(Resources::LoadTemplate(path), nullptr) << path;
        EXPECT_TRUE(Log::Contains("outside the content root", LogLevel::Warning)) << path;
        EXPECT_FALSE(Resources::Exists(path)) << path;
    }
    GameObject* alias = Resources::LoadTemplate("Skins/Alias");
    ASSERT_NE(alias, nullptr);
    // The name comes from the linked file's content, not from the path that was asked for.
    EXPECT_EQ(alias->Name(), "FinishLine");
}

TEST(ResourcePaths, MissingFilesAreNamedAndNotRemembered) {
    FixtureRoot root;
    Engine engine;
    Log::Clear();
    EXPECT_EQ(Resources::LoadTemplate("Levels/Level999"), nullptr);
    EXPECT_TRUE(Log::Contains("Not found Levels/Level999", LogLevel::Warning));
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/none"), nullptr);
    EXPECT_TRUE(Log::Contains("Not found Sounds/none", LogLevel::Warning));
    // A file that turns up later is found: failures are not cached.
    root.Dir().Write("content/Levels/Level999.json", R"({"name": "Level999"})");
    GameObject* level = Resources::LoadTemplate("Levels/Level999");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Name(), "Level999");
}

}  // namespace
}  // namespace wob::test
