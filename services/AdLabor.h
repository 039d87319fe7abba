#pragma once
// The game's advertising policy: keeps every placement loaded, shows rewarded videos and
// interstitials, keeps the shared ad clock and reports video availability. Main thread.
#include <cstdint>
#include <string>

#include "foundation/delegate_def.h"

class AdLabor {
public:
    // The callback gets true only when the reward was earned; false at once when no video is ready.
    static void ShowVideoAD(const std::string& scene, calleeBool2Void callback);
    static void ShowInsertAD(const std::string& scene, calleeBool2Void callback);
    static void OnAdSDKReady();
    static void OnTickerCheck();
    static void LoadAllInsertAndVideoAD();
    static void CheckShowBanner();
    static void OnVideoStateChange(bool available);
    static bool SecondsPassedSinceLastAD(double seconds);
    static void OnVideoClose();
    static void GameStartCheck(int mode);
    static void OnAppStartCheck() {}
    static void CheckBack2MainItst() {}

    static inline bool hasInit = false;
    static inline double _lastVideoClose = 0;

    // Tests.
    static void Reset();

private:
    static inline std::uint32_t _tickerId = 0;
};
