/*
 * Turns a request for a scene into an ADTrader show or an immediate false, and asks for a fresh
 * load when no ad was ready or one has ended. Rewarded videos and interstitials share one
 * timestamp, _lastVideoClose, stamped at show and again at close, but only interstitials wait on
 * it. OnAdSDKReady sets hasInit and starts the ticker; from then on OnTickerCheck repeats the
 * banner check and the loads, and before that it does nothing.
 */
#include "services/AdLabor.h"

#include "foundation/code_pipeline.h"
#include "foundation/msg_type.h"
#include "foundation/real_time.h"
#include "foundation/time_manager.h"
#include "platform/log/log.h"
#include "services/ADTrader.h"
#include "services/AdAgent.h"
#include "services/AdSceneName.h"
#include "services/ServicesLaterSteps.h"
#include "state/ABConfig.h"
#include "state/MartModel.h"

using Ad::ADTrader;

namespace {
double now() { return RealTime::SinceStartup(); }
}  // namespace

void AdLabor::ShowVideoAD(const std::string& scene, calleeBool2Void callback) {
    ADTrader& trader = ADTrader::inst();
    if (!trader.IsAvaiable(scene)) {
        if (callback) callback(false);
        trader.Load(scene);
        return;
    }
    _lastVideoClose = now();
    // Scene and callback are captured by copy because the ad can end after this method has
    // returned. The callback runs before the timestamp moves, and the reload comes last.
    trader.Show(scene, std::function<void(bool)>([scene, callback](bool rewarded) {
        if (callback) callback(rewarded);
        OnVideoClose();
        ADTrader::inst().Load(scene);
    }));
}

void AdLabor::ShowInsertAD(const std::string& scene, calleeBool2Void callback) {
    ADTrader& trader = ADTrader::inst();
    if (!trader.IsAvaiable(scene, true)) {
        if (callback) callback(false);
        trader.Load(scene);
        return;
    }
    // An ad is ready at this point, so a refusal asks for no load. With an interval of 60 and the
    // last stamp at 100, requests before 160 get false, even if a rewarded video set that stamp.
    if (!SecondsPassedSinceLastAD(MartModel::inst().INSERT_AD_INTV)) {
        if (callback) callback(false);
        return;
    }
    _lastVideoClose = now();
    trader.Show(scene, std::function<void(bool)>([scene, callback](bool shown) {
        if (callback) callback(shown);
        OnVideoClose();
        ADTrader::inst().Load(scene);
    }));
}

void AdLabor::OnAdSDKReady() {
    eng::Log::info("OnAdSDKReady");
    hasInit = true;
    CheckShowBanner();
    LoadAllInsertAndVideoAD();
    // A non-zero id means the ticker is already registered, so a second ready signal does not add
    // another.
    if (!_tickerId) _tickerId = TimeManager::Add(1.0f, calleeVoid(&AdLabor::OnTickerCheck), true);
    // Starts the interval now, so the first interstitial has to wait it out too.
    _lastVideoClose = now();
}

void AdLabor::OnTickerCheck() {
    if (!hasInit) return;
    CheckShowBanner();
    LoadAllInsertAndVideoAD();
}

void AdLabor::LoadAllInsertAndVideoAD() {
    ADTrader& t = ADTrader::inst();
    for (const char* scene : {AdSceneName::SCN_INSERT_RUN_END, AdSceneName::SCN_INSERT_IDLE_END,
                              AdSceneName::SCN_INSERT_IDLECD, AdSceneName::SCN_VIDEO_SETTLE,
                              AdSceneName::SCN_VIDEO_IDLECASHBOX, AdSceneName::SCN_VIDEO_GRADE,
                              AdSceneName::SCN_VIDEO_UNLOCK_CHARACTER, AdSceneName::SCN_VIDEO_CONVERT_TOMATO,
                              AdSceneName::SCN_VIDEO_CONVERT_EGG})
        t.Load(scene);
}

void AdLabor::CheckShowBanner() {
    if (!hasInit || !ABConfig::USE_BANNER || !ServicesLaterSteps::BannerPlaceHolderExists()) return;
    CodePipeline::Push4Invoke(calleeVoid(&ServicesLaterSteps::BannerPlaceHolderShowBanner));
}

void AdLabor::OnVideoStateChange(bool available) {
    if (MsgType::AD_VIDEO_STATE_CHANGE) MsgType::AD_VIDEO_STATE_CHANGE(available);
}

bool AdLabor::SecondsPassedSinceLastAD(double seconds) { return now() - _lastVideoClose >= seconds; }

void AdLabor::OnVideoClose() { _lastVideoClose = now(); }

void AdLabor::GameStartCheck(int mode) {
    if (AdAgent* a = AdAgent::inst()) a->lastJoinGame = mode;
}

void AdLabor::Reset() {
    hasInit = false;
    _lastVideoClose = 0;
    if (_tickerId) TimeManager::Remove(_tickerId);
    _tickerId = 0;
}
