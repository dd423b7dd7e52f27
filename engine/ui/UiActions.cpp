/*
 * Keeps one process-wide table from a type name and method name to the invoker that calls the
 * method, and converts a UiValue to the parameter type that method takes. Registration fills the
 * table, an event finds its invoker there by name, and an invoker for a one-argument method runs
 * the matching Convert before the call.
 */
#include "engine/ui/UiActions.h"

#include <map>
#include <utility>

#include "engine/log/Log.h"

namespace wob {
namespace {
// A function-local static is built on first use, so registrations made by static initialisers in
// other source files work in whatever order those run.
std::map<std::pair<std::string, std::string>, UiActions::Invoker>& Table() {
    static std::map<std::pair<std::string, std::string>, UiActions::Invoker> table;
    return table;
}
}  // namespace

// Registering the same pair again replaces the earlier invoker. The constant true gives
// WOB_UI_ACTION a value to initialise its static with.
bool UiActions::Register(const std::string& typeName, const std::string& method, Invoker invoker) {
    Table()[{typeName, method}] = std::move(invoker);
    return true;
}

// The pointer leads into the map, whose entries stay in place while others are added.
const UiActions::Invoker* UiActions::Find(const std::string& typeName, const std::string& method) {
    auto it = Table().find({typeName, method});
    return it == Table().end() ? nullptr : &it->second;
}

bool UiActions::Convert(const UiValue& v, long long& out) {
    if (auto* i = std::get_if<long long>(&v)) { out = *i; return true; }
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto* f = std::get_if<float>(&v)) { out = static_cast<long long>(*f); return true; }
    if (auto* b = std::get_if<bool>(&v)) { out = *b ? 1 : 0; return true; }
    return false;
}
bool UiActions::Convert(const UiValue& v, int& out) {
    long long l = 0;
    if (!Convert(v, l)) return false;
    out = static_cast<int>(l);
    return true;
}
bool UiActions::Convert(const UiValue& v, float& out) {
    if (auto* f = std::get_if<float>(&v)) { out = *f; return true; }
    if (auto* i = std::get_if<long long>(&v)) { out = static_cast<float>(*i); return true; }
    return false;
}
bool UiActions::Convert(const UiValue& v, bool& out) {
    if (auto* b = std::get_if<bool>(&v)) { out = *b; return true; }
    if (auto* i = std::get_if<long long>(&v)) { out = *i != 0; return true; }
    return false;
}
bool UiActions::Convert(const UiValue& v, std::string& out) {
    if (auto* s = std::get_if<std::string>(&v)) { out = *s; return true; }
    return false;
}
bool UiActions::Convert(const UiValue& v, Vector2& out) {
    if (auto* p = std::get_if<Vector2>(&v)) { out = *p; return true; }
    return false;
}

}  // namespace wob
