/*
 * Maps type names to factories. WOB_REGISTER fills the table from static initializers in the
 * components' .cpp files.
 */
#include "engine/core/TypeRegistry.h"

#include <map>

#include "engine/core/Component.h"
#include "engine/log/Log.h"

namespace wob {
namespace {
std::map<std::string, TypeRegistry::Factory>& Table() {
    // Built on first use, so registrations find it ready whatever order the .cpp files are
    // initialized in.
    static std::map<std::string, TypeRegistry::Factory> table;
    return table;
}
}  // namespace

bool TypeRegistry::Register(const std::string& name, Factory factory) {
    // emplace keeps an existing entry, so the first registration of a name wins.
    auto [it, inserted] = Table().emplace(name, std::move(factory));
    if (!inserted) Log::Error("Component type registered twice: " + name);
    return inserted;
}

std::unique_ptr<Component> TypeRegistry::Create(const std::string& name) {
    auto it = Table().find(name);
    if (it == Table().end()) return nullptr;
    return it->second();
}

bool TypeRegistry::Has(const std::string& name) { return Table().count(name) > 0; }

std::vector<std::string> TypeRegistry::Names() {
    std::vector<std::string> names;
    // The map's ordering makes the list sorted by name.
    for (const auto& [name, factory] : Table()) names.push_back(name);
    return names;
}

}  // namespace wob
