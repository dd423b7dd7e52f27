/*
 * Appends each message to an in-memory buffer, then echoes it to stderr unless quiet mode or the
 * print level holds it back. Writing goes through `Write`, and the searches and counts scan the
 * same buffer from the oldest entry on. The shared state is built on first use, so logging also
 * works during static initialisation.
 */
#include "engine/log/Log.h"

#include <cstdio>

namespace wob {
namespace {
struct LogState {
    std::vector<LogEntry> entries;
    LogLevel printLevel = LogLevel::Info;
    bool quiet = false;
    size_t capacity = 20000;
};
LogState& State() {
    static LogState state;
    return state;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "log";
}
}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    // Drops the older half in one go rather than one entry per write, so shifting the rest stays
    // rare. At the default capacity, the write that finds 20000 entries erases 10000 and ends with
    // 10001.
    if (s.entries.size() >= s.capacity && !s.entries.empty())
        s.entries.erase(s.entries.begin(), s.entries.begin() + static_cast<long>(s.entries.size() / 2));
    s.entries.push_back({level, std::string(message)});
    // The precision bounds the print, because a string_view need not end in a zero byte.
    if (!s.quiet && level >= s.printLevel)
        std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

const std::vector<LogEntry>& Log::Entries() { return State().entries; }
void Log::Clear() { State().entries.clear(); }

bool Log::Contains(std::string_view text, LogLevel level) {
    for (const LogEntry& e : State().entries)
        if (e.level == level && e.message.find(text) != std::string::npos) return true;
    return false;
}
bool Log::Contains(std::string_view text) {
    for (const LogEntry& e : State().entries)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}
// Counts entries, not occurrences: a message holding the text twice adds one.
size_t Log::Count(std::string_view text) {
    size_t n = 0;
    for (const LogEntry& e : State().entries)
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}
void Log::SetPrintLevel(LogLevel level) { State().printLevel = level; }
void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
void Log::SetCapacity(size_t entries) { State().capacity = entries > 0 ? entries : 1; }

}  // namespace wob
