/*
 * Hands out process-wide slot numbers by name: a map answers repeat requests, and a list indexed
 * by slot gives the name back for messages. One mutex guards both.
 */
#include "engine/core/EngineLocal.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace wob {
namespace {
struct Entry {
    int slot;
    std::string type;
};
std::mutex& Lock() {
    // Built on first call, so static values in other source files can register during their own
    // initialisation.
    static std::mutex lock;
    return lock;
}
std::map<std::string, Entry, std::less<>>& Slots() {
    static std::map<std::string, Entry, std::less<>> slots;
    return slots;
}
// Slot number to name, for messages.
std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
}
}  // namespace

int EngineLocalSlot(std::string_view name, const std::type_info& type) {
    std::lock_guard guard(Lock());
    auto& slots = Slots();
    auto it = slots.find(name);
    if (it == slots.end()) {
        Names().emplace_back(name);
        // The name was appended first, so the slot is its index: the first name gives size 1, slot
        // 0.
        return slots.emplace(std::string(name), Entry{static_cast<int>(Names().size()) - 1, type.name()}).first->second.slot;
    }
    if (it->second.type == type.name()) return it->second.slot;
    // Sharing the slot would read one type as the other: the newcomer gets a slot of its own.
    Log::Error("Per-engine value '" + std::string(name) + "' declared with two different types");
    // The map keeps the first type, so each further mismatched request takes another new slot.
    Names().emplace_back(name);
    return static_cast<int>(Names().size()) - 1;
}

void EngineLocalWithoutEngine(int slot) {
    std::string name;
    {
        std::lock_guard guard(Lock());
        const auto index = static_cast<size_t>(slot);
        // Copied under the lock, since a registration may reallocate the list.
        name = index < Names().size() ? Names()[index] : "?";
    }
    Log::Error("Per-engine value '" + name + "' used with no engine running; it reads as its initial value");
}

}  // namespace wob
