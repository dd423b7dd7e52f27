/*
 * Loads templates, data assets and decoded files such as pictures and fonts by resource path, and
 * keeps what it loaded with the current engine. A request looks in that engine's `LoadedContent`
 * first, then goes through `Locate`, `ReadBytes` and a decoder or the JSON reader. Failures are
 * logged and come back as null, and are not remembered, so a later request tries the file again.
 * The root folder and the table of kinds belong to the program and outlast any engine.
 */
#include "engine/resources/Resources.h"

#include <cxxabi.h>

#include <fstream>
#include <map>
#include <set>
#include <system_error>
#include <typeindex>

#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/log/Log.h"
#include "engine/core/ObjectTree.h"
#include "engine/render/Texture.h"
#include "engine/resources/DataAsset.h"
#include "engine/resources/Font.h"
#include "engine/resources/ResourcePath.h"

namespace fs = std::filesystem;

namespace wob {

namespace {

// Until the program says where its content lies, a "content" folder where it was started.
const char* const DEFAULT_ROOT = "content";

// Content files are small; anything this big is a mistake or an attack, not a level.
constexpr uintmax_t MAX_FILE_BYTES = 64u * 1024u * 1024u;

struct Kind {
    std::string extension;
    Resources::Decoder decode;
};

// The program's: where its content lies, and the loader of each kind.
struct State {
    fs::path root = DEFAULT_ROOT;
    // Keyed by the type asked for, which settles both the extension and the decoder.
    std::map<std::type_index, Kind> kinds;
};

// A function-local static, so that `builtInKinds` and registrations in other .cpp files can use it
// during static initialisation.
State& S() {
    static State state;
    return state;
}

// What one engine has loaded; it goes with the engine, and the next one reads its content
// afresh. Templates are engine objects; assets are kept per engine too.
class LoadedContent final : public EngineService {
public:
    explicit LoadedContent(Engine&) {}
    // The references do not prove the objects still exist: `Get()` may give null, and each reader
    // here has to allow for that.
    std::map<std::string, Ref<GameObject>> byPath;
    // Paths whose load is under way, which is how `LoadTemplate` notices a template nested in
    // itself.
    std::set<std::string> loading;
    std::map<std::string, std::shared_ptr<Asset>> assets;  // by "<extension>|<path>"
};

// The assets the current engine keeps; null with no engine running, when a load is not kept.
std::map<std::string, std::shared_ptr<Asset>>* KeptAssets() {
    Engine* engine = Engine::TryCurrent();
    return engine ? &engine->Service<LoadedContent>().assets : nullptr;
}

// Null means either "not loaded yet" or "no engine"; callers treat both alike and load the file.
std::shared_ptr<Asset> FindKept(const std::string& key) {
    auto* kept = KeptAssets();
    if (!kept) return nullptr;
    auto it = kept->find(key);
    return it == kept->end() ? nullptr : it->second;
}

void Keep(const std::string& key, const std::shared_ptr<Asset>& asset) {
    if (auto* kept = KeptAssets()) (*kept)[key] = asset;
}

std::string TypeLabel(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    // `__cxa_demangle` allocates its result with malloc, so it is released with `free`, which also
    // accepts the null of a failed call.
    std::free(name);
    return out;
}

// The file for `path`, or nothing after a log line saying why not.
std::optional<fs::path> Locate(const std::string& path, const std::string& extension) {
    ResourcePath::Lookup found = ResourcePath::Resolve(S().root, path, extension);
    switch (found.outcome) {
        case ResourcePath::Outcome::Found: return found.file;
        case ResourcePath::Outcome::Refused:
            Log::Warning("Resources: refused \"" + path + "\": " + found.why);
            return std::nullopt;
        case ResourcePath::Outcome::Missing:
            Log::Warning("Resources: Not found " + path + " (no file " + found.file.string() + ")");
            return std::nullopt;
    }
    return std::nullopt;
}

bool ReadBytes(const fs::path& file, std::string& out) {
    std::error_code ec;
    uintmax_t size = fs::file_size(file, ec);
    // The size is checked before any byte is read, so an oversized file is never pulled into
    // memory. A file of exactly 64 MiB still passes.
    if (ec || size > MAX_FILE_BYTES) {
        Log::Warning("Resources: " + file.string() + (ec ? " cannot be read: " + ec.message() : " is too large to load"));
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that would not open leaves the stream failed but not at its end, and ends up here.
    if (!in.good() && !in.eof()) {
        Log::Warning("Resources: " + file.string() + " cannot be read");
        return false;
    }
    return true;
}

std::shared_ptr<Asset> DecodePicture(const std::string& bytes, const std::string& file, std::string& error) {
    auto tex = std::make_shared<Texture2D>();
    // Handing over `error` keeps `LoadImage` from logging the reason itself; `LoadAsset` logs it
    // once with the file's name.
    if (!tex->LoadImage(std::vector<uint8_t>(bytes.begin(), bytes.end()), file, &error)) return nullptr;
    return tex;
}

std::shared_ptr<Asset> DecodeFont(const std::string& bytes, const std::string& file, std::string& error) {
    std::shared_ptr<Font> font = Font::FromBytes(bytes, error);
    if (font) font->file = file;
    return font;
}

// Reads a data asset in two steps: the file's "type" picks the class to create, then that object's
// `Serialize` takes its fields from the same JSON.
std::shared_ptr<Asset> LoadData(const std::string& path, const std::type_info& type) {
    // The key leaves the type out, so a file has one shared object whether it is asked for as its
    // own type or as `DataAsset`.
    const std::string key = ".json|" + path;
    std::shared_ptr<DataAsset> asset = std::dynamic_pointer_cast<DataAsset>(FindKept(key));
    if (!asset) {
        std::string file;
        std::optional<nlohmann::json> j = Resources::ReadJson(path, &file);
        if (!j) return nullptr;
        // `find` by key is meant for objects only; for other JSON `end()` merely gives the
        // iterator a value, and the next test refuses it.
        auto typeIt = j->is_object() ? j->find("type") : j->end();
        if (!j->is_object() || typeIt == j->end() || !typeIt->is_string()) {
            Log::Warning("Resources: " + file + " is not a data asset: it needs a \"type\" naming its kind");
            return nullptr;
        }
        const std::string typeName = typeIt->get<std::string>();
        asset = DataAssetRegistry::Create(typeName);
        if (!asset) {
            Log::Warning("Resources: " + file + " names the unknown data asset type '" + typeName + "'");
            return nullptr;
        }
        // An exception while reading drops the half-filled object before it can be kept.
        try {
            ObjectTree::ReadFields([&](Archive& ar) { asset->Serialize(ar); }, *j, file, typeName);
        } catch (const std::exception& e) {
            Log::Warning("Resources: reading " + file + " failed: " + e.what());
            return nullptr;
        }
        asset->resourcePath = path;
        // Kept before the type check below: a request for the wrong type gets null, yet the next
        // one for the right type finds the asset loaded.
        Keep(key, asset);
    }
    const DataAsset& held = *asset;  // typeid of a plain reference: no call inside the operand
    // Runs for kept assets as well as new ones. Apart from `DataAsset`, which accepts any of them,
    // the type must match exactly; asking for an intermediate base class is refused.
    if (type != typeid(DataAsset) && std::type_index(typeid(held)) != std::type_index(type)) {
        Log::Warning("Resources: " + path + " is a " + asset->TypeName() + ", not a " + TypeLabel(type));
        return nullptr;
    }
    return asset;
}

// Its initialiser runs for its effects: it fills the table of kinds and sets the hooks during
// static initialisation.
const bool builtInKinds [[maybe_unused]] = [] {
    Resources::RegisterKind(typeid(Texture2D), ".png", DecodePicture);
    // A request for the base class also yields a `Texture2D`, but the key in `LoadAsset` holds the
    // type asked for, so it is a separate object from the one kept for `Texture2D`.
    Resources::RegisterKind(typeid(Texture), ".png", DecodePicture);
    Resources::RegisterKind(typeid(Font), ".ttf", DecodeFont);
    Resources::InstallHooks();
    return true;
}();

}  // namespace

void Resources::SetRoot(const fs::path& dir) {
    // Whatever came from the old root may not exist under the new one.
    if (S().root != dir) UnloadAll();
    S().root = dir;
}
const fs::path& Resources::Root() { return S().root; }

// Registering a type again replaces its extension and decoder, unlike `DataAssetRegistry`, where
// the first entry stays.
void Resources::RegisterKind(const std::type_info& type, const std::string& extension, Decoder decode) {
    S().kinds[std::type_index(type)] = Kind{extension, std::move(decode)};
}

bool Resources::ReadFile(const fs::path& file, std::string& out) { return ReadBytes(file, out); }

// Logs nothing and does not open the file to read it; a refused path gives false just like a
// missing one.
bool Resources::Exists(const std::string& path, const std::string& extension) {
    return ResourcePath::Resolve(S().root, path, extension).outcome == ResourcePath::Outcome::Found;
}

std::optional<nlohmann::json> Resources::ReadJson(const std::string& path, std::string* fileOut) {
    std::optional<fs::path> file = Locate(path, ".json");
    if (!file) return std::nullopt;
    // Set as soon as the file is found, so the caller has the name even when reading or parsing
    // then fails.
    if (fileOut) *fileOut = file->string();
    std::string bytes;
    if (!ReadBytes(*file, bytes)) return std::nullopt;
    std::string error;
    std::optional<nlohmann::json> parsed = ParseJsonText(bytes, error);
    if (!parsed) Log::Warning("Resources: " + file->string() + " is not valid JSON: " + error);
    return parsed;
}

// Gives the one shared template object for `path`, building it on the first request. The pointer
// does not own it: `UnloadTemplate`, `UnloadAll` or a change of root destroys the object.
GameObject* Resources::LoadTemplate(const std::string& path) {
    Engine* engine = Engine::TryCurrent();
    if (!engine || engine->IsShutDown()) {
        Log::Error("Resources: template " + path + " asked for without a running engine");
        return nullptr;
    }
    auto& cache = engine->Service<LoadedContent>();
    if (auto it = cache.byPath.find(path); it != cache.byPath.end()) {
        if (GameObject* root = it->second.Get()) return root;
        // The object was destroyed but its entry stayed behind; it is dropped and the file loaded
        // afresh.
        cache.byPath.erase(it);
    }
    // Loading a tree can ask for further templates. If A holds B and B holds A, `loading` is {A,
    // B} when A is asked for again, and null ends the circle. `byPath` cannot catch this, as A
    // enters it only after its load is done.
    if (cache.loading.count(path)) {
        Log::Error("Resources: template " + path + " contains a copy of itself; that entry is left out");
        return nullptr;
    }
    std::string file;
    std::optional<nlohmann::json> j = ReadJson(path, &file);
    if (!j) return nullptr;
    cache.loading.insert(path);
    TreeLoadOptions options;
    options.context = file;
    options.asTemplate = true;
    GameObject* root = ObjectTree::Load(*j, options);
    cache.loading.erase(path);
    if (root) cache.byPath[path] = Ref<GameObject>(root);
    return root;
}

// Searches all loaded templates by object. An empty string means `root` is null or not the root of
// a template kept here.
std::string Resources::TemplatePath(const GameObject* root) {
    Engine* engine = Engine::TryCurrent();
    auto* cache = engine ? engine->FindService<LoadedContent>() : nullptr;
    if (!cache || !root) return "";
    for (const auto& [path, ref] : cache->byPath)
        if (ref.Get() == root) return path;
    return "";
}

std::shared_ptr<Asset> Resources::LoadAsset(const std::string& path, const std::type_info& type) {
    // Data asset types are sent off first: they need no entry in `kinds`, since their extension is
    // fixed and the file itself names the class.
    if (DataAssetRegistry::IsDataAssetType(type)) return LoadData(path, type);
    auto kindIt = S().kinds.find(std::type_index(type));
    if (kindIt == S().kinds.end()) {
        Log::Error("Resources: no loader knows the kind " + TypeLabel(type) + " (asked for " + path + ")");
        return nullptr;
    }
    const Kind& kind = kindIt->second;
    // One file can be read as several kinds (a picture as a texture and as a sprite): each kind
    // keeps its own cache entry.
    const std::string key = kind.extension + "|" + TypeLabel(type) + "|" + path;
    if (std::shared_ptr<Asset> kept = FindKept(key)) return kept;
    std::optional<fs::path> file = Locate(path, kind.extension);
    if (!file) return nullptr;
    std::string bytes;
    if (!ReadBytes(*file, bytes)) return nullptr;
    std::string error;
    std::shared_ptr<Asset> asset;
    try {
        asset = kind.decode(bytes, file->string(), error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!asset) {
        if (!error.empty()) Log::Warning("Resources: " + file->string() + ": " + error);
        return nullptr;
    }
    // Set before the asset is shared, as later requests with this key get the same object.
    asset->resourcePath = path;
    Keep(key, asset);
    return asset;
}

// Assets only lose the cache's share, so one that is still held elsewhere lives on. Templates are
// destroyed outright, and plain pointers to them from `LoadTemplate` must not be used afterwards.
void Resources::UnloadAll() {
    Engine* engine = Engine::TryCurrent();
    auto* cache = engine ? engine->FindService<LoadedContent>() : nullptr;
    if (!cache) return;
    cache->assets.clear();
    for (auto& [path, ref] : cache->byPath)
        if (GameObject* root = ref.Get()) engine->DestroyTemplate(root);
    cache->byPath.clear();
}

// Destroys one template and forgets it; assets stay kept, and the next `LoadTemplate` reads the
// file again.
void Resources::UnloadTemplate(const std::string& path) {
    Engine* engine = Engine::TryCurrent();
    auto* cache = engine ? engine->FindService<LoadedContent>() : nullptr;
    if (!cache) return;
    auto it = cache->byPath.find(path);
    if (it == cache->byPath.end()) return;
    if (GameObject* root = it->second.Get()) engine->DestroyTemplate(root);
    cache->byPath.erase(it);
}

// Points the asset hooks at the loaders here, so code that knows only `AssetHooks` reaches the
// same caches as direct callers.
void Resources::InstallHooks() {
    AssetHooks& hooks = AssetHooks::Get();
    hooks.loadAsset = [](const std::string& path, const std::type_info& type) { return LoadAsset(path, type); };
    hooks.loadTemplate = [](const std::string& path) { return LoadTemplate(path); };
    hooks.templatePath = [](const GameObject* root) { return TemplatePath(root); };
}

}  // namespace wob
