#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wob {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string message;
};

// The engine's log. Lines go to stderr (from `minimumPrinted` up) and into a buffer that tests
// read back, so "did the game warn about X" is a plain assertion.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static const std::vector<LogEntry>& Entries();
    static void Clear();
    // True when some entry at `level` contains `text`.
    static bool Contains(std::string_view text, LogLevel level);
    static bool Contains(std::string_view text);
    static size_t Count(std::string_view text);

    static void SetPrintLevel(LogLevel level);
    static void SetQuiet(bool quiet);
    // Keeps at most this many entries in memory (oldest dropped); long headless runs stay small.
    static void SetCapacity(size_t entries);
};

}  // namespace wob
