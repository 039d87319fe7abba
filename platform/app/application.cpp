/*
 * Holds process-wide app settings and facts about the device, and hands links to an external
 * opener. The settings sit in one struct built on first use, while the playing and quitting flags
 * are separate atomics. Identity and device values are optionals: an unset one falls back to a
 * default or is detected, and its setter overrides that. openURL checks a link, records it, and
 * starts the opener only when external opening is switched on.
 */
#include "platform/app/application.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/log/log.h"

namespace eng {
namespace {

// An empty optional means not set or not yet detected. External opening starts switched off, so
// links are only recorded until setAllowExternalOpen(true).
struct AppState {
    int targetFrameRate = -1;
    Orientation orientation = Orientation::Portrait;
    bool sleepTimeoutNever = false;
    bool multiTouchEnabled = true;
    bool allowExternalOpen = false;
    std::string lastOpenedUrl;
    Application::Launcher launcher;
    std::optional<std::string> identifier, version, productName, deviceModel, operatingSystem, systemLanguage;
};

AppState& state() {
    // A function-local static is built on the first call, so this also works from the initializers
    // of other globals.
    static AppState s;
    return s;
}

// Read from any thread: a worker may check whether the app is going away.
std::atomic<bool> gPlaying{false};
std::atomic<bool> gQuitting{false};

std::string trim(std::string s) {
    const char* ws = " \t\r\n";
    // For a blank string the first search gives npos and erase removes everything. The second
    // search then gives npos too, and npos + 1 wraps to 0, a valid position in an empty string.
    s.erase(0, s.find_first_not_of(ws));
    s.erase(s.find_last_not_of(ws) + 1);
    return s;
}

// Maps only A to Z, so the result does not depend on the process locale.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Falls back to the machine architecture, such as x86_64, when the product name is unreadable or
// blank.
std::string detectDeviceModel() {
    std::ifstream in("/sys/class/dmi/id/product_name");
    std::string name;
    if (in) std::getline(in, name);
    name = trim(name);
    if (!name.empty()) return name;
    utsname u{};
    if (uname(&u) == 0) return u.machine;
    return "Unknown";
}

std::string detectOperatingSystem() {
    std::string pretty;
    std::ifstream in("/etc/os-release");
    for (std::string line; std::getline(in, line);) {
        // rfind at position 0 tests only the start of the line. The 12 below is the length of this
        // prefix.
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        pretty = trim(line.substr(12));
        // The size check keeps a lone quote character from being taken for a pair.
        if (pretty.size() >= 2 && (pretty.front() == '"' || pretty.front() == '\'') && pretty.back() == pretty.front())
            pretty = pretty.substr(1, pretty.size() - 2);
        break;
    }
    utsname u{};
    std::string kernel = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
    return pretty.empty() ? kernel : pretty + " (" + kernel + ")";
}

// Starts argv detached from the game: a double fork, so the opener is never left as a zombie, and
// a close-on-exec pipe that reports a failed exec back to us.
bool spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    // Everything the child needs is built before fork: after it only async-signal-safe calls are
    // allowed, since other threads of the game may hold the allocator's locks.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        Log::error("cannot start " + argv[0] + ": " + std::strerror(errno));
        return false;
    }
    pid_t child = fork();
    if (child < 0) {
        // Saved first, because close may overwrite errno.
        int err = errno;
        close(report[0]);
        close(report[1]);
        Log::error("cannot start " + argv[0] + ": " + std::strerror(err));
        return false;
    }
    if (child == 0) {
        close(report[0]);
        // The first child exits at once, so the parent can reap it without waiting for the opener.
        // The orphaned grandchild is adopted and reaped by the system.
        pid_t grandchild = fork();
        if (grandchild != 0) {
            if (grandchild < 0) {
                int err = errno;
                (void)!write(report[1], &err, sizeof err);
            }
            // _exit skips exit handlers and stdio flushing, which belong to the game's own process
            // and must not run in its copy.
            _exit(0);
        }
        // A session of its own keeps signals from the game's terminal away from the opener.
        setsid();
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            // If a standard descriptor was closed beforehand, open may itself return 0, 1 or 2,
            // and closing that would undo the redirection.
            if (devnull > 2) close(devnull);
        }
        // Returns only on failure. On success the close-on-exec flag closes the pipe's write end,
        // which the parent sees as end of file.
        execvp(args[0], args.data());
        int err = errno;
        (void)!write(report[1], &err, sizeof err);
        _exit(127);
    }
    // While the parent held its own write end, the read below would never reach end of file.
    close(report[1]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    do {
        n = read(report[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    // A whole int is the errno of a failed second fork or exec; end of file gives n = 0 and means
    // the opener was started.
    if (n == static_cast<ssize_t>(sizeof err)) {
        Log::error("cannot start " + argv[0] + ": " + std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace

int Application::targetFrameRate() { return state().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { state().targetFrameRate = fps; }
Orientation Application::orientation() { return state().orientation; }
void Application::setOrientation(Orientation orientation) { state().orientation = orientation; }
bool Application::sleepTimeoutNever() { return state().sleepTimeoutNever; }
void Application::setSleepTimeoutNever(bool never) { state().sleepTimeoutNever = never; }
bool Application::multiTouchEnabled() { return state().multiTouchEnabled; }
void Application::setMultiTouchEnabled(bool enabled) { state().multiTouchEnabled = enabled; }

bool Application::isOpenableUrl(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme = lower(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 1);
    bool web = scheme == "http" || scheme == "https";
    if (!web && scheme != "mailto") return false;
    if (web && (rest.size() <= 2 || rest.substr(0, 2) != "//")) return false;
    // Control characters have no place in a link and could confuse the opener's own parsing.
    for (char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

bool Application::openURL(std::string_view url) {
    Log::info("open url " + std::string(url));
    if (!isOpenableUrl(url)) {
        Log::warning("refusing to open a link that is not http, https or mailto: " + std::string(url));
        return false;
    }
    auto& s = state();
    s.lastOpenedUrl = std::string(url);
    // True means the link was accepted, not that it was opened: it is returned with external
    // opening off, and also below when the opener fails to start.
    if (!s.allowExternalOpen) return true;
    // The link travels as a single argument with no shell in between, so characters such as & need
    // no quoting.
    std::vector<std::string> argv{"xdg-open", s.lastOpenedUrl};
    bool started = s.launcher ? s.launcher(argv) : spawnDetached(argv);
    if (!started) Log::warning("the link was not opened: " + s.lastOpenedUrl);
    return true;
}

void Application::setAllowExternalOpen(bool allow) { state().allowExternalOpen = allow; }
bool Application::allowExternalOpen() { return state().allowExternalOpen; }
const std::string& Application::lastOpenedUrl() { return state().lastOpenedUrl; }
void Application::setLauncher(Launcher launcher) { state().launcher = std::move(launcher); }

std::string Application::identifier() { return state().identifier.value_or("com.stackmart.game"); }
void Application::setIdentifier(std::string id) { state().identifier = std::move(id); }
std::string Application::version() { return state().version.value_or("1.0.0"); }
void Application::setVersion(std::string version) { state().version = std::move(version); }
std::string Application::productName() { return state().productName.value_or("Stack Mart"); }
void Application::setProductName(std::string name) { state().productName = std::move(name); }

std::string Application::deviceModel() {
    auto& s = state();
    // Detected on first use and then kept, so the system files are not read on every call.
    if (!s.deviceModel) s.deviceModel = detectDeviceModel();
    return *s.deviceModel;
}
void Application::setDeviceModel(std::string model) { state().deviceModel = std::move(model); }

std::string Application::operatingSystem() {
    auto& s = state();
    if (!s.operatingSystem) s.operatingSystem = detectOperatingSystem();
    return *s.operatingSystem;
}
void Application::setOperatingSystem(std::string os) { state().operatingSystem = std::move(os); }

std::string Application::systemLanguage() {
    auto& s = state();
    if (s.systemLanguage) return *s.systemLanguage;
    // Not stored, unlike the detected values above: LANG is read again on each call until a
    // language is set.
    const char* lang = std::getenv("LANG");
    return languageFromLocale(lang ? lang : "");
}
void Application::setSystemLanguage(std::string language) { state().systemLanguage = std::move(language); }

std::string Application::languageFromLocale(std::string_view locale) {
    // "ll[_RR|-Ssss][.codeset][@modifier]"
    std::size_t end = locale.find_first_of(".@");
    // "en_US.UTF-8" is cut to "en_US", which splits into code "en" and region "us". Without a dot
    // or @, end is npos and the whole string is kept.
    std::string_view tag = locale.substr(0, end);
    std::size_t sep = tag.find_first_of("_-");
    std::string code = lower(tag.substr(0, sep));
    // Without a separator, npos + 1 would wrap to 0 and make the whole tag the region, hence the
    // check.
    std::string region = sep == std::string_view::npos ? std::string() : lower(tag.substr(sep + 1));

    // Chinese is told apart by region or script: zh_TW gives ChineseTraditional, while a bare zh
    // stays Chinese.
    if (code == "zh") {
        if (region == "cn" || region == "sg" || region == "hans") return "ChineseSimplified";
        if (region == "tw" || region == "hk" || region == "mo" || region == "hant") return "ChineseTraditional";
        return "Chinese";
    }
    static const struct {
        const char* code;
        const char* name;
    } kNames[] = {
        {"en", "English"},  {"ja", "Japanese"},   {"ko", "Korean"},  {"de", "German"},    {"fr", "French"},
        {"es", "Spanish"},  {"pt", "Portuguese"}, {"ru", "Russian"}, {"it", "Italian"},   {"tr", "Turkish"},
        {"ar", "Arabic"},   {"th", "Thai"},       {"vi", "Vietnamese"}, {"id", "Indonesian"},
        {"in", "Indonesian"},  // the old code some systems still report
        {"nl", "Dutch"},    {"pl", "Polish"},     {"uk", "Ukrainian"}, {"ms", "Malay"},
    };
    for (const auto& n : kNames)
        if (code == n.code) return n.name;
    // An empty locale ends here, and so does "C", whose code becomes "c".
    return "Unknown";
}

bool Application::isPlaying() { return gPlaying.load(); }
void Application::setPlaying(bool playing) { gPlaying.store(playing); }
bool Application::isQuitting() { return gQuitting.load(); }
void Application::setQuitting(bool quitting) { gQuitting.store(quitting); }

void Application::resetToDefaults() {
    // Also drops the launcher, the last link and the detected device values, which are detected
    // anew when next asked for.
    state() = AppState{};
    gPlaying.store(false);
    gQuitting.store(false);
}

}  // namespace eng
