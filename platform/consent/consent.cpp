/*
 * Tracks whether the player agreed to data use, across runs through a small JSON file when a data
 * folder is set. requestInfoUpdate comes first: it loads the stored answer and moves the status
 * from Unknown to Required or Obtained, and loadAndShowFormIfRequired asks only when it is
 * Required. An answer, from a setting or the window, passes through remember before the caller
 * hears of it. One mutex guards the shared state, and the worker does not hold it while it runs a
 * callback.
 */
#include "platform/consent/consent.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/consent/consent_window.h"
#include "platform/log/log.h"
#include "platform/worker/worker.h"

namespace eng::consent {

namespace {
constexpr const char* kFile = "consent.json";

struct State {
    std::mutex mutex;
    Settings settings;
    Status status = Status::Unknown;
    std::optional<bool> accepted;
    int shown = 0;
    Worker worker{"consent"};
};
State& state() {
    // Never deleted, so the mutex and the worker are not torn down during static destruction at
    // exit.
    static State* s = new State();
    return *s;
}

std::optional<bool> readRemembered(const std::string& dir) {
    if (dir.empty()) return std::nullopt;
    auto path = std::filesystem::path(dir) / kFile;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, broken or empty text gives a discarded value, which fails is_object and
    // counts as no answer.
    auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!j.is_object() || !j.contains("accepted") || !j["accepted"].is_boolean()) {
        Log::error("@Consent " + path.string() + " is not a consent record; asking again");
        return std::nullopt;
    }
    return j["accepted"].get<bool>();
}

void remember(bool accepted) {
    State& s = state();
    std::string dir;
    {
        std::lock_guard lock(s.mutex);
        s.accepted = accepted;
        s.status = Status::Obtained;
        // Copied so that the file is written outside the lock. The answer already holds in memory
        // if writing fails.
        dir = s.settings.dataDir;
    }
    if (dir.empty()) return;
    std::ofstream out(std::filesystem::path(dir) / kFile, std::ios::trunc);
    if (!out) {
        Log::warning("@Consent cannot write the consent record in " + dir);
        return;
    }
    out << nlohmann::json{{"accepted", accepted}}.dump() << '\n';
}

void answerOnWorker(ErrorCallback done, std::string error) {
    state().worker.post([done = std::move(done), error = std::move(error)] {
        if (done) done(error);
    });
}
}  // namespace

void Consent::configure(Settings settings) {
    std::lock_guard lock(state().mutex);
    state().settings = std::move(settings);
}

void Consent::requestInfoUpdate(const RequestParameters& params, ErrorCallback done) {
    (void)params;  // the stand-in asks everyone the same way
    state().worker.post([done = std::move(done)] {
        State& s = state();
        Settings settings;
        {
            std::lock_guard lock(s.mutex);
            settings = s.settings;
        }
        // This error leaves the status and any earlier answer as they were.
        if (settings.failInfoUpdate) {
            if (done) done("consent information unavailable");
            return;
        }
        std::optional<bool> remembered = readRemembered(settings.dataDir);
        {
            std::lock_guard lock(s.mutex);
            // A missing record leaves an answer given earlier in this run in place, so even
            // without a data folder the status becomes Obtained again.
            if (remembered) s.accepted = remembered;
            s.status = s.accepted ? Status::Obtained : Status::Required;
        }
        if (done) done("");
    });
}

void Consent::loadAndShowFormIfRequired(ErrorCallback done) {
    State& s = state();
    std::optional<bool> autoAnswer;
    {
        std::lock_guard lock(s.mutex);
        // Unknown ends here too, with no window and no error.
        if (s.status != Status::Required) {
            answerOnWorker(std::move(done), "");
            return;
        }
        autoAnswer = s.settings.autoAnswer;
        ++s.shown;
    }
    if (autoAnswer) {
        Log::info(std::string("@Consent consent window shown; answered without a window: ") +
                  (*autoAnswer ? "accepted" : "declined"));
        remember(*autoAnswer);
        answerOnWorker(std::move(done), "");
        return;
    }
    // Shared because the window's callback and the failure path below both need it; only one of
    // them uses it, as presentConsentWindow never calls back after returning false.
    auto shared = std::make_shared<ErrorCallback>(std::move(done));
    bool drawn = presentConsentWindow([shared](bool accepted) {
        remember(accepted);
        answerOnWorker(std::move(*shared), "");
    });
    if (!drawn) {
        {
            std::lock_guard lock(s.mutex);
            --s.shown;
        }
        answerOnWorker(std::move(*shared), "consent window not available");
    }
}

Status Consent::status() {
    std::lock_guard lock(state().mutex);
    return state().status;
}

std::optional<bool> Consent::accepted() {
    std::lock_guard lock(state().mutex);
    return state().accepted;
}

int Consent::windowShownCount() {
    std::lock_guard lock(state().mutex);
    return state().shown;
}

void Consent::shutdown() {
    // Done before taking the mutex, since a job still running may need it to finish. The settings
    // and the stored file stay.
    state().worker.restart();
    std::lock_guard lock(state().mutex);
    state().status = Status::Unknown;
    state().accepted.reset();
    state().shown = 0;
}

}  // namespace eng::consent
