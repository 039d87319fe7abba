#pragma once
// Install time, the consent request and the analytics ignore list.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace ThirdInnerSdk {

class CommonManager {
public:
    static CommonManager& inst();
    static constexpr int BANGS_HEIGHT = 60;

    void Init();
    void InitInstallUtc();
    // `response` runs exactly once when the consent step ends, possibly on another thread.
    void RequestUmpConsent(std::function<void()> response);
    // Splits at every comma; empty pieces are kept.
    void SetIgnoreEvent(const std::string& names);
    bool IsIgnored(const std::string& name) const { return ignoreEventDict.count(name) != 0; }
    // A referrer source hands its fields here.
    void OnInstallReferrerEventsFinishedEvent(const std::map<std::string, std::string>& referrer);
    void OnGetAppSetIdFinished(const std::string& id);

    std::uint32_t utcInstall = 0;
    bool is1stInstall = false;
    std::map<std::string, int> ignoreEventDict;

    // Tests.
    void Reset();

private:
    CommonManager() = default;
    void RunConsentResponse();

    std::function<void()> umpConsentResponse;
    std::atomic<bool> consentAnswered_{false};
};

}  // namespace ThirdInnerSdk
