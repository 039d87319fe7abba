#include "foundation/auto_fps.h"

#include "foundation/time_manager.h"
#include "platform/app/application.h"
#include "platform/core/world.h"

void AutoFPS::onCreate() {
    inst_ = eng::Handle<AutoFPS>(this);
    // The return timer has no owner so that a scene's governor can still lift the rate it lowered;
    // the callback holds a handle, never the component itself, so it cannot reach a destroyed one.
    eng::Handle<AutoFPS> self(this);
    const int maxFps = MaxFPS;
    _returnCallee = calleeVoid([self, maxFps] {
        if (AutoFPS* fps = self.get()) {
            fps->ReturnToHigh();
        } else if (!AutoFPS::inst()) {
            // The governor is gone: don't leave the game stuck at the low rate it set.
            eng::Application::setTargetFrameRate(maxFps);
        }
    });
}

void AutoFPS::onDestroy() {
    if (inst_.get() == this) inst_.reset();
}

float AutoFPS::FrameRateReading() const {
    const float step = world().time().unscaledDeltaTime;
    return step > 0 ? 1.0f / step : 0.0f;
}

void AutoFPS::onLateUpdate() {
    if (_beCmpt) return;
    const float fps = FrameRateReading();
    // A frame of no time tells nothing about the device.
    if (fps > 0 && fps < static_cast<float>(MaxFPS - 1)) ++_failCnt;
    if (_failCnt < CHECK_CNT) return;
    SwitchToCompat();
    if (_autoCmptCnt < MAX_AUTO_RETURNS) {
        ++_autoCmptCnt;
        TimeManager::Add(RETURN_DELAY, _returnCallee, false);
    }
}

void AutoFPS::SwitchToCompat() {
    TimeManager::Remove(_returnCallee, true);
    eng::Application::setTargetFrameRate(CMPT_FPS);
    _beCmpt = true;
    _failCnt = 0;
}

void AutoFPS::ReturnToHigh() {
    TimeManager::Remove(_returnCallee, true);
    _beCmpt = false;
    eng::Application::setTargetFrameRate(MaxFPS);
}

void AutoFPS::TryHighFPS() { ReturnToHigh(); }
