#pragma once
// Engine log: levels, a capturable sink for tests, and subscriptions to every message.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogMessage {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Listener = std::function<void(const LogMessage&)>;

    static void debug(std::string_view text) { write(LogLevel::Debug, text); }
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, std::string_view text);

    // Messages below this level are not printed to stderr (they still reach listeners and captures).
    static void setPrintLevel(LogLevel level);
    // Turns printing to stderr on or off (tests and the headless summary keep stdout clean anyway).
    static void setPrintEnabled(bool on);

    // Every message, with its level; returns an id for unsubscribe.
    static int subscribe(Listener listener);
    static void unsubscribe(int id);
};

// Captures every message written while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogMessage>& messages() const { return messages_; }
    // True when some message of at least `level` contains `needle`.
    bool contains(std::string_view needle, LogLevel level = LogLevel::Debug) const;
    int count(LogLevel level) const;
    void clear() { messages_.clear(); }

private:
    int id_;
    std::vector<LogMessage> messages_;
};

}  // namespace eng
