#pragma once
// Stand-in for a social network's SDK: app activation, the install's deferred deep link (given on
// the command line, else none), sharing and invites (logged, never sent), app events (logged).
// Answers arrive on the stand-in's own worker thread.
#include <functional>
#include <map>
#include <string>

namespace eng::social {

struct Settings {
    std::string deferredDeepLink;  // what the deep-link fetch answers; empty: none
    bool failInit = false;         // initialisation fails (tests)
};

struct ShareResult {
    bool cancelled = false;
    std::string error;      // empty: none
    std::string rawResult;  // non-empty on success
};

class Social {
public:
    static void configure(Settings settings);
    static void init(std::function<void()> done);
    static bool isInitialized();
    static void activateApp();
    static int activations();
    static void fetchDeferredAppLink(std::function<void(std::string targetUrl)> done);
    static void share(const std::string& contentUrl, const std::string& title, const std::string& description,
                      const std::string& photoUrl, std::function<void(ShareResult)> done);
    static void invite(const std::string& message, std::function<void(ShareResult)> done);
    static void logAppEvent(const std::string& name, const std::map<std::string, std::string>& params);
    static bool isLoggedIn() { return false; }
    static void logOut() {}

    static void shutdown();
};

}  // namespace eng::social
