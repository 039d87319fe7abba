/*
 * Runs start-up as a series of actions queued for the main thread and waits for two results: the
 * end of the consent request and the outcome of the analytics start. Each sets its flag and calls
 * CheckThirdInitComplete, which queues the completion event once both are set, whichever came
 * first. ReqUseUmp and InitSdk therefore both have to be called. The install referrer and the deep
 * link feed a separate counter in InitOtherSdk and do not hold up completion.
 */
#include "services/InternalSdkManager.h"

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "services/CommonManager.h"
#include "services/FacebookSDK.h"
#include "services/FirebaseSDK.h"
#include "services/InternalEventManager.h"
#include "services/InternalPrefsDef.h"
#include "services/ThirdEvent.h"
#include "services/ThirdSDK.h"

namespace ThirdInnerSdk {

using ThirdSdk::ThirdEvent;
using ThirdSdk::ThirdListener;
using ThirdSdk::ThirdThread;

namespace {
void post(std::function<void()> action) { ThirdThread::inst().MainThreadRun(std::move(action)); }
}  // namespace

InternalSdkManager& InternalSdkManager::inst() {
    static InternalSdkManager* m = new InternalSdkManager();
    return *m;
}

void InternalSdkManager::SetRootObj(eng::GameObject* root) { rootObj = root ? root->handle() : eng::Handle<eng::GameObject>{}; }

void InternalSdkManager::ReqUseUmp(bool banUmp) {
    Step("consent request");
    // Skips the request but ends the same way, so the consent flag is set and completion is not
    // blocked.
    if (banUmp) {
        OnUmpEnded();
        return;
    }
    // The answer may come on another thread, and OnUmpEnded writes to the plain _startLog vector,
    // so the callback goes through a post.
    ThirdSdk::ThirdSDK::inst().RequestUmpConsent([this] { OnUmpInitCompleteEvent(); });
}

// Any thread: only posts.
void InternalSdkManager::OnUmpInitCompleteEvent() { post([this] { OnUmpEnded(); }); }

void InternalSdkManager::OnUmpEnded() {
    Step("consent ended");
    // Set before the event, so listeners see it; the completion check comes last, so the consent
    // event goes out ahead of the completion event.
    isUmpInit = true;
    ThirdEvent::inst().SendEvent(ThirdSdk::TET_UMP_INIT_COMPLETE);
    CheckThirdInitComplete();
}

void InternalSdkManager::InitSdk() {
    post([this] {
        Step("install time");
        CommonManager::inst().Init();
        InitLogHook();
    });
    post([this] {
        Step("analytics events");
        InternalEventManager::inst().Init();
    });
    // The analytics and social parts each add their listeners and then queue the SDK's own Init,
    // which puts it behind the parts already queued here.
    post([this] { InitFirebase(); });
    post([this] { InitFacebook(); });
    post([this] { GetGoogleInstallInfo(); });
    InitPublisherASdk();
    InitPublisherBSdk();
    InitSingularSdk();
}

void InternalSdkManager::InitLogHook() {
    // A non-zero id means the hook is in place; a second one would record every error twice.
    if (_logHookId) return;
    Step("log hook");
    // Worker threads log too; recording an error is thread-safe.
    _logHookId = eng::Log::subscribe([](const eng::LogMessage& m) {
        // Errors logged elsewhere in the services, such as a failed send in FirebaseSDK, are
        // recorded through this as well; warnings are not.
        if (m.level == eng::LogLevel::Error) ThirdSdk::ThirdSDK::inst().RecordException("", m.text, "");
    });
}

void InternalSdkManager::InitFirebase() {
    Step("analytics sdk");
    auto& bus = ThirdEvent::inst();
    // Both outcomes are listened for before Init is queued, so neither result can be missed.
    bus.AddListener(ThirdSdk::TET_FIREBASE_INIT_COMPLETE, ThirdListener::bind(this, &InternalSdkManager::OnFirebaseInitComplete));
    bus.AddListener(ThirdSdk::TET_FIREBASE_INIT_FAILURE, ThirdListener::bind(this, &InternalSdkManager::OnFirebaseInitFail));
    post([] { FirebaseSDK::inst().Init(); });
}

void InternalSdkManager::InitFacebook() {
    Step("social sdk");
    ThirdEvent::inst().AddListener(ThirdSdk::TET_FB_DEEP_LINK_URL, ThirdListener::bind(this, &InternalSdkManager::OnFbDeepLinkEvent));
    post([] { FacebookSDK::inst().Init(); });
}

void InternalSdkManager::GetGoogleInstallInfo() {
    Step("install referrer");
    eng::Prefs& prefs = eng::Prefs::instance();
    // A referrer saved by an earlier run is used without asking again, and in that case no
    // referrer listener is added.
    if (prefs.hasKey(InternalPrefsDef::GOOGLE_INSTALL)) {
        post([this] {
            std::string text = eng::Prefs::instance().getString(InternalPrefsDef::GOOGLE_INSTALL);
            auto j = nlohmann::json::parse(text, nullptr, false);
            std::map<std::string, std::string> referrer;
            bool ok = j.is_object();
            if (ok) {
                for (auto& [k, v] : j.items()) {
                    // One value that is not text rejects the whole dictionary; the entries read so
                    // far are not passed on.
                    if (!v.is_string()) {
                        ok = false;
                        break;
                    }
                    referrer[k] = v.get<std::string>();
                }
            }
            if (!ok) {
                eng::Log::error("@InternalSdkManager the stored install referrer is not a text dictionary; ignored");
                HandleReferrer(nullptr);
                return;
            }
            HandleReferrer(&referrer);
        });
        return;
    }
    ThirdEvent::inst().AddListener(ThirdSdk::TET_GOOGLE_INSTALL_REFERRER,
                                   ThirdListener::bind(this, &InternalSdkManager::OnGoogleInstallReferrer));
    post([] { ThirdSdk::ThirdSDK::inst().GetGoogleInstallReferrerInfo(); });
}

void InternalSdkManager::OnGoogleInstallReferrer(const std::any& payload) {
    // Gives null when the payload is empty or of another type, which HandleReferrer takes as no
    // referrer.
    HandleReferrer(std::any_cast<std::map<std::string, std::string>>(&payload));
}

void InternalSdkManager::HandleReferrer(const std::map<std::string, std::string>* referrer) {
    if (referrer) {
        auto take = [&](const char* key, std::string& field) {
            // A missing key leaves the field as it was.
            if (auto it = referrer->find(key); it != referrer->end()) field = it->second;
        };
        take("utm_campaign", utmCampaign);
        take("utm_source", utmSource);
        take("utm_content", utmContent);
        eng::Prefs& prefs = eng::Prefs::instance();
        // The first referrer is saved whole, not just the three fields, and never overwritten
        // here. When it was read from the preferences the key exists already, so nothing is
        // written.
        if (!prefs.hasKey(InternalPrefsDef::GOOGLE_INSTALL))
            prefs.setString(InternalPrefsDef::GOOGLE_INSTALL, nlohmann::json(*referrer).dump());
    }
    // An "fb4a" campaign is announced with its utm_content and not counted. Any other referrer,
    // even one without a campaign, counts once towards InitOtherSdk, and a null one does not.
    if (utmCampaign == "fb4a") ThirdEvent::inst().SendEvent(ThirdSdk::TET_THIRD_MARK_FB4A_USER, utmContent);
    else if (referrer) InitOtherSdk();
}

void InternalSdkManager::OnFirebaseInitComplete(const std::any&) {
    Step("analytics started");
    isFirebaseInit = true;
    CheckThirdInitComplete();
}

void InternalSdkManager::OnFirebaseInitFail(const std::any&) {
    Step("analytics failed");
    // True on failure too: the flag means that the result is in, not that analytics works.
    // Otherwise a failed start would hold back the completion event for good.
    isFirebaseInit = true;
    CheckThirdInitComplete();
}

void InternalSdkManager::OnFbDeepLinkEvent(const std::any& payload) {
    auto link = std::any_cast<std::string>(&payload);
    // Only a missing or empty link counts towards InitOtherSdk.
    if (!link || link->empty()) InitOtherSdk();
}

void InternalSdkManager::InitOtherSdk() {
    // With a limit of 2, the first call makes the count 1 and returns; the second makes it 2,
    // passes and starts the count again from 0.
    if (++initOtherCnt < NEED_INIT_OTHER_CNT) return;
    initOtherCnt = 0;
    post([] {});
}

void InternalSdkManager::CheckThirdInitComplete() {
    if (!isUmpInit || !isFirebaseInit || _completeSent) return;
    // Set when the event is queued, not when it is sent, so another result arriving in between
    // cannot queue it twice.
    _completeSent = true;
    post([this] {
        Step("services complete");
        ThirdEvent::inst().SendEvent(ThirdSdk::TET_THIRD_SDK_INIT_COMPLETE, true);
    });
}

void InternalSdkManager::OnActive() {
    FirebaseSDK::inst().OnActive();
    FacebookSDK::inst().OnActive();
}

void InternalSdkManager::Reset() {
    auto& bus = ThirdEvent::inst();
    // The bindings name the same object and methods as when they were added. The referrer listener
    // may never have been added, since GetGoogleInstallInfo skips it when a referrer is saved.
    bus.RemoveListener(ThirdSdk::TET_FIREBASE_INIT_COMPLETE, ThirdListener::bind(this, &InternalSdkManager::OnFirebaseInitComplete));
    bus.RemoveListener(ThirdSdk::TET_FIREBASE_INIT_FAILURE, ThirdListener::bind(this, &InternalSdkManager::OnFirebaseInitFail));
    bus.RemoveListener(ThirdSdk::TET_FB_DEEP_LINK_URL, ThirdListener::bind(this, &InternalSdkManager::OnFbDeepLinkEvent));
    bus.RemoveListener(ThirdSdk::TET_GOOGLE_INSTALL_REFERRER, ThirdListener::bind(this, &InternalSdkManager::OnGoogleInstallReferrer));
    // Unsubscribed before the id is cleared, as the id is all that identifies the hook; a zero id
    // then lets InitLogHook subscribe again.
    if (_logHookId) eng::Log::unsubscribe(_logHookId);
    _logHookId = 0;
    isUmpInit = isFirebaseInit = false;
    initOtherCnt = 0;
    utmCampaign.clear();
    utmSource.clear();
    utmContent.clear();
    rootObj = {};
    _startLog.clear();
    _completeSent = false;
}

}  // namespace ThirdInnerSdk
