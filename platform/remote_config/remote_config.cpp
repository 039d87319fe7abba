/*
 * Keeps three maps of JSON values behind one mutex: defaults, the last successful fetch, and the
 * active set that readers see. A fetch runs on a worker, which parses the file without the lock
 * and takes it again to store the result. Fetched values stay invisible to value() and keys()
 * until activate() copies them over, so a fetch alone changes nothing for readers.
 */
#include "platform/remote_config/remote_config.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/log/log.h"
#include "platform/worker/worker.h"

namespace eng::remote_config {

namespace {
struct State {
    std::mutex mutex;
    std::string dataDir;
    std::map<std::string, nlohmann::json> defaults, fetched, active;
    FetchStatus status = FetchStatus::None;
    Worker worker{"remote_config"};
};
State& state() {
    // Never deleted, so a worker task can still use it while the process tears down its static
    // objects.
    static State* s = new State();
    return *s;
}
}  // namespace

void RemoteConfig::setDataDir(std::string dir) {
    std::lock_guard lock(state().mutex);
    state().dataDir = std::move(dir);
}

void RemoteConfig::setDefaults(std::map<std::string, nlohmann::json> defaults) {
    std::lock_guard lock(state().mutex);
    state().defaults = std::move(defaults);
}

void RemoteConfig::fetch(double cacheSeconds, std::function<void(FetchStatus)> done) {
    (void)cacheSeconds;  // one fetch per run; nothing to cache against
    {
        std::lock_guard lock(state().mutex);
        // Set before the task is posted; afterwards it could overwrite the result of a task that
        // had already finished.
        state().status = FetchStatus::Pending;
    }
    state().worker.post([done = std::move(done)] {
        State& s = state();
        std::string dir;
        {
            std::lock_guard lock(s.mutex);
            dir = s.dataDir;
        }
        std::map<std::string, nlohmann::json> values;
        FetchStatus result = FetchStatus::Success;
        auto path = std::filesystem::path(dir) / "remote_config.json";
        std::error_code ec;
        if (!dir.empty() && std::filesystem::exists(path, ec)) {
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            // With exceptions off, broken JSON gives a discarded value, which is not an object and
            // so takes the failure branch.
            auto j = nlohmann::json::parse(text.str(), nullptr, false);
            if (j.is_object()) {
                for (auto& [k, v] : j.items()) values[k] = v;
            } else {
                Log::error("@RemoteConfig " + path.string() + " is not a JSON object; fetch failed");
                result = FetchStatus::Failure;
            }
        }
        {
            std::lock_guard lock(s.mutex);
            // A failed fetch leaves the previously fetched values in place.
            if (result == FetchStatus::Success) s.fetched = std::move(values);
            s.status = result;
        }
        // Runs with the mutex released, so the callback may call activate() or value() without
        // deadlocking.
        if (done) done(result);
    });
}

FetchStatus RemoteConfig::lastFetchStatus() {
    std::lock_guard lock(state().mutex);
    return state().status;
}

bool RemoteConfig::activate() {
    std::lock_guard lock(state().mutex);
    bool changed = state().active != state().fetched;
    state().active = state().fetched;
    return changed;
}

std::set<std::string> RemoteConfig::keys() {
    std::lock_guard lock(state().mutex);
    std::set<std::string> out;
    for (auto& [k, v] : state().defaults) out.insert(k);
    for (auto& [k, v] : state().active) out.insert(k);
    return out;
}

std::optional<nlohmann::json> RemoteConfig::value(std::string_view key) {
    std::lock_guard lock(state().mutex);
    std::string k(key);
    // An active entry wins even when its value is JSON null.
    if (auto it = state().active.find(k); it != state().active.end()) return it->second;
    if (auto it = state().defaults.find(k); it != state().defaults.end()) return it->second;
    return std::nullopt;
}

void RemoteConfig::shutdown() {
    // Comes before the lock, because a running task needs the same mutex to finish.
    state().worker.restart();
    std::lock_guard lock(state().mutex);
    state().defaults.clear();
    state().fetched.clear();
    state().active.clear();
    state().status = FetchStatus::None;
}

}  // namespace eng::remote_config
