#pragma once
// Boot component: loads every model in order, pumps haptic pulses and keeps the play-time counter.
#include "platform/core/component.h"

class GameManager : public eng::Component {
public:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;
    void onAppQuit() override;
    void onAppPause(bool paused) override;
    void onAppFocus(bool focused) override;

    // Plays at most one pending pulse, 0.05 s of real time after the last one.
    static void PumpHaptics(double realNow);
    // The model loads of the start, in their order (also used by tests).
    static void LoadModels();
};
