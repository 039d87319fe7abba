/*
 * Appends analytics events and recorded errors as JSON lines to files in the data folder, each
 * kind behind its own on/off switch. One process-wide state holds the settings, counters, switches
 * and worker. Its mutex covers the settings, the counters and the file appends, while the switches
 * are atomics that can be flipped without it. The dependency check and the instance-id request are
 * answered from the worker.
 */
#include "platform/analytics/analytics.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/worker/worker.h"

namespace eng::analytics {

namespace {
// Both switches start off, so events are dropped and errors ignored until collection is enabled.
struct State {
    std::mutex mutex;  // settings, files and counters
    Settings settings;
    std::atomic<bool> collection{false};
    std::atomic<bool> crashCollection{false};
    int sent = 0;
    int dropped = 0;
    Worker worker{"analytics"};
};
State& state() {
    static State* s = new State();  // outlives every static that may log at exit
    return *s;
}

std::int64_t utcNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// False when the file cannot be written; the caller logs once its lock is released.
bool appendLine(const std::string& dataDir, const char* file, const nlohmann::ordered_json& line) {
    // Having no data folder counts as success, so `logEvent` gives no warning about a file that
    // was not wanted.
    if (dataDir.empty()) return true;
    std::ofstream out(std::filesystem::path(dataDir) / file, std::ios::app);
    if (!out) return false;
    out << line.dump() << '\n';
    return static_cast<bool>(out);
}
}  // namespace

const char* statusName(DependencyStatus status) {
    return status == DependencyStatus::Available ? "Available" : "UnavailableMissing";
}

void Analytics::configure(Settings settings) {
    std::lock_guard lock(state().mutex);
    state().settings = std::move(settings);
}

void Analytics::checkDependencies(std::function<void(DependencyStatus)> continuation) {
    bool ok;
    {
        // The flag is copied at the time of the call, so a later `configure` does not change an
        // answer already queued, and the continuation runs without the lock.
        std::lock_guard lock(state().mutex);
        ok = state().settings.dependenciesAvailable;
    }
    state().worker.post([continuation = std::move(continuation), ok] {
        if (continuation) continuation(ok ? DependencyStatus::Available : DependencyStatus::UnavailableMissing);
    });
}

void Analytics::setCollectionEnabled(bool on) { state().collection.store(on, std::memory_order_release); }
bool Analytics::collectionEnabled() { return state().collection.load(std::memory_order_acquire); }
void Analytics::setCrashCollectionEnabled(bool on) { state().crashCollection.store(on, std::memory_order_release); }

// The line is built and appended under the lock, so concurrent calls cannot interleave in the
// file. What the log needs is copied out first, and logging happens after the unlock.
void Analytics::logEvent(std::string_view name, const std::vector<Parameter>& params) {
    State& s = state();
    std::unique_lock lock(s.mutex);
    if (!s.collection.load(std::memory_order_acquire)) {
        ++s.dropped;
        return;
    }
    nlohmann::ordered_json line;
    line["event"] = std::string(name);
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    // The variant's own type decides the JSON type, so an integer 3 is written as 3 and a string
    // "3" as "3". If a name is repeated, the last value wins.
    for (const Parameter& param : params) std::visit([&](const auto& v) { p[param.name] = v; }, param.value);
    line["params"] = std::move(p);
    line["utc"] = utcNow();
    bool written = appendLine(s.settings.dataDir, "analytics.jsonl", line);
    bool echo = s.settings.echoToLog;
    std::string dir = s.settings.dataDir;
    // Counts accepted events, not written lines: it also rises when the append failed or no data
    // folder is set.
    ++s.sent;
    lock.unlock();
    if (!written) Log::warning("@Analytics cannot write analytics.jsonl in " + dir);
    if (echo) Log::debug("analytics " + line.dump());
}

// The property is not stored or written to a file; it shows up only in the log when echo is on.
void Analytics::setUserProperty(std::string_view name, std::string_view value) {
    bool echo;
    {
        std::lock_guard lock(state().mutex);
        echo = state().settings.echoToLog;
    }
    if (echo) Log::debug("analytics user property " + std::string(name) + "=" + std::string(value));
}

void Analytics::requestInstanceId(std::function<void(std::string)> answer) {
    state().worker.post([answer = std::move(answer)] {
        if (answer) answer("local-install");
    });
}

// The switch is tested before any JSON is built, and neither counter changes here.
void Analytics::recordError(std::string_view message, std::string_view stack) {
    State& s = state();
    if (!s.crashCollection.load(std::memory_order_acquire)) return;
    nlohmann::ordered_json line;
    line["message"] = std::string(message);
    line["stack"] = std::string(stack);
    line["utc"] = utcNow();
    // No log line on failure: errors reach here from the log itself.
    std::lock_guard lock(s.mutex);
    appendLine(s.settings.dataDir, "crash.jsonl", line);
}

int Analytics::sentCount() {
    std::lock_guard lock(state().mutex);
    return state().sent;
}
int Analytics::droppedCount() {
    std::lock_guard lock(state().mutex);
    return state().dropped;
}
// Empty when there is no data folder, matching `appendLine`, which then writes nothing.
std::string Analytics::eventsPath() {
    std::lock_guard lock(state().mutex);
    return state().settings.dataDir.empty() ? std::string() : (std::filesystem::path(state().settings.dataDir) / "analytics.jsonl").string();
}
std::string Analytics::crashPath() {
    std::lock_guard lock(state().mutex);
    return state().settings.dataDir.empty() ? std::string() : (std::filesystem::path(state().settings.dataDir) / "crash.jsonl").string();
}

void Analytics::shutdown() {
    State& s = state();
    // The join comes before the lock is taken: a callback still running on the worker may call
    // back into this class and need the mutex. The switches are cleared after it, so such a
    // callback cannot leave collection on. The settings are kept.
    s.worker.restart();  // joins, then accepts posts again
    s.collection = false;
    s.crashCollection = false;
    std::lock_guard lock(s.mutex);
    s.sent = 0;
    s.dropped = 0;
}

}  // namespace eng::analytics
