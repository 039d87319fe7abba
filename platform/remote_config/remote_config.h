#pragma once
// Stand-in for a remote-configuration service. A fetch reads "remote_config.json" (one JSON object of
// key to value) from the data folder on the stand-in's worker thread and answers there; activate()
// makes the fetched values current. Without the file the fetch succeeds with no values, so only the
// defaults answer; a file that is not a JSON object fails the fetch with a log line.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng::remote_config {

enum class FetchStatus { None, Success, Failure, Throttled, Pending };

class RemoteConfig {
public:
    static void setDataDir(std::string dir);
    // Main thread.
    static void setDefaults(std::map<std::string, nlohmann::json> defaults);
    // Answers on the worker thread with the new last-fetch status.
    static void fetch(double cacheSeconds, std::function<void(FetchStatus)> done);
    static FetchStatus lastFetchStatus();
    // Main thread: the fetched values become current; returns whether anything changed.
    static bool activate();

    // Keys of the current and default values.
    static std::set<std::string> keys();
    static std::optional<nlohmann::json> value(std::string_view key);

    // Joins the worker and forgets every value (tests).
    static void shutdown();
};

}  // namespace eng::remote_config
