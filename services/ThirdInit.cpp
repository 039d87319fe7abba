/*
 * Starts the services from a component and passes their two milestones on to the game. Init
 * registers the listeners, gives ThirdSDK a runner that posts to CodePipeline and then starts
 * analytics; the two events later set their flags and fire the matching MsgType delegate, and the
 * second also starts the adverts.
 */
#include "services/ThirdInit.h"

#include "foundation/code_pipeline.h"
#include "foundation/msg_type.h"
#include "platform/core/game_object.h"
#include "services/AdAgent.h"
#include "services/AnalysticsUtil.h"
#include "services/ThirdSDK.h"

using ThirdSdk::ThirdListener;
using ThirdSdk::ThirdSDK;

void ThirdInit::onCreate() { _inst = this; }

void ThirdInit::onDestroy() {
    // The bus outlives this component, so both listeners are bound again to the same object and
    // methods and taken out.
    ThirdSDK::inst().RemoveListener(ThirdSdk::TET_UMP_INIT_COMPLETE, ThirdListener::bind(this, &ThirdInit::OnUmpInitComplete));
    ThirdSDK::inst().RemoveListener(ThirdSdk::TET_THIRD_SDK_INIT_COMPLETE,
                                    ThirdListener::bind(this, &ThirdInit::OnThirdSdkInitComplete));
    // A newer component may have taken the handle; it is cleared only if still this one's.
    if (_inst.get() == this) _inst = {};
}

void ThirdInit::Init() {
    if (_hasInit) return;
    ThirdSDK& sdk = ThirdSDK::inst();
    // Listeners go in before sdk.Init, so an event sent during start-up finds them.
    sdk.AddListener(ThirdSdk::TET_UMP_INIT_COMPLETE, ThirdListener::bind(this, &ThirdInit::OnUmpInitComplete));
    sdk.AddListener(ThirdSdk::TET_THIRD_SDK_INIT_COMPLETE, ThirdListener::bind(this, &ThirdInit::OnThirdSdkInitComplete));
    sdk.Init([](std::function<void()> action) { CodePipeline::Push4Invoke(calleeVoid(std::move(action))); }, &gameObject(),
             false);
    AnalysticsUtil::Init();
    _hasInit = true;
}

void ThirdInit::onAppPause(bool paused) {
    if (!paused && _hasInit) ThirdSDK::inst().OnActive();
}

void ThirdInit::OnUmpInitComplete(const std::any&) {
    _isUmpInit = true;
    if (MsgType::UMP_INIT) MsgType::UMP_INIT();
}

void ThirdInit::OnThirdSdkInitComplete(const std::any&) {
    _hasComplete = true;
    if (MsgType::LOBBY_THIRD_INIT_COMPLETE) MsgType::LOBBY_THIRD_INIT_COMPLETE();
    if (AdAgent* agent = AdAgent::inst()) {
        agent->InitAd();
        agent->AppStart();
    }
}
