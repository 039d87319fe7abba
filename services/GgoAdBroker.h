#pragma once
// The bridge to the advertising SDK: starts it, and makes the units of the one channel served
// (rewarded videos, interstitials, banners). SDK events arrive on the main thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ads.h"
#include "services/ADUnitBase.h"

namespace Ad {

class GgoAdBroker {
public:
    // Starts the SDK once; its start is reported on the bus.
    static void InitMob(const AdCfg& cfg);
    static std::shared_ptr<ADUnitBase> GenUnit(const AdUnitRawData& record);

    static inline bool hasInitialize = false;
    // A developer's test device, a setting: empty by default, so no request is marked as a test.
    static inline std::string DEV_TEST_DEVICE;
    // Further test devices, a setting too.
    static inline std::vector<std::string> EXTRA_TEST_DEVICES;
    // Where the SDK raises its events: the main thread's queue (thread-safe); set before InitMob.
    static inline eng::ads::EventPoster sdkEventPoster;

    static void Reset();
};

class GgoRewardBasedVideoAd : public ADUnitBase {
public:
    void LoadAd() override;
    void Show() override;
    void Dispose() override;

private:
    void OnLoadDone(std::shared_ptr<eng::ads::RewardedAd> ad, const std::optional<eng::ads::AdError>& error);
    void NotifyAvailability(bool available);
    std::shared_ptr<eng::ads::RewardedAd> _ad;
    bool _hookDropped = false;
};

class GgoInterstitialAd : public ADUnitBase {
public:
    void LoadAd() override;
    void Show() override;
};

class GgoBannerView : public ADUnitBase {
public:
    void LoadAd() override;
    void Show() override;
    void RebuildRawUnit() override;
    void DisposeRawUnit() override;
    void Dispose() override;
    void CloseOnShow() {
        if (_curState != AD_UNIT_STATE::INIT) RebuildRawUnit();
    }
    void ShowBanner() {
        if (_view) _view->show();
    }
    void HideBanner() {
        if (_view) _view->hide();
    }
    bool hasView() const { return _view != nullptr; }

private:
    std::unique_ptr<eng::ads::BannerView> _view;
};

}  // namespace Ad
