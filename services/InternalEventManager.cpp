/*
 * Builds an analytics event from each advertising report and passes it to ThirdSDK, reusing
 * parameter lists from a small pool. Paid reports also feed a running sum that is saved in the
 * preferences. Two bus listeners turn the first deep link and the app set id into events of their
 * own. Init has to run first: until then no event name is ignored and the sum saved by earlier
 * runs is not loaded.
 */
#include "services/InternalEventManager.h"

#include <sstream>

#include "platform/prefs/prefs.h"
#include "services/InternalPrefsDef.h"
#include "services/ThirdSDK.h"

namespace ThirdInnerSdk {

using ThirdSdk::AnalyticsParams;

InternalEventManager& InternalEventManager::inst() {
    static InternalEventManager* m = new InternalEventManager();
    return *m;
}

void InternalEventManager::Init() {
    // Without this check a second call would add both listeners again.
    if (isInitComplete) return;
    auto& bus = ThirdSdk::ThirdEvent::inst();
    bus.AddListener(ThirdSdk::TET_FB_DEEP_LINK_URL_FIRST_GET,
                    ThirdSdk::ThirdListener::bind(this, &InternalEventManager::OnDeepLinkFirstGet));
    bus.AddListener(ThirdSdk::TET_GET_APP_SET_ID, ThirdSdk::ThirdListener::bind(this, &InternalEventManager::OnGetAppSetId));
    eng::Prefs& prefs = eng::Prefs::instance();
    if (prefs.hasKey(InternalPrefsDef::THRESHOLD_INDEX))
        prevAccumulatePaid = prefs.getFloat(InternalPrefsDef::THRESHOLD_INDEX);
    std::stringstream list(IGNORE_EVT_LIST);
    // Names are not trimmed, so a space after a comma in the list would become part of the name
    // and the event would no longer match.
    for (std::string name; std::getline(list, name, ',');) ignoreEvents.insert(name);
    isInitComplete = true;
}

// The deque holds used lists, not waiting events. The first CollectAdData call finds it empty,
// makes a list and puts it back at the end; the next call takes that one, so calls that do not
// nest share a single list.
AnalyticsParams InternalEventManager::TakeDict() {
    if (lstEventDicCache.empty()) return {};
    AnalyticsParams d = std::move(lstEventDicCache.front());
    lstEventDicCache.pop_front();
    d.clear();
    return d;
}

void InternalEventManager::CollectAdData(const std::string& eventName, const std::string& source,
                                         const std::string& unit, const std::string& reason, double loadSec,
                                         std::int64_t game, std::int64_t fcnt, std::int64_t ftotal,
                                         const std::string& scene, const std::string& group, int adType,
                                         int paidType, double paidValue) {
    // Comes before the payment part, so a paid value under an ignored name is not added to the
    // sum.
    if (ignoreEvents.count(eventName)) return;
    AnalyticsParams d = TakeDict();
    d.emplace_back("source", source);
    d.emplace_back("unit", unit);
    // From here on a field is left out when it holds its "not given" value: an empty text, -1 or 0
    // depending on the field. A game or adType of 0 is therefore sent, while an fcnt of 0 is not.
    if (!reason.empty()) d.emplace_back("reason", reason);
    if (loadSec != -1) d.emplace_back("load_sec", loadSec);
    if (game != -1) d.emplace_back("game_name", game);
    if (fcnt != 0) d.emplace_back("fcnt", fcnt);
    if (ftotal != 0) d.emplace_back("ftotal", ftotal);
    if (!scene.empty()) d.emplace_back("scene", scene);
    if (!group.empty()) d.emplace_back("group", group);
    if (adType != -1) d.emplace_back("adType", adType);
    if (paidType != 0) {
        d.emplace_back("paidType", paidType);
        d.emplace_back("paidValue", paidValue);
        // May send the revenue event, which then goes out before the event being built here.
        CheckSendAdAccumulatePaid(paidValue);
    }
    ThirdSdk::ThirdSDK::inst().SendAnalyticsEvent(eventName, &d);
    lstEventDicCache.push_back(std::move(d));
}

void InternalEventManager::CheckSendAdAccumulatePaid(double paid) {
    prevAccumulatePaid += paid;
    // Payments of 0.004, 0.004 and 0.003 give 0.004, 0.008 and 0.011; the third reaches 0.01, so
    // 0.011 is sent whole and the sum restarts at 0.
    if (prevAccumulatePaid >= ACCUMULATE_PAID_THRESHOLD) {
        // The text is wrapped in std::string because the analytics code recognises values by exact
        // type and would not know a const char*.
        AnalyticsParams d{{"currency", std::string("USD")}, {"value", prevAccumulatePaid}};
        ThirdSdk::ThirdSDK::inst().SendAnalyticsEvent("Total_Ads_Revenue_001", &d);
        prevAccumulatePaid = 0;
    }
    // Stored as a 32-bit float; sums below the threshold carry over to later runs.
    eng::Prefs::instance().setFloat(InternalPrefsDef::THRESHOLD_INDEX, static_cast<float>(prevAccumulatePaid));
}

std::string InternalEventManager::CutAfterScheme(const std::string& link) {
    auto p = link.find("://");
    return p == std::string::npos ? link : link.substr(p + 3);
}

void InternalEventManager::OnDeepLinkFirstGet(const std::any& payload) {
    auto link = std::any_cast<std::string>(&payload);
    if (!link || link->empty()) return;
    AnalyticsParams d{{"source", CutAfterScheme(*link)}, {"ad_network", std::string("fb")}};
    ThirdSdk::ThirdSDK::inst().SendAnalyticsEvent("from_ad", &d);
}

void InternalEventManager::OnGetAppSetId(const std::any& payload) {
    auto id = std::any_cast<std::string>(&payload);
    if (!id || id->empty()) return;
    AnalyticsParams d{{"app_set_id", *id}};
    ThirdSdk::ThirdSDK::inst().SendAnalyticsEvent("S_ASCRIBE_INFO", &d);
    // Stores a mark of 1, not the id itself.
    eng::Prefs::instance().setInt(InternalPrefsDef::APP_SET_ID, 1);
}

void InternalEventManager::Reset() {
    auto& bus = ThirdSdk::ThirdEvent::inst();
    bus.RemoveListener(ThirdSdk::TET_FB_DEEP_LINK_URL_FIRST_GET,
                       ThirdSdk::ThirdListener::bind(this, &InternalEventManager::OnDeepLinkFirstGet));
    bus.RemoveListener(ThirdSdk::TET_GET_APP_SET_ID, ThirdSdk::ThirdListener::bind(this, &InternalEventManager::OnGetAppSetId));
    isInitComplete = false;
    // Clears the sum in memory only; the saved one stays and the next Init loads it again.
    prevAccumulatePaid = 0;
    ignoreEvents.clear();
    lstEventDicCache.clear();
}

}  // namespace ThirdInnerSdk
