#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Asset.h"

namespace wob {

class Archive;

// A data asset: a content file of plain fields, `{"type": "GameConst", ...fields}`, read by
// the type's `Serialize` like a component's. Concrete types put `WOB_DATA_ASSET(Type)` at the
// top of the class and `WOB_REGISTER_DATA_ASSET(Type);` in one .cpp.
class DataAsset : public Asset {
public:
    virtual const char* TypeName() const = 0;
    virtual void Serialize(Archive&) {}
};

// Data asset types by the names their files give in "type".
class DataAssetRegistry {
public:
    using Factory = std::function<std::shared_ptr<DataAsset>()>;
    static bool Register(const std::string& name, const std::type_info& type, Factory factory);
    template <class T>
    static bool Register(const std::string& name) {
        return Register(name, typeid(T), [] { return std::make_shared<T>(); });
    }
    // Null when no type has that name.
    static std::shared_ptr<DataAsset> Create(const std::string& name);
    // True for `DataAsset` itself and every registered type.
    static bool IsDataAssetType(const std::type_info& type);
    static std::vector<std::string> Names();
};

}  // namespace wob

#define WOB_DATA_ASSET(Type)                                          \
public:                                                               \
    static constexpr const char* TYPE_NAME = #Type;                   \
    const char* TypeName() const override { return TYPE_NAME; }       \
                                                                      \
private:

#define WOB_REGISTER_DATA_ASSET_AS(Type, Name) \
    static const bool wobDataAsset_##Type [[maybe_unused]] = ::wob::DataAssetRegistry::Register<Type>(Name)
#define WOB_REGISTER_DATA_ASSET(Type) WOB_REGISTER_DATA_ASSET_AS(Type, #Type)
