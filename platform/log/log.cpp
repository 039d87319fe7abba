#include "platform/log/log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace eng {
namespace {
struct LogState {
    // Worker threads log too. Held while listeners run, so an unsubscribed listener is never called
    // afterwards; recursive so that a listener may log. Code must not log while holding a lock that
    // a listener might take.
    std::recursive_mutex mutex;
    LogLevel printLevel = LogLevel::Info;
    bool printEnabled = true;
    int nextId = 1;
    std::map<int, Log::Listener> listeners;
};
LogState& state() {
    static LogState* s = new LogState();  // outlives every static that logs at exit
    return *s;
}
const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.printEnabled && level >= s.printLevel) {
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(text.size()), text.data());
    }
    if (s.listeners.empty()) return;
    LogMessage msg{level, std::string(text)};
    // Copy so a listener may unsubscribe itself while being called.
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners) {
        if (fn) fn(msg);
    }
}

void Log::setPrintLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().printLevel = level;
}
void Log::setPrintEnabled(bool on) {
    std::lock_guard lock(state().mutex);
    state().printEnabled = on;
}

int Log::subscribe(Listener listener) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::unsubscribe(int id) {
    std::lock_guard lock(state().mutex);
    state().listeners.erase(id);
}

LogCapture::LogCapture() {
    id_ = Log::subscribe([this](const LogMessage& m) { messages_.push_back(m); });
}
LogCapture::~LogCapture() { Log::unsubscribe(id_); }

bool LogCapture::contains(std::string_view needle, LogLevel level) const {
    for (auto& m : messages_)
        if (m.level >= level && m.text.find(needle) != std::string::npos) return true;
    return false;
}

int LogCapture::count(LogLevel level) const {
    int n = 0;
    for (auto& m : messages_)
        if (m.level == level) ++n;
    return n;
}

}  // namespace eng
