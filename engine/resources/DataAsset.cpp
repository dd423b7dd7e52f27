/*
 * Keeps one table from type name to C++ type and factory, filled by `Register` and read by the
 * lookups.
 */
#include "engine/resources/DataAsset.h"

#include <map>

#include "engine/log/Log.h"

namespace wob {

namespace {
struct Entry {
    std::type_index type;
    DataAssetRegistry::Factory factory;
};
// Built on first use, so registrations made during static initialisation of other .cpp files find
// the map ready in whatever order they run.
std::map<std::string, Entry>& Table() {
    static std::map<std::string, Entry> table;
    return table;
}
}  // namespace

bool DataAssetRegistry::Register(const std::string& name, const std::type_info& type, Factory factory) {
    // `emplace` leaves an existing entry alone, so with a duplicate name the first registration
    // stays in force.
    auto [it, inserted] = Table().emplace(name, Entry{std::type_index(type), std::move(factory)});
    if (!inserted) Log::Error("Data asset type registered twice: " + name);
    return inserted;
}

std::shared_ptr<DataAsset> DataAssetRegistry::Create(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second.factory();
}

bool DataAssetRegistry::IsDataAssetType(const std::type_info& type) {
    if (type == typeid(DataAsset)) return true;
    for (const auto& [name, entry] : Table())
        if (entry.type == std::type_index(type)) return true;
    return false;
}

std::vector<std::string> DataAssetRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, entry] : Table()) out.push_back(name);
    return out;
}

}  // namespace wob
