#pragma once
// Frame-rate governor: after CHECK_CNT frames that fall short of MaxFPS it drops the target rate to
// CMPT_FPS, and tries the high rate again 60 s later (at most ten times a run; after that the rate
// stays low).
#include "foundation/delegate_def.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

class AutoFPS : public eng::Component {
public:
    static constexpr int CMPT_FPS = 45;
    static constexpr int CHECK_CNT = 50;
    static constexpr int MAX_AUTO_RETURNS = 10;
    static constexpr float RETURN_DELAY = 60.0f;

    // The most recently created governor, or none.
    static AutoFPS* inst() { return inst_.get(); }

    int MaxFPS = 60;
    int _failCnt = 0;
    bool _beCmpt = false;
    int _autoCmptCnt = 0;

    // Leaves compatibility mode and targets MaxFPS again.
    void TryHighFPS();
    // The frame rate this frame ran at (from its real time step); 0 for a frame of no time.
    float FrameRateReading() const;

    void onCreate() override;
    void onLateUpdate() override;
    void onDestroy() override;

private:
    void SwitchToCompat();
    void ReturnToHigh();

    // The return step's callback; its timers have no owner, so it is found again by this value.
    calleeVoid _returnCallee;
    static inline eng::Handle<AutoFPS> inst_;
};
