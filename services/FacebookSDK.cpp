/*
 * Wraps the social SDK behind one _initialized flag and one _isFbUser flag. Init leads through the
 * SDK's answer to OnInitCallback on the main thread, and then to ActivateAppHandle, which starts
 * draining cached events, announces completion and looks up the deferred link. Events sent before
 * initialisation wait in _eventCache; later ones are logged only for a player marked as a social
 * network user. That mark comes from a non-empty link or from the TET_THIRD_MARK_FB4A_USER event.
 */
#include "services/FacebookSDK.h"

#include <map>

#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/social/social.h"
#include "services/InternalEventManager.h"
#include "services/InternalPrefsDef.h"
#include "services/ThirdEvent.h"

namespace ThirdInnerSdk {

using eng::social::Social;
using ThirdSdk::ThirdEvent;
using ThirdSdk::ThirdListener;
using ThirdSdk::ThirdThread;

FacebookSDK& FacebookSDK::inst() {
    static FacebookSDK* f = new FacebookSDK();
    return *f;
}

FacebookSDK::FacebookSDK() {
    ThirdEvent::inst().AddListener(ThirdSdk::TET_FIREBASE_LOGOUT, ThirdListener::bind(this, &FacebookSDK::OnLogout));
    ThirdEvent::inst().AddListener(ThirdSdk::TET_THIRD_MARK_FB4A_USER, ThirdListener::bind(this, &FacebookSDK::OnMarkFb4aUser));
}

void FacebookSDK::Init() {
    if (_initialized) {
        // A repeated Init skips the SDK start but still activates the app and checks the link
        // again.
        ActivateAppHandle(true);
        return;
    }
    Social::init([this] { ThirdThread::inst().MainThreadRun([this] { OnInitCallback(); }); });
}

void FacebookSDK::OnInitCallback() {
    // The SDK calls back on failure too, so the flag is set only after asking it. After a failure,
    // events keep collecting in the cache.
    if (!Social::isInitialized()) {
        eng::Log::warning("@FacebookSDK the social SDK failed to initialise");
        return;
    }
    _initialized = true;
    ActivateAppHandle(true);
}

void FacebookSDK::ActivateAppHandle(bool isInit) {
    Social::activateApp();
    ThirdThread::inst().MainThreadRun([this] { DrainCacheStep(); });
    ThirdEvent::inst().SendEvent(ThirdSdk::TET_FB_INIT_COMPLETE);
    // Only the start-up path looks for a link; a return to the foreground through OnActive passes
    // false.
    if (isInit) CheckFetchDeferredAppLinkData();
}

void FacebookSDK::OnActive() {
    if (_initialized) ActivateAppHandle(false);
}

void FacebookSDK::CheckFetchDeferredAppLinkData() {
    eng::Prefs& prefs = eng::Prefs::instance();
    // The test is for the key, not for its content, so a stored empty link also counts as answered
    // and no new fetch is made.
    if (prefs.hasKey(InternalPrefsDef::FB_LINK_CACHE)) {
        std::string link = prefs.getString(InternalPrefsDef::FB_LINK_CACHE);
        ThirdEvent::inst().SendEvent(ThirdSdk::TET_FB_DEEP_LINK_URL, link);
        CheckMarkFbUser(link);
        return;
    }
    Social::fetchDeferredAppLink([this](std::string link) {
        ThirdThread::inst().MainThreadRun([this, link] { DeepLinkCallback(link); });
    });
}

void FacebookSDK::DeepLinkCallback(const std::string& link) {
    // Stored even when empty, which keeps later runs from fetching again. The FIRST_GET event is
    // sent only on this path, so listeners can tell a fresh link from one read back.
    eng::Prefs::instance().setString(InternalPrefsDef::FB_LINK_CACHE, link);
    ThirdEvent::inst().SendEvent(ThirdSdk::TET_FB_DEEP_LINK_URL, link);
    ThirdEvent::inst().SendEvent(ThirdSdk::TET_FB_DEEP_LINK_URL_FIRST_GET, link);
    CheckMarkFbUser(link);
}

void FacebookSDK::DrainCacheStep() {
    // Sends one cached event per step and posts itself again while more remain, so a long backlog
    // is split over several main thread tasks. It relies on _initialized being true, because
    // otherwise the send would push the popped event back into the cache.
    if (_eventCache.Count() == 0) return;
    std::string name;
    ThirdSdk::AnalyticsParams params;
    bool hasParams = false;
    if (_eventCache.Pop(name, params, hasParams)) SendAnalyticsEventDirect(name, hasParams ? &params : nullptr);
    if (_eventCache.Count() > 0) ThirdThread::inst().MainThreadRun([this] { DrainCacheStep(); });
}

void FacebookSDK::SendAnalyticsEventDirect(const std::string& name, const ThirdSdk::AnalyticsParams* params) {
    if (!_initialized) {
        _eventCache.Push(name, params);
        return;
    }
    if (!_isFbUser) return;
    std::map<std::string, std::string> out;
    if (params) {
        for (const auto& [k, v] : *params) {
            // any_cast matches exact types, so only std::string, int and double carry their value
            // over. Anything else, a float included, keeps its key with empty text. Doubles get
            // six decimals: 1.5 becomes "1.500000".
            if (auto s = std::any_cast<std::string>(&v)) out[k] = *s;
            else if (auto i = std::any_cast<int>(&v)) out[k] = std::to_string(*i);
            else if (auto d = std::any_cast<double>(&v)) out[k] = std::to_string(*d);
            else out[k] = "";
        }
    }
    Social::logAppEvent(name, out);
}

void FacebookSDK::Share(const std::string& contentUrl, const std::string& title, const std::string& description,
                        const std::string& photoUrl) {
    if (!_initialized) return;
    Social::share(contentUrl, title, description, photoUrl, [](eng::social::ShareResult r) {
        // Counts as shared only with no error, no cancellation and a non-empty raw result;
        // otherwise no event is sent.
        if (r.error.empty() && !r.cancelled && !r.rawResult.empty()) ThirdEvent::inst().SendEvent(ThirdSdk::TET_FB_SHARE);
    });
}

void FacebookSDK::Invite(const std::string& message) {
    if (!_initialized) return;
    Social::invite(message, [](eng::social::ShareResult r) {
        if (r.error.empty() && !r.cancelled && !r.rawResult.empty()) ThirdEvent::inst().SendEvent(ThirdSdk::TET_FB_INVITE);
    });
}

// No player logs in on this platform; the stand-in SDK has no accounts.
void FacebookSDK::Login() {
    if (_initialized) eng::Log::info("User cancelled login");
}

std::string FacebookSDK::FormatDLinkUrl(const std::string& link) { return InternalEventManager::CutAfterScheme(link); }

void FacebookSDK::OnLogout(const std::any&) {
    if (_initialized && Social::isLoggedIn()) Social::logOut();
}

void FacebookSDK::OnMarkFb4aUser(const std::any& payload) {
    // Only the payload's type matters: any std::string marks the player, even an empty one, while
    // a const char* does not.
    if (std::any_cast<std::string>(&payload)) _isFbUser = true;
}

void FacebookSDK::Reset() {
    ThirdEvent::inst().AddListener(ThirdSdk::TET_FIREBASE_LOGOUT, ThirdListener::bind(this, &FacebookSDK::OnLogout));
    ThirdEvent::inst().AddListener(ThirdSdk::TET_THIRD_MARK_FB4A_USER, ThirdListener::bind(this, &FacebookSDK::OnMarkFb4aUser));
    _isIDFAPermision = false;
    _isFbUser = false;
    _initialized = false;
    _eventCache.Clear();
}

}  // namespace ThirdInnerSdk
