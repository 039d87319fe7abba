#pragma once
// Stand-in for a device analytics and crash-report SDK. Every event logged while collection is on
// is appended as one JSON line to "analytics.jsonl" in the data folder ({"event", "params", "utc"});
// errors with a stack go to "crash.jsonl" while crash collection is on. The dependency check and the
// instance-id request answer on the stand-in's own worker thread, as a device SDK does.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng::analytics {

enum class DependencyStatus { Available, UnavailableMissing };
const char* statusName(DependencyStatus status);

using ParamValue = std::variant<std::int64_t, double, std::string>;
struct Parameter {
    std::string name;
    ParamValue value;
};

struct Settings {
    std::string dataDir;              // empty: nothing is written
    bool echoToLog = false;           // also print each event (debug runs)
    bool dependenciesAvailable = true;  // false makes the dependency check fail (tests)
};

class Analytics {
public:
    // Replaces the settings; main thread, before the dependency check.
    static void configure(Settings settings);

    // Calls `continuation` on the worker thread with the outcome.
    static void checkDependencies(std::function<void(DependencyStatus)> continuation);
    // Any thread.
    static void setCollectionEnabled(bool on);
    static bool collectionEnabled();
    static void setCrashCollectionEnabled(bool on);

    // Main thread. Dropped (and counted) while collection is off.
    static void logEvent(std::string_view name, const std::vector<Parameter>& params = {});
    static void setUserProperty(std::string_view name, std::string_view value);
    // The install's id, on the worker thread.
    static void requestInstanceId(std::function<void(std::string)> answer);
    static void recordError(std::string_view message, std::string_view stack);

    static int sentCount();
    static int droppedCount();
    static std::string eventsPath();
    static std::string crashPath();

    // Joins the worker; the stand-in can be configured and used again afterwards.
    static void shutdown();
};

}  // namespace eng::analytics
