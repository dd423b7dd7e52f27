// Plain colour materials named in content ("mat:#RRGGBB" with flags), as element looks use them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/render/MaterialRecipes.h"
#include "engine/render/Renderer.h"

namespace wob::test {
namespace {

// Checks how recipe strings become materials. The first tests call FromRecipe directly for the
// values read, the sharing of equal recipes and the refusal of bad ones; the last goes through
// ObjectTree, loading a component that lists recipes and writing it back. Messages are looked up
// in the shared Log, so it is cleared before each load whose errors are checked.
TEST(MaterialRecipes, ColourAlphaAndFlagsAreRead) {
    auto plain = MaterialRecipes::FromRecipe("mat:#FF8000");
    ASSERT_NE(plain, nullptr);
    // Hex 80 is 128, hence 128/255 for green; six digits give no alpha, which then reads as 1.
    EXPECT_EQ(plain->color, Color(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_FALSE(plain->transparent);
    EXPECT_FALSE(plain->unlit);
    EXPECT_EQ(plain->resourcePath, "mat:#FF8000") << "written content names the recipe again";

    auto glass = MaterialRecipes::FromRecipe("mat:#00FF0080:transparent:unlit:rim=0.25");
    ASSERT_NE(glass, nullptr);
    EXPECT_NEAR(glass->color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_TRUE(glass->transparent);
    EXPECT_TRUE(glass->unlit);
    EXPECT_FLOAT_EQ(glass->rimStrength, 0.25f);
    EXPECT_TRUE(glass->IsBlended());
}

TEST(MaterialRecipes, OneRecipeIsOneSharedMaterialWhileInUse) {
    auto a = MaterialRecipes::FromRecipe("mat:#123456");
    auto b = MaterialRecipes::FromRecipe("mat:#123456");
    EXPECT_EQ(a, b);
    // Flags count towards the identity, not the colour alone. Since a is still held, the new
    // material cannot land on its address.
    EXPECT_NE(a, MaterialRecipes::FromRecipe("mat:#123456:unlit"));
}

TEST(MaterialRecipes, BadSpecsAreRefusedWithAMessage) {
    for (const char* bad : {"mat:", "mat:#12345", "mat:#GG0000", "mat:#FF0000:shiny", "mat:#FF0000:rim=",
                            "mat:#FF0000:rim=a", "#FF0000"}) {
        SCOPED_TRACE(bad);
        // Every round passes the same source name, so an earlier round's error would otherwise
        // satisfy the check for it.
        Log::Clear();
        EXPECT_EQ(MaterialRecipes::FromRecipe(bad, "Elements/Gem.json"), nullptr);
        EXPECT_TRUE(Log::Contains("Elements/Gem.json", LogLevel::Error));
        EXPECT_TRUE(Log::Contains(bad, LogLevel::Error));
    }
}

TEST(MaterialRecipes, ContentNamesThemWhereAMaterialStands) {
    Engine engine;
    Log::Clear();
    const nlohmann::json tree = {
        {"name", "Gem"},
        {"components",
         {{{"type", "MeshRenderer"}, {"materials", {"mat:#35E0C2", "mat:#FFFFFF80:transparent", "mat:nope"}}}}}};
    GameObject* gem = ObjectTree::Load(tree, {"Gem.json"});
    ASSERT_NE(gem, nullptr);
    auto* r = gem->GetComponent<MeshRenderer>();
    // Stops here on a wrong count, as the indexing below would run past the end.
    ASSERT_EQ(r->SharedMaterials().size(), 3u);
    Color gemColour;
    ASSERT_TRUE(Color::FromHex("#35E0C2", gemColour));
    EXPECT_EQ(r->SharedMaterials()[0]->color, gemColour);
    EXPECT_TRUE(r->SharedMaterials()[1]->transparent);
    EXPECT_EQ(r->SharedMaterials()[2], nullptr) << "a bad recipe leaves its slot empty";
    EXPECT_TRUE(Log::Contains("mat:nope", LogLevel::Error));

    const nlohmann::json written = ObjectTree::Write(*gem);
    // Without this flag, written content lacking a MeshRenderer would pass with nothing compared.
    bool found = false;
    for (const auto& c : written["components"])
        if (c["type"] == "MeshRenderer") {
            found = true;
            EXPECT_EQ(c["materials"][0], "mat:#35E0C2");
        }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace wob::test
