/*
 * Forwards the game's service calls to the inner parts; the facade object itself holds no state.
 * Init must run early, since events and database answers are dropped while no main-thread runner
 * is set. Analytics take three routes: SendAnalyticsEvent checks the ignore list and then goes to
 * Firebase, while the other two go directly to Firebase or to Facebook.
 */
#include "services/ThirdSDK.h"

#include "platform/analytics/analytics.h"
#include "services/CommonManager.h"
#include "services/FacebookSDK.h"
#include "services/FirebaseSDK.h"
#include "services/InternalEventManager.h"
#include "services/InternalSdkManager.h"
#include "services/InternalTimeUtil.h"
#include "services/LocalUtil.h"

namespace ThirdSdk {

using namespace ThirdInnerSdk;

// The answer is posted through the main-thread runner, with code -1; while no runner is set, the
// request gets no answer.
void FirebaseDatabaseWrapperNoImp::NotImplemented(Callback done) {
    FirebaseDatabaseResult r{false, -1, "interface not implement"};
    // The type is spelled out because it cannot be deduced from a lambda passed where a
    // std::function is expected.
    ThirdThread::inst().MainThreadRun<FirebaseDatabaseResult>(
        [done = std::move(done)](FirebaseDatabaseResult res) {
            // A caller that does not care for the answer may pass an empty callback.
            if (done) done(res);
        },
        r);
}

ThirdSDK& ThirdSDK::inst() {
    // Never freed, so the facade stays usable while other static objects are being destroyed.
    static ThirdSDK* s = new ThirdSDK();
    return *s;
}

void ThirdSDK::Init(ThirdEventMainThread runner, eng::GameObject* rootObj, bool banUmp) {
    // Order matters: the runner comes first so that events sent during start-up are not dropped,
    // then the root object and the consent choice, so that both are in place when InitSdk runs.
    ThirdThread::inst().SetMainThread(std::move(runner));
    InternalSdkManager& m = InternalSdkManager::inst();
    m.SetRootObj(rootObj);
    m.ReqUseUmp(banUmp);
    m.InitSdk();
}

void ThirdSDK::OnActive() { InternalSdkManager::inst().OnActive(); }

void ThirdSDK::SendAnalyticsEvent(const std::string& name, const AnalyticsParams* params) {
    // An ignored name ends here, before Firebase hears of it.
    if (CommonManager::inst().IsIgnored(name)) return;
    FirebaseSDK::inst().SendAnalyticsEvent(name, params);
}

void ThirdSDK::SendFirebaseAnalyticsEvent(const std::string& name, const AnalyticsParams* params) {
    FirebaseSDK::inst().SendAnalyticsEvent(name, params);
}

void ThirdSDK::SendFacebookAnalyticsEvent(const std::string& name, const AnalyticsParams* params) {
    FacebookSDK::inst().SendAnalyticsEventDirect(name, params);
}

void ThirdSDK::SetUserProperty(const std::string& name, const std::string& value) {
    FirebaseSDK::inst().SetUserProperty(name, value);
}
void ThirdSDK::GetFirebaseInstanceId() { FirebaseSDK::inst().GetFirebaseInstanceId(); }
bool ThirdSDK::IsFirebaseAvailable() const { return FirebaseSDK::inst().IsFirebaseAvailable(); }
void ThirdSDK::SetIgnoreEvent(const std::string& names) { CommonManager::inst().SetIgnoreEvent(names); }
// Handed on as text; no number is parsed or checked here.
void ThirdSDK::SetAdsLTVThresholdVal(const std::string& value) { InternalEventManager::inst().adsLTVThreshold = value; }

std::string ThirdSDK::GetCurCountryCode() const { return LocalUtil::CurCountryCode(); }
std::string ThirdSDK::GetCurFixedCountryCode() const { return LocalUtil::CurFixedCountryCode(); }
std::string ThirdSDK::GetAdvertisingId() const { return LocalUtil::GetAdvertisingId(); }
std::string ThirdSDK::GetOSVersion() const { return LocalUtil::GetOSVersion(); }
std::string ThirdSDK::GetOSBuild() const { return LocalUtil::GetOSBuild(); }

void ThirdSDK::SetRemoteConfig(const std::map<std::string, std::any>& defaults) {
    FirebaseRemoteConfigWrapper::inst().SetDefault(defaults);
}
bool ThirdSDK::HasRemoteConfig(const std::string& key) const { return FirebaseRemoteConfigWrapper::inst().Contains(key); }
IQelFirebaseRemoteConfig& ThirdSDK::GetRemoteConfigInterface() { return FirebaseRemoteConfigWrapper::inst(); }
FirebaseDatabaseWrapperNoImp& ThirdSDK::GetFirebaseDatabaseInterface() {
    // Created on first use and shared by later callers; it has no fields, so they cannot affect
    // each other through it.
    static FirebaseDatabaseWrapperNoImp* db = new FirebaseDatabaseWrapperNoImp();
    return *db;
}

void ThirdSDK::RequestUmpConsent(std::function<void()> response) { CommonManager::inst().RequestUmpConsent(std::move(response)); }
// No prompt is shown from here: the request is answered with false, as an event, so a waiting
// listener still gets its reply once a runner is set.
void ThirdSDK::RequestIDFAPermission() { ThirdEvent::inst().SendEvent(TET_IDFA_PERMISSION_REQ_COMPLETE, false); }

void ThirdSDK::Share(const std::string& contentUrl, const std::string& title, const std::string& description,
                     const std::string& photoUrl) {
    FacebookSDK::inst().Share(contentUrl, title, description, photoUrl);
}
void ThirdSDK::Invite(const std::string& message) { FacebookSDK::inst().Invite(message); }

int ThirdSDK::GetStandDpi() const { return ThirdScreenAdaptUtil::StandDpi(); }
bool ThirdSDK::HasCutoutInScreen() const { return ThirdScreenAdaptUtil::HasCutoutInScreen(); }
int ThirdSDK::GetCutoutSize() const { return ThirdScreenAdaptUtil::CutoutSize(); }
bool ThirdSDK::HasBangs() const { return ThirdScreenAdaptUtil::hasBangs(); }
// The height counts only when hasBangs is true; with its fixed false the answer is 0.
int ThirdSDK::GetBangsHeight() const { return ThirdScreenAdaptUtil::hasBangs() ? CommonManager::BANGS_HEIGHT : 0; }
std::uint32_t ThirdSDK::GetUtcSecond() const { return InternalTimeUtil::UtcSecond(); }
std::uint32_t ThirdSDK::utcInstallTime() const { return CommonManager::inst().utcInstall; }
bool ThirdSDK::is1stInstall() const { return CommonManager::inst().is1stInstall; }

void ThirdSDK::RecordException(const std::string& name, const std::string& reason, const std::string& stack) {
    (void)name;
    // The error record takes a reason and a stack, so the name is not passed on.
    eng::analytics::Analytics::recordError(reason, stack);
}

}  // namespace ThirdSdk
