/*
 * Creates ad units from their records and turns the SDK's callbacks into calls on the base unit's
 * handlers, such as OnLoaded, OnError and OnPaid. The callbacks hold weak pointers, so a unit may
 * go away while a load is running; for this a unit has to be owned by a shared_ptr. A rewarded
 * video goes from LoadAd through OnLoadDone to Show and also reports its availability through the
 * ADUtil hook. A banner keeps a view that it replaces on each load, and an interstitial keeps no
 * ad at all.
 */
#include "services/GgoAdBroker.h"

#include "services/ADUtil.h"
#include "services/ThirdEvent.h"

namespace Ad {

using eng::ads::AdError;
using eng::ads::Ads;

void GgoAdBroker::InitMob(const AdCfg& cfg) {
    (void)cfg;  // the SDK takes its application id from the app package
    // The extra devices count only together with DEV_TEST_DEVICE, which goes first in the list.
    // The ids and the poster are handed over before initialize.
    if (!DEV_TEST_DEVICE.empty()) {
        std::vector<std::string> ids{DEV_TEST_DEVICE};
        ids.insert(ids.end(), EXTRA_TEST_DEVICES.begin(), EXTRA_TEST_DEVICES.end());
        Ads::setTestDeviceIds(std::move(ids));
    }
    Ads::setEventPoster(sdkEventPoster);
    Ads::initialize([] {
        // Set before the two events go out, so their listeners already find it true.
        hasInitialize = true;
        ThirdSdk::ThirdEvent::inst().SendEvent(ThirdSdk::TET_ADMOB_INIT_COMPLETE);
        ThirdSdk::ThirdEvent::inst().SendEvent(ThirdSdk::TET_AD_INIT_COMPLETE);
    });
}

std::shared_ptr<ADUnitBase> GgoAdBroker::GenUnit(const AdUnitRawData& record) {
    switch (record.adType) {
        case AD_TYPE::VIDEO: return std::make_shared<GgoRewardBasedVideoAd>();
        case AD_TYPE::INTERSTITIAL: return std::make_shared<GgoInterstitialAd>();
        case AD_TYPE::BANNER: return std::make_shared<GgoBannerView>();
        // Other ad types give a null unit, which the caller has to expect.
        default: return nullptr;
    }
}

void GgoAdBroker::Reset() {
    hasInitialize = false;
    DEV_TEST_DEVICE.clear();
    EXTRA_TEST_DEVICES.clear();
    sdkEventPoster = nullptr;
}

void GgoRewardBasedVideoAd::LoadAd() {
    ADUnitBase::LoadAd();
    // The old ad is released before the new load starts, so until a result arrives _ad is null and
    // Show takes its error branch.
    if (_ad) _ad->destroy();
    _ad.reset();
    std::weak_ptr<ADUnitBase> weak = weak_from_this();
    eng::ads::RewardedAd::load(_key, [weak](std::shared_ptr<eng::ads::RewardedAd> ad, std::optional<AdError> error) {
        auto self = std::static_pointer_cast<GgoRewardBasedVideoAd>(weak.lock());
        // An ad that arrives after the unit has gone or was disposed has no owner left, so it is
        // destroyed here.
        if (!self || self->_hookDropped) {
            if (ad) ad->destroy();
            return;
        }
        self->OnLoadDone(std::move(ad), error);
    });
}

void GgoRewardBasedVideoAd::OnLoadDone(std::shared_ptr<eng::ads::RewardedAd> ad, const std::optional<AdError>& error) {
    if (ad && !error) {
        _ad = std::move(ad);
        // The unit owns the ad and the ad owns these callbacks; a shared_ptr captured here would
        // close a cycle and keep both alive.
        std::weak_ptr<ADUnitBase> weak = weak_from_this();
        _ad->onPaid = [weak](int precision, std::int64_t micros) {
            if (auto self = weak.lock()) self->OnPaid(precision, micros);
        };
        _ad->onClosed = [weak] {
            auto self = std::static_pointer_cast<GgoRewardBasedVideoAd>(weak.lock());
            if (!self) return;
            self->OnClose();
            // Reported as false outright, because a rewarded ad can be shown only once and the
            // next one needs a new LoadAd.
            self->NotifyAvailability(false);
        };
        _ad->onFailedToShow = [weak](const AdError& e) {
            auto self = std::static_pointer_cast<GgoRewardBasedVideoAd>(weak.lock());
            if (!self) return;
            self->OnError(e.message);
            self->NotifyAvailability(false);
        };
        OnLoaded();
    } else if (error) {
        OnError(error->message);
    } else {
        // Neither an ad nor an error: the load is over all the same, so it counts as a failure.
        OnError("load finished without an ad");
    }
    NotifyAvailability(IsUnitAvaiable());
}

void GgoRewardBasedVideoAd::Show() {
    if (_ad && _ad->canShow()) {
        ADUnitBase::Show();
        std::weak_ptr<ADUnitBase> weak = weak_from_this();
        _ad->show([weak] {
            if (auto self = weak.lock()) self->OnVideoReward();
        });
        // Counted right after the show call, without waiting for an SDK callback; the reward comes
        // separately through the callback above.
        OnImpression();
        ThirdSdk::ThirdEvent::inst().SendEvent(ThirdSdk::TET_ADMOB_AD_SHOW, static_cast<int>(AD_TYPE::VIDEO));
    } else {
        OnError("check show error");
    }
    NotifyAvailability(IsUnitAvaiable());
}

void GgoRewardBasedVideoAd::NotifyAvailability(bool available) {
    if (!_hookDropped && ADUtil::calleeVideoStateChange) ADUtil::calleeVideoStateChange(available);
}

void GgoRewardBasedVideoAd::Dispose() {
    // Set first, so that a callback raised while the ad is destroyed no longer reaches the
    // availability hook, and a load still running has its ad destroyed on arrival.
    _hookDropped = true;
    if (_ad) _ad->destroy();
    _ad.reset();
    ADUnitBase::Dispose();
}

void GgoInterstitialAd::LoadAd() {
    ADUnitBase::LoadAd();
    std::weak_ptr<ADUnitBase> weak = weak_from_this();
    eng::ads::InterstitialAd::load(_key, [weak](std::shared_ptr<eng::ads::InterstitialAd> ad, std::optional<AdError> error) {
        auto self = weak.lock();
        if (!self) return;
        if (ad && !error) self->OnLoaded();  // never filled by this SDK
        else self->OnError(error ? error->message : "load finished without an ad");
    });
}

void GgoInterstitialAd::Show() { OnError("check show error"); }

void GgoBannerView::LoadAd() {
    // DisposeRawUnit sets this state. While it lasts, a load only posts its feedback and makes no
    // view; RebuildRawUnit puts the state back to INIT and so lets loads through again.
    if (_curState == AD_UNIT_STATE::CLOSED) {
        PostLoadFeedback();
        return;
    }
    if (_view) _view->destroy();
    _view = std::make_unique<eng::ads::BannerView>(_key);
    ADUnitBase::LoadAd();
    std::weak_ptr<ADUnitBase> weak = weak_from_this();
    // The handlers are set before load() is called, so no result can come in without one. A loaded
    // banner counts as an impression at once, whereas a rewarded video counts one in Show.
    _view->onLoaded = [weak] {
        if (auto self = weak.lock()) {
            self->OnLoaded();
            self->OnImpression();
        }
    };
    _view->onLoadFailed = [weak](const AdError& e) {
        if (auto self = weak.lock()) self->OnError(e.message);
    };
    _view->onPaid = [weak](int p, std::int64_t v) {
        if (auto self = weak.lock()) self->OnPaid(p, v);
    };
    _view->load();
}

void GgoBannerView::Show() {
    ADUnitBase::Show();
    if (_view) _view->show();
}

void GgoBannerView::RebuildRawUnit() {
    // Both states are written directly, not through SetState, so the unit looks as if it had never
    // been loaded.
    _curState = _preState = AD_UNIT_STATE::INIT;
    if (_view) {
        _view->hide();
        _view->destroy();
    }
    _view.reset();
}

void GgoBannerView::DisposeRawUnit() {
    SetState(AD_UNIT_STATE::CLOSED);
    if (_view) {
        _view->hide();
        _view->destroy();
    }
    _view.reset();
}

void GgoBannerView::Dispose() {
    if (_view) _view->destroy();
    _view.reset();
    ADUnitBase::Dispose();
}

}  // namespace Ad
