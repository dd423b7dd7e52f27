/*
 * Turns a text such as "mat:#6EC6FF80:unlit:rim=0.5" into a Material. A lambda run during static
 * initialisation adds a "mat:" hook to AssetHooks, and that hook checks the wanted type and passes
 * the path to FromRecipe. FromRecipe looks in a cache of weak pointers, else splits the text at
 * its colons, reads the colour and then the flags.
 */
#include "engine/render/MaterialRecipes.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/log/Log.h"

namespace wob::MaterialRecipes {

namespace {
constexpr const char* PREFIX = "mat:";

// Gives at least one part even for empty text, so the caller may read parts[0] unchecked. Empty
// parts are kept: "#FFD23F:" gives "#FFD23F" and "", and the empty flag is then refused as
// unknown.
std::vector<std::string> SplitColons(const std::string& text) {
    std::vector<std::string> parts(1);
    for (char ch : text) {
        if (ch == ':')
            parts.emplace_back();
        else
            parts.back() += ch;
    }
    return parts;
}
}  // namespace

bool IsRecipe(const std::string& path) { return path.rfind(PREFIX, 0) == 0; }

std::shared_ptr<Material> FromRecipe(const std::string& recipe, const std::string& context) {
    if (!IsRecipe(recipe)) {
        Log::Error(context + ": '" + recipe + "' is not a material recipe (mat:#RRGGBB)");
        return nullptr;
    }
    // Shared while in use, like procedural meshes: a hundred gems draw with one material.
    static std::mutex lock;
    // Keyed by the exact text, so the same flags in another order make a second material. Weak
    // pointers let an unused material die; its entry stays until the recipe is built again.
    static std::map<std::string, std::weak_ptr<Material>> cache;
    std::lock_guard guard(lock);
    if (auto it = cache.find(recipe); it != cache.end())
        if (auto live = it->second.lock()) return live;

    const std::vector<std::string> parts = SplitColons(recipe.substr(std::string(PREFIX).size()));
    auto material = std::make_shared<Material>();
    if (!Color::FromHex(parts[0], material->color)) {
        Log::Error(context + ": material recipe '" + recipe + "' has a colour that is not #RRGGBB or #RRGGBBAA");
        return nullptr;
    }
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& flag = parts[i];
        if (flag == "transparent") {
            material->transparent = true;
        } else if (flag == "unlit") {
            material->unlit = true;
        } else if (flag == "backfaces") {
            material->backFacesOnly = true;
        } else if (flag.rfind("rim=", 0) == 0) {
            const std::string number = flag.substr(4);
            char* end = nullptr;
            const float rim = std::strtof(number.c_str(), &end);
            // strtof stops at the first character it cannot use, so "0.5x" leaves `end` at the x.
            // Empty text would pass that test as 0, hence its own check.
            if (number.empty() || *end != '\0' || !std::isfinite(rim)) {
                Log::Error(context + ": material recipe '" + recipe + "' has a rim strength that is not a number");
                return nullptr;
            }
            material->rimStrength = rim;
        } else {
            Log::Error(context + ": material recipe '" + recipe + "' has an unknown flag '" + flag +
                       "' (transparent, unlit, backfaces, rim=N)");
            return nullptr;
        }
    }
    material->name = recipe;
    material->resourcePath = recipe;
    // Stored only once the whole recipe is read, so a faulty one is parsed and logged again at
    // each request.
    cache[recipe] = material;
    return material;
}

}  // namespace wob::MaterialRecipes

namespace wob {
namespace {
[[maybe_unused]] const bool materialSpecsRegistered = [] {
    AssetHooks::Get().prefixed.emplace_back(
        "mat:", [](const std::string& path, const std::type_info& type) -> std::shared_ptr<Asset> {
            if (type != typeid(Material)) {
                Log::Error("'" + path + "' is a material recipe, which cannot stand where another kind of resource is expected");
                return nullptr;
            }
            return MaterialRecipes::FromRecipe(path, "content");
        });
    return true;
}();
}  // namespace
}  // namespace wob
