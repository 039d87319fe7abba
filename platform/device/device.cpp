/*
 * Answers device queries from process settings and the operating system, without caching what it
 * reads. One shared state holds the country override and the advertising id, both used under its
 * mutex, plus the worker that delivers the app-set id. The country lookup tries the override
 * first, then hands one locale variable to the parser.
 */
#include "platform/device/device.h"

#include <cctype>
#include <cstdlib>
#include <mutex>
#include <sys/utsname.h>

#include "platform/worker/worker.h"

namespace eng::device {

namespace {
struct State {
    std::mutex mutex;
    std::optional<std::string> country;
    std::string advertisingId;
    Worker worker{"device"};
};
// Allocated once and never deleted, so calls made during static destruction still find the mutex
// and worker.
State& state() {
    static State* s = new State();
    return *s;
}
}  // namespace

std::string Device::countryFromLocale(std::string_view locale) {
    auto us = locale.find('_');
    if (us == std::string_view::npos) return {};
    std::string out;
    for (std::size_t i = us + 1; i < locale.size(); ++i) {
        char c = locale[i];
        // Stops at the encoding or modifier; the cast matters because isalpha is undefined for
        // negative char values.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // Only two-letter regions count: "es_419" stops at once and "sr_Latn_RS" collects "LATN", so
    // both give empty.
    return out.size() == 2 ? out : std::string();
}

std::string Device::countryCode() {
    {
        std::lock_guard lock(state().mutex);
        if (state().country) return *state().country;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first non-empty variable decides, even without a region: LC_ALL=C hides
        // LANG=de_DE.UTF-8 and gives empty.
        if (v && *v) return countryFromLocale(v);
    }
    return {};
}

void Device::setCountryOverride(std::optional<std::string> country) {
    std::lock_guard lock(state().mutex);
    state().country = std::move(country);
}

std::string Device::osVersion() {
    struct utsname u {};
    if (::uname(&u) != 0) return {};
    return std::string(u.sysname) + " " + u.release;
}

std::string Device::osBuild() {
    struct utsname u {};
    if (::uname(&u) != 0) return {};
    return u.version;
}

std::string Device::advertisingId() {
    std::lock_guard lock(state().mutex);
    return state().advertisingId;
}

void Device::setAdvertisingId(std::string id) {
    std::lock_guard lock(state().mutex);
    state().advertisingId = std::move(id);
}

void Device::getAppSetId(std::function<void(std::string)> done) {
    state().worker.post([done = std::move(done)] {
        if (done) done("");
    });
}

void Device::shutdown() { state().worker.restart(); }

}  // namespace eng::device
