/*
 * Gives the advertising code one shared place for state that would otherwise have to be passed
 * through every unit and group. Everything is static, so it exists before Init and lasts until
 * Reset. Init fills the main hooks, the game assigns the others directly, and OnUpdate has to be
 * called each frame for time to pass. An empty hook is allowed where the helpers test for it, as
 * Collect and RunOnMainThread do.
 */
#pragma once
// The advertising layer's static state: its clock, the hooks into the game, the no-ads state, and
// the deploy-time conversions of the configuration. Main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/AdCfg.h"

namespace Ad {

// Declared only, because the header needs no more than pointers to these types.
class ADUnitBase;
class ADSceneBase;

using calleeMainThread = std::function<void(std::function<void()>)>;
using calleePipelineInovke = std::function<void(std::function<void()>)>;
using calleeFetchMainCamera = std::function<void*()>;
using calleeCollectAD = std::function<void(const std::string& eventName, const std::string& source,
                                           const std::string& unit, const std::string& reason, double loadSec,
                                           std::int64_t game, std::int64_t fcnt, std::int64_t ftotal,
                                           const std::string& scene, const std::string& group, int adType,
                                           int paidType, double paidValue)>;

// Holds no instance data and takes no lock, so callers on other threads have to hand their work
// over first.
class ADUtil {
public:
    // In seconds; used until a configuration with a positive unitStandLoadSec is formatted.
    static constexpr double DEFAULT_LOAD_OVERTIME_SEC = 60.0;
    static constexpr double FACEBOOK_ERROR_REQ_CD = 30.0;

    static void Init(calleeMainThread mainThread, calleeFetchMainCamera fetchCamera, calleePipelineInovke pipeline);
    static void OnUpdate(double secondsSinceStart);
    static void Clear4Purchase();
    static bool LimitByPurchase(const ADSceneBase* scene);
    static void CloseAllBanner();
    static int FetchDailyShowCntInScene(const std::string& scene, const std::string& group);
    static void ShowOnceInScene4DailySave(const std::string& scene, const std::string& group);
    // Both arguments and the result are one of "add", "cd" and "exist"; the order of the arguments
    // does not matter.
    static std::string GetSceneCheckResult(const std::string& a, const std::string& b);
    static bool IsUnitLoadOvertime(double start);
    static std::shared_ptr<ADUnitBase> GenUnit(const AdUnitRawData& record);
    static void DevAdmobTestDevice(const std::string& id);
    // Changes the configuration in place: country overrides are applied and their lists dropped,
    // so the original values cannot be recovered from it.
    static void FormatAdCfg(AdCfg& cfg);
    static void CountryDiffCvt(AdCfg& cfg);
    // Runs `action` in the next frame on the main thread; at once when no runner is set (tests).
    static void RunOnMainThread(std::function<void()> action);
    // Units pass -1 for a number and an empty text for a name that does not apply to the event.
    static void Collect(const std::string& eventName, const std::string& source, const std::string& unit,
                        const std::string& reason, double loadSec, std::int64_t game, const std::string& scene,
                        const std::string& group, int adType, int paidType, double paidValue);

    static inline bool isBuyNoAd = false;
    // Seconds as given to the last OnUpdate. It stands still between updates, so events within one
    // frame share the same time.
    static inline double realtimeSinceStartup = 0;
    // Measured from the moment LoadAd runs, so time spent waiting in the queue does not count.
    static inline double _unitLoadOvertimeSec = DEFAULT_LOAD_OVERTIME_SEC;

    // While this is empty, Collect drops events without storing them.
    static inline calleeCollectAD calleeADDataCollect;
    static inline calleeMainThread mainThread;
    // Run in order of insertion on each OnUpdate; empty entries are skipped.
    static inline std::vector<std::function<void()>> calleeMainTicker;
    static inline std::function<void(bool)> calleeVideoStateChange;
    // When unset, an impression is reported with game 0.
    static inline std::function<int()> calleeLastGameName;
    static inline calleeFetchMainCamera calleeFetchMainCameraHook;
    static inline calleePipelineInovke calleePipleInvoke;
    // Both daily hooks take the joined scene and group key, not a bare scene name.
    static inline std::function<int(const std::string&)> calleeDailyShowCnt;
    static inline std::function<void(const std::string&)> calleeShowOnce4DailySave;
    static inline std::function<bool()> calleeNativeInterstitialTrap;
    static inline std::function<void()> calleeNativeInterstitialCatchOnce;

    // Tests: back to before Init, every registry emptied.
    static void Reset();
};

// Show cooldowns shared by groups, and show counters.
class AdMonitor {
public:
    static inline std::map<int, double> _dictGlobalGroupLastShowSec;
    // The showing counts rise on show and fall on close, while the shown and rewarded counts only
    // grow until Reset.
    static inline int interstitialShowing = 0, videoShowing = 0, interstitialShown = 0, videoShown = 0,
                      nativeShown = 0, videoRewarded = 0;
    // In seconds on the ADUtil clock; 0 also stands for an event that has not happened yet.
    static inline double lastVideoOpen = 0, lastVideoClose = 0, lastInterstitialOpen = 0, lastInterstitialClose = 0;
    static void OnShow(AD_TYPE type);
    static void OnClose(AD_TYPE type, bool rewarded);
    static void Reset();
};

}  // namespace Ad
