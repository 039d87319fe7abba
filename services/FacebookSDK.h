#pragma once
// The social SDK's wrapper: initialisation and app activation, the install's deferred deep link
// (fetched once per install and then read back from preferences), app events for players acquired
// through the social network, sharing and invites. SDK answers come back on its worker thread and
// are handed to the main thread before anything here runs.
#include <any>
#include <string>

#include "services/AnalyticsParams.h"
#include "services/FirebaseSDK.h"

namespace ThirdInnerSdk {

class FacebookSDK {
public:
    static FacebookSDK& inst();

    void Init();
    void OnActive();
    void SendAnalyticsEventDirect(const std::string& name, const ThirdSdk::AnalyticsParams* params);
    void SendAnalyticsEvent(const std::string&, const ThirdSdk::AnalyticsParams*) {}
    void Share(const std::string& contentUrl, const std::string& title, const std::string& description,
               const std::string& photoUrl);
    void Invite(const std::string& message);
    void Login();
    void SetThirdSdkIDFAPermission(bool granted) { _isIDFAPermision = granted; }
    void CheckMarkFbUser(const std::string& link) {
        if (!link.empty()) _isFbUser = true;
    }
    static std::string FormatDLinkUrl(const std::string& link);

    bool isInitialized() const { return _initialized; }
    bool isFbUser() const { return _isFbUser; }

    // Tests: back to a fresh run.
    void Reset();

private:
    FacebookSDK();
    void OnInitCallback();
    void ActivateAppHandle(bool isInit);
    void CheckFetchDeferredAppLinkData();
    void DeepLinkCallback(const std::string& link);
    void DrainCacheStep();
    void OnLogout(const std::any&);
    void OnMarkFb4aUser(const std::any& payload);

    bool _isIDFAPermision = false;
    bool _isFbUser = false;
    bool _initialized = false;
    InternalAnalysticsCacher _eventCache;
};

}  // namespace ThirdInnerSdk
