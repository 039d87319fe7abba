#pragma once
// Turns the advertising layer's unit reports into analytics events (dropping the noisy ones), adds
// ad revenue up into a cumulative revenue event, and reports the first social deep link.
#include <cstdint>
#include <deque>
#include <set>
#include <string>

#include "services/AnalyticsParams.h"
#include "services/ThirdEvent.h"

namespace ThirdInnerSdk {

class InternalEventManager {
public:
    static InternalEventManager& inst();
    static constexpr const char* IGNORE_EVT_LIST = "ad_check,ad_request,ad_error,ad_scene_show";
    static constexpr double ACCUMULATE_PAID_THRESHOLD = 0.01;

    void Init();
    void CollectAdData(const std::string& eventName, const std::string& source, const std::string& unit,
                       const std::string& reason, double loadSec, std::int64_t game, std::int64_t fcnt,
                       std::int64_t ftotal, const std::string& scene, const std::string& group, int adType,
                       int paidType, double paidValue);
    // "https://x/y" gives "x/y"; a link without "://" stays whole.
    static std::string CutAfterScheme(const std::string& link);

    bool isInitComplete = false;
    double prevAccumulatePaid = 0;
    std::set<std::string> ignoreEvents;
    std::string adsLTVThreshold;

    // Tests.
    void Reset();

private:
    InternalEventManager() = default;
    void CheckSendAdAccumulatePaid(double paid);
    void OnDeepLinkFirstGet(const std::any& payload);
    void OnGetAppSetId(const std::any& payload);
    ThirdSdk::AnalyticsParams TakeDict();

    std::deque<ThirdSdk::AnalyticsParams> lstEventDicCache;
};

}  // namespace ThirdInnerSdk
