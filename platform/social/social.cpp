/*
 * Keeps settings, an initialised flag and an activation count behind one mutex, and answers
 * requests from a worker thread. Calls with a completion read what they need on the caller's
 * thread, then post a job that runs it, so completions must be ready to run off the caller's
 * thread. Only activation counting depends on a finished init.
 */
#include "platform/social/social.h"

#include <mutex>

#include "platform/log/log.h"
#include "platform/worker/worker.h"

namespace eng::social {

namespace {
struct State {
    std::mutex mutex;
    Settings settings;
    bool initialized = false;
    int activations = 0;
    Worker worker{"social"};
};
State& state() {
    // Allocated once and never deleted, so the mutex and worker outlive static destruction at
    // exit.
    static State* s = new State();
    return *s;
}
// Returns a copy, so callers use the settings after the lock is released.
Settings current() {
    std::lock_guard lock(state().mutex);
    return state().settings;
}
}  // namespace

void Social::configure(Settings settings) {
    std::lock_guard lock(state().mutex);
    state().settings = std::move(settings);
}

void Social::init(std::function<void()> done) {
    // Read now and not in the job: a later configure does not change an init already posted.
    bool fail = current().failInit;
    state().worker.post([done = std::move(done), fail] {
        {
            std::lock_guard lock(state().mutex);
            state().initialized = !fail;
        }
        // Runs after the lock is released, since done may call isInitialized, which takes the same
        // non-recursive mutex. It runs on failure too, so the caller has to ask for the outcome.
        if (done) done();
    });
}

bool Social::isInitialized() {
    std::lock_guard lock(state().mutex);
    return state().initialized;
}

void Social::activateApp() {
    std::lock_guard lock(state().mutex);
    if (state().initialized) ++state().activations;
}

int Social::activations() {
    std::lock_guard lock(state().mutex);
    return state().activations;
}

void Social::fetchDeferredAppLink(std::function<void(std::string)> done) {
    std::string link = current().deferredDeepLink;
    state().worker.post([done = std::move(done), link] {
        if (done) done(link);
    });
}

void Social::share(const std::string& contentUrl, const std::string& title, const std::string& description,
                   const std::string& photoUrl, std::function<void(ShareResult)> done) {
    Log::info("@Social share (not sent): url=" + contentUrl + " title=" + title + " description=" + description +
              (photoUrl.empty() ? std::string() : " photo=" + photoUrl));
    state().worker.post([done = std::move(done)] {
        // An empty error and a non-empty rawResult make this read as a success.
        if (done) done(ShareResult{false, "", "logged"});
    });
}

void Social::invite(const std::string& message, std::function<void(ShareResult)> done) {
    Log::info("@Social invite (not sent): " + message);
    state().worker.post([done = std::move(done)] {
        if (done) done(ShareResult{false, "", "logged"});
    });
}

void Social::logAppEvent(const std::string& name, const std::map<std::string, std::string>& params) {
    std::string line = "@Social app event " + name;
    for (const auto& [k, v] : params) line += " " + k + "=" + v;
    Log::debug(line);
}

void Social::shutdown() {
    // The mutex is not held here, because a posted init job needs it to finish. The flags are
    // cleared after the restart.
    state().worker.restart();
    std::lock_guard lock(state().mutex);
    state().initialized = false;
    state().activations = 0;
}

}  // namespace eng::social
