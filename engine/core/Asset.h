#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace wob {

// Base of shared resources that components point at (meshes, materials, clips, pictures,
// data assets). `resourcePath` is the content path it was loaded from, empty when made in code.
class Asset {
public:
    virtual ~Asset() = default;
    std::string resourcePath;
};

class GameObject;

// Installed by the resource module: how content files turn paths into assets and templates.
struct AssetHooks {
    using LoadFn = std::function<std::shared_ptr<Asset>(const std::string& path, const std::type_info& type)>;
    // Loads the asset at `path` as the kind `type` names; null when missing.
    LoadFn loadAsset;
    // Assets made in code and named by a path prefix (e.g. "proc:" for procedural meshes),
    // tried before `loadAsset`; engine modules add theirs when they load.
    std::vector<std::pair<std::string, LoadFn>> prefixed;
    // A matching `prefixed` maker, else `loadAsset`; null when neither gives an asset.
    std::shared_ptr<Asset> Load(const std::string& path, const std::type_info& type) const;
    // Loads the template (object tree) at `path`; null when missing.
    std::function<GameObject*(const std::string& path)> loadTemplate;
    // The content path of a template root, empty when it is not a loaded template.
    std::function<std::string(const GameObject* root)> templatePath;

    static AssetHooks& Get();
};

}  // namespace wob
