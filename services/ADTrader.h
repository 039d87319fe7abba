#pragma once
// The game's door to the advertising layer: deploys the configuration and names placements.
#include <functional>
#include <string>

#include "services/AdCfg.h"

namespace Ad {

class ADTrader {
public:
    static ADTrader& inst();

    void InitAd() { hasInit = true; }
    // False, with a log line, when the configuration is bad; nothing is deployed then.
    bool Deploy(const std::string& text);
    bool IsAvaiable(const std::string& scene) const;
    bool IsAvaiable(const std::string& scene, bool checkBuyNoAd) const;
    void Load(const std::string& scene);
    void Show(const std::string& scene);
    void Show(const std::string& scene, std::function<void()> onClose);
    // The callback gets false at once when the placement is missing or held back.
    void Show(const std::string& scene, std::function<void(bool)> onVideoClose);
    void ShowBanner(const std::string& scene);
    void HideBanner(const std::string& scene);
    void ShowNative(const std::string& scene, const std::function<void(void*)>& callback);
    void SetMaxSdkUserId(const std::string&) {}

    bool hasInit = false;
    AdCfg _cfgAd;
    std::string _strCacheTest;

    void Reset();

private:
    ADTrader() = default;
};

}  // namespace Ad
