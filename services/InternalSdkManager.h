#pragma once
// The services' bootstrap: the consent request and, without waiting for it, the inner parts in
// order; once both the consent answer and the analytics start-up result are in, the completion
// event. Main thread, apart from what the SDKs answer on their own threads (they only post).
#include <any>
#include <map>
#include <string>
#include <vector>

#include "platform/core/handle.h"

namespace eng {
class GameObject;
}

namespace ThirdInnerSdk {

class InternalSdkManager {
public:
    static InternalSdkManager& inst();
    static constexpr int NEED_INIT_OTHER_CNT = 2;

    void SetRootObj(eng::GameObject* root);
    void ReqUseUmp(bool banUmp);
    void InitSdk();
    void OnActive();

    bool isUmpInit = false;
    bool isFirebaseInit = false;
    int initOtherCnt = 0;
    std::string utmCampaign, utmSource, utmContent;
    eng::Handle<eng::GameObject> rootObj;

    // The start-up steps in the order they ran, for the headless summary and tests.
    const std::vector<std::string>& startLog() const { return _startLog; }
    bool completeSent() const { return _completeSent; }

    // Tests: back to a fresh run.
    void Reset();

private:
    InternalSdkManager() = default;
    void Step(const std::string& name) { _startLog.push_back(name); }
    void OnUmpInitCompleteEvent();
    void OnUmpEnded();
    void InitLogHook();
    void InitFirebase();
    void InitFacebook();
    void GetGoogleInstallInfo();
    void OnGoogleInstallReferrer(const std::any& payload);
    void HandleReferrer(const std::map<std::string, std::string>* referrer);
    void OnFirebaseInitComplete(const std::any&);
    void OnFirebaseInitFail(const std::any&);
    void OnFbDeepLinkEvent(const std::any& payload);
    void InitOtherSdk();
    void CheckThirdInitComplete();
    void InitPublisherASdk() {}
    void InitPublisherBSdk() {}
    void InitSingularSdk() {}

    std::vector<std::string> _startLog;
    bool _completeSent = false;
    int _logHookId = 0;
};

}  // namespace ThirdInnerSdk
