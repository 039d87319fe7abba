/*
 * Holds start-up facts that other services read: when the game was installed, whether this is the
 * first run, and which event names to ignore. Init settles the install time from preferences.
 * RequestUmpConsent runs a chain of callbacks, from the information update to the form on the main
 * thread, and each way out ends in RunConsentResponse. The two On...Finished methods pass their
 * results on through ThirdEvent.
 */
#include "services/CommonManager.h"

#include <charconv>
#include <sstream>

#include "platform/consent/consent.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "services/InternalPrefsDef.h"
#include "services/InternalTimeUtil.h"
#include "services/ThirdEvent.h"

namespace ThirdInnerSdk {

using eng::consent::Consent;

CommonManager& CommonManager::inst() {
    // Never deleted, so the callbacks below that capture this stay valid until the process ends.
    static CommonManager* c = new CommonManager();
    return *c;
}

void CommonManager::Init() { InitInstallUtc(); }

void CommonManager::InitInstallUtc() {
    eng::Prefs& prefs = eng::Prefs::instance();
    if (prefs.hasKey(InternalPrefsDef::INSTALLATION_UTC)) {
        std::string text = prefs.getString(InternalPrefsDef::INSTALLATION_UTC);
        std::uint32_t v = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text has to be a number that fits 32 bits: "12x" stops at the x and counts as
        // bad, and so does empty text.
        if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
            // Keep the stored text: a bad value is not a new install.
            eng::Log::error("@CommonManager install time is not a number: \"" + text + "\"; using 0");
            v = 0;
        }
        utcInstall = v;
        is1stInstall = false;
        return;
    }
    utcInstall = InternalTimeUtil::UtcSecond();
    prefs.setString(InternalPrefsDef::INSTALLATION_UTC, std::to_string(utcInstall));
    is1stInstall = true;
}

void CommonManager::RequestUmpConsent(std::function<void()> response) {
    umpConsentResponse = std::move(response);
    // Cleared before the request goes out, so that an early answer is not wiped afterwards.
    consentAnswered_.store(false);
    eng::consent::RequestParameters params;
    params.tagForUnderAgeOfConsent = false;
    Consent::requestInfoUpdate(params, [this](const std::string& error) {
        if (!error.empty()) {
            eng::Log::warning("@CommonManager consent information failed: " + error);
            RunConsentResponse();
            return;
        }
        // The form belongs on the main thread.
        ThirdSdk::ThirdThread::inst().MainThreadRun([this] {
            Consent::loadAndShowFormIfRequired([this](const std::string& formError) {
                if (!formError.empty()) eng::Log::warning("@CommonManager consent form: " + formError);
                RunConsentResponse();
            });
        });
    });
}

void CommonManager::RunConsentResponse() {
    // The exchange lets just the first caller through, even if two threads arrive together.
    if (consentAnswered_.exchange(true)) return;
    if (umpConsentResponse) umpConsentResponse();
}

void CommonManager::SetIgnoreEvent(const std::string& names) {
    std::size_t start = 0;
    while (true) {
        std::size_t comma = names.find(',', start);
        // "a,,b" adds "a", "" and "b"; an empty string adds one empty name. Names from earlier
        // calls stay.
        ignoreEventDict[names.substr(start, comma == std::string::npos ? std::string::npos : comma - start)] = 1;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

void CommonManager::OnInstallReferrerEventsFinishedEvent(const std::map<std::string, std::string>& referrer) {
    ThirdSdk::ThirdEvent::inst().SendEvent(ThirdSdk::TET_GOOGLE_INSTALL_REFERRER, referrer);
}

void CommonManager::OnGetAppSetIdFinished(const std::string& id) {
    ThirdSdk::ThirdEvent::inst().SendEvent(ThirdSdk::TET_GET_APP_SET_ID, id);
}

void CommonManager::Reset() {
    utcInstall = 0;
    is1stInstall = false;
    ignoreEventDict.clear();
    umpConsentResponse = nullptr;
    consentAnswered_.store(false);
}

}  // namespace ThirdInnerSdk
