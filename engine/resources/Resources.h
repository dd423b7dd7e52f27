#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"

namespace wob {

class GameObject;

// Loading by resource path under the content root: "Levels/Level12", "FinishLine", "GameConst",
// "Skins/Preview/Lava", "Sounds/gem". The file is found by name and kind: templates and data
// assets are ".json", pictures ".png", clips ".wav", fonts ".ttf". A bad path (see
// `ResourcePath`) is refused with a log line and reads as missing; a missing file logs
// "Not found <path>"; a malformed file logs its name and the problem. Loaded things are cached by
// path in the current engine, and go with it (loads with no engine running are not kept);
// failures are not cached, so a later request tries again. The root is the program's.
class Resources {
public:
    // A new root drops everything the current engine cached from the old one.
    static void SetRoot(const std::filesystem::path& dir);
    static const std::filesystem::path& Root();

    // The template (object tree) at `path`: built once per engine as a template that never
    // runs; copy it with `Instantiate`. Null when missing, refused or malformed.
    static GameObject* LoadTemplate(const std::string& path);

    // An asset of kind T: `DataAsset` types (".json" whose "type" names T), `Texture2D`,
    // `AudioClip`, `Font`, or any kind an engine module registered.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        static_assert(std::is_base_of_v<Asset, T>, "Resources::Load loads assets");
        return std::dynamic_pointer_cast<T>(LoadAsset(path, typeid(T)));
    }
    static std::shared_ptr<Asset> LoadAsset(const std::string& path, const std::type_info& type);

    // The content path a loaded template came from; empty for any other object.
    static std::string TemplatePath(const GameObject* root);

    // The parsed JSON file at `path` (".json"), with the same checks and log lines; `file`
    // receives the file's name for messages. Nothing when missing, refused or malformed.
    static std::optional<nlohmann::json> ReadJson(const std::string& path, std::string* file = nullptr);
    // The bytes of a file (one a loaded asset came from, say), with the same size limit; false
    // (logged with the file's name) when it cannot be read.
    static bool ReadFile(const std::filesystem::path& file, std::string& out);
    // True when `path` + `extension` is an acceptable, existing file. Logs nothing.
    static bool Exists(const std::string& path, const std::string& extension = ".json");

    // Drops the current engine's cached assets and destroys its cached templates.
    static void UnloadAll();
    // Destroys the current engine's cached template for `path`, if any; the next load builds it
    // again. Copies made from it are not touched.
    static void UnloadTemplate(const std::string& path);

    // Makes `type` loadable from files with `extension`. `decode` gets the file's bytes and
    // name and returns the asset, or null with `error` set (or after logging itself). Engine
    // modules register their kinds.
    using Decoder = std::function<std::shared_ptr<Asset>(const std::string& bytes, const std::string& file,
                                                         std::string& error)>;
    static void RegisterKind(const std::type_info& type, const std::string& extension, Decoder decode);

    // Puts `AssetHooks` in place so content files reach resources by path. Runs on its own
    // when this module is loaded; public for tests that replace the hooks.
    static void InstallHooks();
};

}  // namespace wob
