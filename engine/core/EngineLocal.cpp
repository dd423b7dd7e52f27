#include "engine/core/EngineLocal.h"

#include <map>
#include <mutex>
#include <string>

#include "engine/log/Log.h"

namespace wob {

int EngineLocalSlot(std::string_view name, const std::type_info& type) {
    struct Entry {
        int slot;
        std::string type;
    };
    static std::mutex lock;
    static std::map<std::string, Entry, std::less<>> slots;
    static int next = 0;
    std::lock_guard guard(lock);
    auto it = slots.find(name);
    if (it == slots.end()) return slots.emplace(std::string(name), Entry{next++, type.name()}).first->second.slot;
    if (it->second.type == type.name()) return it->second.slot;
    // Sharing the slot would read one type as the other: the newcomer gets a slot of its own.
    Log::Error("Per-engine value '" + std::string(name) + "' declared with two different types");
    return next++;
}

}  // namespace wob
