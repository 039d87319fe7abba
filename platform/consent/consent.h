#pragma once
// Stand-in for a consent-management SDK. The answer is remembered in "consent.json" in the data
// folder; while there is none, consent is required and the consent window asks (accept or decline).
// A run without a window (headless) answers by its setting instead. Every callback arrives on the
// stand-in's own worker thread, as a device SDK's do.
#include <functional>
#include <optional>
#include <string>

namespace eng::consent {

enum class Status { Unknown, Required, NotRequired, Obtained };

struct Settings {
    std::string dataDir;                // empty: the answer is kept for this run only
    std::optional<bool> autoAnswer;     // set: no window; the window counts as shown and answered so
    bool failInfoUpdate = false;        // the information update answers with an error (tests)
};

struct RequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

// An empty text means no error.
using ErrorCallback = std::function<void(const std::string& error)>;

class Consent {
public:
    static void configure(Settings settings);
    // Reads the remembered answer; answers on the worker.
    static void requestInfoUpdate(const RequestParameters& params, ErrorCallback done);
    // Main thread. Shows the window when consent is required; `done` runs once the window is gone,
    // at once when none was needed, or with an error when none could be shown.
    static void loadAndShowFormIfRequired(ErrorCallback done);

    static Status status();
    // The remembered answer, none before one was given.
    static std::optional<bool> accepted();
    static int windowShownCount();

    // Joins the worker and forgets the run's state (tests).
    static void shutdown();
};

}  // namespace eng::consent
