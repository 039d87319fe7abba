/*
 * Starts the advertising layer, feeds it time and keeps one agent alive across scenes. InitAd
 * installs the hooks, routes SDK events to the world's dispatcher and then deploys the
 * configuration; AppStart separately subscribes to the SDK's ready event. Once InitAd has run,
 * each frame passes the real time to ADUtil::OnUpdate, which runs the request queue. AdCamera
 * keeps track of the camera that the layer fetches through its hook.
 */
#include "services/AdAgent.h"

#include <random>

#include "foundation/code_pipeline.h"
#include "foundation/main_thread_dispatcher.h"
#include "foundation/qel_main_thread_dispatcher.h"
#include "foundation/real_time.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "services/ADTrader.h"
#include "services/ADUtil.h"
#include "services/AdLabor.h"
#include "services/GgoAdBroker.h"
#include "services/ThirdSDK.h"
#include "state/RmtCfgDef.h"

using Ad::ADUtil;
using ThirdSdk::ThirdListener;

void AdAgent::onCreate() {
    // The first agent wins. A later copy returns before touching _inst or the persistence of its
    // object.
    if (_inst && _inst.get() != this) {
        world().destroy(&gameObject());
        return;
    }
    _inst = this;
    world().dontDestroyOnLoad(&gameObject());
}

void AdAgent::onDestroy() {
    // This also runs for a duplicate or an agent that never reached AppStart, where no listener
    // was added.
    ThirdSdk::ThirdSDK::inst().RemoveListener(ThirdSdk::TET_ADMOB_INIT_COMPLETE,
                                              ThirdListener::bind(this, &AdAgent::OnAdMobInitComplete));
    // A duplicate being destroyed must not clear the handle of the agent in use.
    if (_inst.get() == this) _inst = {};
}

void AdAgent::InitAd() {
    if (_hasInit) return;
    ADUtil::Init(
        [](std::function<void()> action) {
            // Looked up on each call, so work goes to the dispatcher whenever one exists at that
            // moment, and to the pipeline otherwise.
            if (QelMainThreadDispatcher* d = QelMainThreadDispatcher::inst()) d->Enqueue(calleeVoid(std::move(action)));
            else CodePipeline::Push4Invoke(calleeVoid(std::move(action)));
        },
        &AdCamera::FetchMainCamera,
        [](std::function<void()> action) { CodePipeline::Push4Invoke(calleeVoid(std::move(action))); });
    ADUtil::calleeShowOnce4DailySave = &AdAgent::ShowOnce4DailySave;
    ADUtil::calleeDailyShowCnt = &AdAgent::DailyShowCnt;
    ADUtil::calleeVideoStateChange = &AdLabor::OnVideoStateChange;
    ADUtil::calleeNativeInterstitialTrap = &AdAgent::NeedTrapNativeInterstitial;
    ADUtil::calleeNativeInterstitialCatchOnce = &AdAgent::OnNativeInterstitialCatchOnce;
    ADUtil::calleeLastGameName = &AdAgent::FetchLastGameName;
    // The SDK raises its events from its own thread: hand them to the world's dispatcher, which
    // outlives this component and accepts posts from any thread.
    std::shared_ptr<MainThreadDispatcher> dispatcher = MainThreadDispatcher::forWorld(world());
    // The lambda owns a share of the dispatcher and captures nothing of this component.
    Ad::GgoAdBroker::sdkEventPoster = [dispatcher](std::function<void()> event) { dispatcher->post(std::move(event)); };
    if (!Ad::ADTrader::inst().hasInit) Ad::ADTrader::inst().InitAd();
    _hasInit = true;
    _initAdmobSec = RealTime::SinceStartup();
    // Comes after the hooks, the event poster and the trader's own start, since deploying may
    // already use them.
    DeployAd();
    AdLabor::hasInit = true;
}

void AdAgent::DeployAd() { Ad::ADTrader::inst().Deploy(RmtCfgDef::ReadAdDefaultCfg()); }

void AdAgent::AppStart() {
    if (_isStart) return;
    _isStart = true;
    ADUtil::Clear4Purchase();
    ThirdSdk::ThirdSDK::inst().AddListener(ThirdSdk::TET_ADMOB_INIT_COMPLETE,
                                           ThirdListener::bind(this, &AdAgent::OnAdMobInitComplete));
}

void AdAgent::OnAdMobInitComplete(const std::any&) { AdLabor::OnAdSDKReady(); }

void AdAgent::onUpdate() {
    // Before InitAd there are no tickers to run, and the layer's clock stays at its initial 0.
    if (_hasInit) ADUtil::OnUpdate(RealTime::SinceStartup());
}

void AdAgent::CloseAllBanner() { ADUtil::CloseAllBanner(); }

bool AdAgent::NeedTrapNativeInterstitial() {
    // Seeded once and kept for later calls. The draw lies in 0 to 1 with 1 excluded, so about one
    // call in ten returns true.
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng) < 0.1;
}

int AdAgent::FetchLastGameName() {
    AdAgent* a = inst();
    // Can be asked when no agent exists, in which case the game is 0.
    return a ? a->lastJoinGame : 0;
}

void AdCamera::onCreate() {
    // An object without a camera leaves the current one in place.
    if (eng::Camera* cam = gameObject().getComponent<eng::Camera>()) _mainCamera = cam;
}

void AdCamera::onDestroy() {
    // Clears the handle only if it still points to this object's camera, so a camera registered
    // later by another scene is kept.
    if (_mainCamera.get() == gameObject().getComponent<eng::Camera>()) _mainCamera = {};
}
