/*
 * Connects the advertising layer to the game through replaceable hooks and drives it from one
 * clock. Init installs the hooks and adds the request queue to the tickers, and OnUpdate then
 * moves the clock and runs those tickers. Units and groups reach analytics, the main thread and
 * the daily counters through the helpers here, which fall back to a default when a hook is empty.
 * FormatAdCfg prepares a parsed configuration before units are built from it, and AdMonitor keeps
 * counts and times of shows.
 */
#include "services/ADUtil.h"

#include "services/ADCenter.h"
#include "services/ADGroup.h"
#include "services/ADSceneBase.h"
#include "services/ADUnitBase.h"
#include "services/GgoAdBroker.h"
#include "services/InternalEventManager.h"
#include "services/ThirdSDK.h"

namespace Ad {

void ADUtil::Init(calleeMainThread runner, calleeFetchMainCamera fetchCamera, calleePipelineInovke pipeline) {
    mainThread = std::move(runner);
    calleeFetchMainCameraHook = std::move(fetchCamera);
    calleePipleInvoke = std::move(pipeline);
    // The collector takes two more counts than Collect does; Collect passes 0 for both.
    calleeADDataCollect = [](const std::string& e, const std::string& source, const std::string& unit,
                             const std::string& reason, double loadSec, std::int64_t game, std::int64_t fcnt,
                             std::int64_t ftotal, const std::string& scene, const std::string& group, int adType,
                             int paidType, double paidValue) {
        ThirdInnerSdk::InternalEventManager::inst().CollectAdData(e, source, unit, reason, loadSec, game, fcnt, ftotal,
                                                                  scene, group, adType, paidType, paidValue);
    };
    // Appended rather than assigned, so a second Init without Reset would tick the queue twice a
    // frame. AdAgent::InitAd guards against that with _hasInit.
    calleeMainTicker.push_back([] { AdReqCenter::inst().OnTicker(); });
}

void ADUtil::OnUpdate(double secondsSinceStart) {
    // The clock moves first, so the tickers judge cooldowns and overtime by this frame's time.
    realtimeSinceStartup = secondsSinceStart;
    // A ticker may add or clear tickers while running; the loop works on a copy, so such a change
    // takes effect in the next update.
    auto tickers = calleeMainTicker;
    for (auto& t : tickers)
        if (t) t();
}

void ADUtil::RunOnMainThread(std::function<void()> action) {
    if (mainThread) mainThread(std::move(action));
    else action();
}

void ADUtil::Collect(const std::string& eventName, const std::string& source, const std::string& unit,
                     const std::string& reason, double loadSec, std::int64_t game, const std::string& scene,
                     const std::string& group, int adType, int paidType, double paidValue) {
    if (calleeADDataCollect)
        calleeADDataCollect(eventName, source, unit, reason, loadSec, game, 0, 0, scene, group, adType, paidType, paidValue);
}

// The flag is set before anything is removed, so LimitByPurchase already holds back placements
// during the clean-up. Only banner and native banner units lose their raw SDK unit here.
void ADUtil::Clear4Purchase() {
    isBuyNoAd = true;
    for (auto& [code, unit] : ADUnitBase::_dictUnit)
        if (unit->_type == AD_TYPE::BANNER || unit->_type == AD_TYPE::NATIVE_BANNER) unit->DisposeRawUnit();
    ADCenter::RemoveUnit4Purchase();
}

// A null scene is not limited. After a purchase, video placements and those that ignore the
// purchase stay open.
bool ADUtil::LimitByPurchase(const ADSceneBase* scene) {
    if (!scene) return false;
    return isBuyNoAd && !scene->ignorePurchase() && !scene->isVideoScene();
}

void ADUtil::CloseAllBanner() { ADCenter::RemoveAllBanner(); }

int ADUtil::FetchDailyShowCntInScene(const std::string& scene, const std::string& group) {
    // Reader and writer must build the same key: scene "home" with group "g1" gives "home_g1".
    // Without a hook the count is 0.
    return calleeDailyShowCnt ? calleeDailyShowCnt(scene + "_" + group) : 0;
}

void ADUtil::ShowOnceInScene4DailySave(const std::string& scene, const std::string& group) {
    if (calleeShowOnce4DailySave) calleeShowOnce4DailySave(scene + "_" + group);
}

// Merges two results by rank, add before cd before exist: "exist" with "cd" gives "cd". Any other
// text counts as "exist".
std::string ADUtil::GetSceneCheckResult(const std::string& a, const std::string& b) {
    if (a == "add" || b == "add") return "add";
    if (a == "cd" || b == "cd") return "cd";
    return "exist";
}

bool ADUtil::IsUnitLoadOvertime(double start) {
    // A start of zero or below never counts as overtime, which covers the -1 that units use for no
    // load. With a limit of 60 and a start at 10 s, this turns true just after 70 s.
    return start > 0 && realtimeSinceStartup - start > _unitLoadOvertimeSec;
}

std::shared_ptr<ADUnitBase> ADUtil::GenUnit(const AdUnitRawData& record) {
    // Just one channel is built. ChannelFromPlatform maps unknown platform names to it, so those
    // records get a unit too, while records of the named other channels yield null.
    if (record.adChannel != AD_CHANNEL::GOOGLE) return nullptr;
    return GgoAdBroker::GenUnit(record);
}

void ADUtil::DevAdmobTestDevice(const std::string& id) { GgoAdBroker::DEV_TEST_DEVICE = id; }

void ADUtil::CountryDiffCvt(AdCfg& cfg) {
    std::string country = ThirdSdk::ThirdSDK::inst().GetCurFixedCountryCode();
    for (AdSceneInfo& s : cfg.scenes) {
        // Each override's code holds a country code, compared exactly, upper and lower case
        // included. The first match wins.
        for (const AdSceneInfo& c : s.countries) {
            if (c.code == country) {
                // The override lives inside s.countries, which CvtDiff empties. It is copied out
                // first, and the loop has to stop right after, because the list it walks is gone.
                AdSceneInfo diff = c;
                s.CvtDiff(diff);
                break;
            }
        }
    }
}

void ADUtil::FormatAdCfg(AdCfg& cfg) {
    CountryDiffCvt(cfg);
    // Zero or a negative value, including a field left out of the configuration, selects the
    // default.
    _unitLoadOvertimeSec = cfg.unitStandLoadSec > 0 ? cfg.unitStandLoadSec : DEFAULT_LOAD_OVERTIME_SEC;
    // Units take their channel and type from these records, so this has to run before BuildUnits.
    for (AdUnitRawData& u : cfg.units) u.FormatInfo();
}

void ADUtil::Reset() {
    ADCenter::Clear();
    AdReqCenter::inst().Reset();
    AdMonitor::Reset();
    isBuyNoAd = false;
    realtimeSinceStartup = 0;
    _unitLoadOvertimeSec = DEFAULT_LOAD_OVERTIME_SEC;
    calleeADDataCollect = nullptr;
    mainThread = nullptr;
    // This drops the queue's ticker as well, so Init has to run again before OnUpdate drives any
    // loads.
    calleeMainTicker.clear();
    calleeVideoStateChange = nullptr;
    calleeLastGameName = nullptr;
    calleeFetchMainCameraHook = nullptr;
    calleePipleInvoke = nullptr;
    calleeDailyShowCnt = nullptr;
    calleeShowOnce4DailySave = nullptr;
    calleeNativeInterstitialTrap = nullptr;
    calleeNativeInterstitialCatchOnce = nullptr;
}

void AdMonitor::OnShow(AD_TYPE type) {
    double now = ADUtil::realtimeSinceStartup;
    if (type == AD_TYPE::VIDEO) {
        ++videoShowing;
        ++videoShown;
        lastVideoOpen = now;
    } else if (type == AD_TYPE::INTERSTITIAL) {
        ++interstitialShowing;
        ++interstitialShown;
        lastInterstitialOpen = now;
    } else if (type == AD_TYPE::NATIVE || type == AD_TYPE::NATIVE_INTERSTITIAL || type == AD_TYPE::NATIVE_BANNER) {
        // Native formats are only counted. They have no showing count or times, and plain banners
        // are not recorded at all.
        ++nativeShown;
    }
}

void AdMonitor::OnClose(AD_TYPE type, bool rewarded) {
    double now = ADUtil::realtimeSinceStartup;
    if (type == AD_TYPE::VIDEO) {
        // Stops at zero, so a close that arrives after Reset cannot make the count negative.
        if (videoShowing > 0) --videoShowing;
        if (rewarded) ++videoRewarded;
        lastVideoClose = now;
    } else if (type == AD_TYPE::INTERSTITIAL) {
        if (interstitialShowing > 0) --interstitialShowing;
        lastInterstitialClose = now;
    }
}

void AdMonitor::Reset() {
    _dictGlobalGroupLastShowSec.clear();
    interstitialShowing = videoShowing = interstitialShown = videoShown = nativeShown = videoRewarded = 0;
    lastVideoOpen = lastVideoClose = lastInterstitialOpen = lastInterstitialClose = 0;
}

}  // namespace Ad
