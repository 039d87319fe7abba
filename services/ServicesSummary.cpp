/*
 * Builds one JSON object from the start-up component's flags, the consent, analytics and advert
 * layers, and the inner manager's start log. The ordered type keeps the keys in the order they are
 * set here.
 */
#include "services/ServicesSummary.h"

#include "platform/ads/ads.h"
#include "platform/analytics/analytics.h"
#include "platform/consent/consent.h"
#include "services/AdLabor.h"
#include "services/GgoAdBroker.h"
#include "services/InternalSdkManager.h"
#include "services/ThirdInit.h"

nlohmann::ordered_json servicesSummary() {
    nlohmann::ordered_json j;
    ThirdInit* init = ThirdInit::inst();
    // Without a ThirdInit component, this flag and the next two are false.
    j["started"] = init && init->hasInit();
    j["consentEnded"] = init && init->isUmpInit();
    j["complete"] = init && init->hasComplete();
    j["consentWindowShown"] = eng::consent::Consent::windowShownCount();
    auto accepted = eng::consent::Consent::accepted();
    // JSON null marks "no answer held", distinct from a refusal, which is false.
    j["consentAccepted"] = accepted ? nlohmann::ordered_json(*accepted) : nlohmann::ordered_json(nullptr);
    j["startOrder"] = ThirdInnerSdk::InternalSdkManager::inst().startLog();
    j["analyticsSent"] = eng::analytics::Analytics::sentCount();
    j["adsReady"] = Ad::GgoAdBroker::hasInitialize && AdLabor::hasInit;
    j["videoWindowsShown"] = eng::ads::Ads::videoWindowsShown();
    return j;
}
