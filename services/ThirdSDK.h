/*
 * Offers the game one object for analytics, consent, remote config, sharing, screen and device
 * facts, with listener calls passed on to the event bus. Several operations have empty bodies or
 * fixed answers, so a caller can use them without a check but must not wait for a reply:
 * GetAppSetId and FetchRemoteConfig, for example, send no event. The stand-by database does reply,
 * through its callback. Init has to come before anything that counts on main-thread delivery.
 */
#pragma once
// The services facade: the one services class the game calls. Each operation forwards to an inner
// part; the event bus and the main-thread runner are in ThirdEvent.h. Main thread.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "services/AnalyticsParams.h"
#include "services/FirebaseRemoteConfigWrapper.h"
#include "services/ThirdEvent.h"

namespace eng {
// A forward declaration is enough, because only a pointer to it appears here.
class GameObject;
}

namespace ThirdSdk {

// Answer of a stand-by database request.
struct FirebaseDatabaseResult {
    // The defaults already read as a failure.
    bool succeed = false;
    int errCode = 0;
    std::string errMsg;
};

// Stand-by realtime database: every request answers, in a later frame, "interface not implement".
class FirebaseDatabaseWrapperNoImp {
public:
    using Callback = std::function<void(const FirebaseDatabaseResult&)>;
    // Path and value are ignored and nothing is stored, so a later GetValue cannot read the value
    // back.
    void SetValue(const std::string& path, const std::any& value, Callback done) { NotImplemented(std::move(done)); }
    void SetJsonRawValue(const std::string& path, const std::string& json, Callback done) { NotImplemented(std::move(done)); }
    void GetValue(const std::string& path, Callback done) { NotImplemented(std::move(done)); }
    void Increment(const std::string& path, std::int64_t by, Callback done) { NotImplemented(std::move(done)); }

private:
    static void NotImplemented(Callback done);
};

class ThirdSDK {
public:
    static ThirdSDK& inst();

    // The rootObj pointer goes to the inner manager as it is; the facade takes no ownership.
    void Init(ThirdEventMainThread runner, eng::GameObject* rootObj, bool banUmp);
    // Meant for the return to the foreground; ThirdInit calls it on resume, and only after its own
    // Init has run.
    void OnActive();
    void AddListener(THIRD_EVENT_TYPE type, const ThirdListener& listener) { ThirdEvent::inst().AddListener(type, listener); }
    // The listener must equal the one added, meaning the same object and method; a type with no
    // listeners is ignored.
    void RemoveListener(THIRD_EVENT_TYPE type, const ThirdListener& listener) { ThirdEvent::inst().RemoveListener(type, listener); }

    // Dropped when the name is on the ignore list. `params` may be null.
    void SendAnalyticsEvent(const std::string& name, const AnalyticsParams* params);
    // Bypasses the ignore list, as does the Facebook call below.
    void SendFirebaseAnalyticsEvent(const std::string& name, const AnalyticsParams* params);
    void SendFacebookAnalyticsEvent(const std::string& name, const AnalyticsParams* params);
    void SetUserProperty(const std::string& name, const std::string& value);
    void GetFirebaseInstanceId();
    bool IsFirebaseAvailable() const;
    // Takes effect in SendAnalyticsEvent, which asks about each name before sending.
    void SetIgnoreEvent(const std::string& names);
    void SetAdsLTVThresholdVal(const std::string& value);

    std::string GetCurCountryCode() const;
    // Falls back on the system language: with no device country, "Korean" gives "KR". It is still
    // empty for a language outside the table.
    std::string GetCurFixedCountryCode() const;
    std::string GetAdvertisingId() const;
    std::string GetOSVersion() const;
    std::string GetOSBuild() const;
    void GetAppSetId() {}
    void GetGoogleInstallReferrerInfo() {}

    void SetRemoteConfig(const std::map<std::string, std::any>& defaults);
    bool HasRemoteConfig(const std::string& key) const;
    // T appears only in the return type, so the caller has to name it:
    // GetRemoteConfigValue<T>(key).
    template <class T>
    T GetRemoteConfigValue(const std::string& key) const {
        return ThirdInnerSdk::FirebaseRemoteConfigWrapper::inst().GetValue<T>(key);
    }
    void FetchRemoteConfig() {}
    ThirdInnerSdk::IQelFirebaseRemoteConfig& GetRemoteConfigInterface();
    FirebaseDatabaseWrapperNoImp& GetFirebaseDatabaseInterface();

    void RequestUmpConsent(std::function<void()> response);
    // Listen for TET_IDFA_PERMISSION_REQ_COMPLETE before calling; its payload is a bool.
    void RequestIDFAPermission();
    void SetThirdSdkIDFAPermission(bool) {}

    void Share(const std::string& contentUrl, const std::string& title, const std::string& description,
               const std::string& photoUrl);
    void Invite(const std::string& message);

    int GetStandDpi() const;
    bool HasCutoutInScreen() const;
    // Follows the device maker alone, so it can be 80 for an OPPO model while HasCutoutInScreen
    // answers false.
    int GetCutoutSize() const;
    bool HasBangs() const;
    int GetBangsHeight() const;
    // May lag the clock by about a second, because the value is kept between reads.
    std::uint32_t GetUtcSecond() const;
    std::uint32_t utcInstallTime() const;
    bool is1stInstall() const;

    int GetAdShowCnt(int adType) const { return 0; }
    void AddAdShowSentEventParam(int, int, const std::string&) {}
    // Crash reports: the error goes to the crash log. Any thread.
    void RecordException(const std::string& name, const std::string& reason, const std::string& stack);
    void SetAnalyticsCurrentScreen(const std::string&) {}
    // These three agree on "nobody logged in": false, with an empty id and name.
    bool HasLoggedin() const { return false; }
    std::string GetUserId() const { return {}; }
    std::string GetDisplayName() const { return {}; }

private:
    // Private, so that inst() is the one way to get the object.
    ThirdSDK() = default;
};

}  // namespace ThirdSdk
