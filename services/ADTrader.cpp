/*
 * Gives the game one entry point to placements by code. Deploy has to succeed before any code can
 * be found; after that each call looks up the placement, applies the purchase limit where it is
 * checked, and passes the work on. Callbacks are stored on the placement just before its Show.
 */
#include "services/ADTrader.h"

#include "platform/log/log.h"
#include "services/ADCenter.h"
#include "services/ADSceneBase.h"
#include "services/ADUnitBase.h"
#include "services/ADUtil.h"
#include "services/GgoAdBroker.h"

namespace Ad {

ADTrader& ADTrader::inst() {
    static ADTrader* t = new ADTrader();
    return *t;
}

bool ADTrader::Deploy(const std::string& text) {
    // The text is kept even when parsing fails, while _cfgAd is replaced only on success.
    _strCacheTest = text;
    AdCfg cfg;
    std::string error;
    if (!ParseAdCfg(text, cfg, error)) {
        eng::Log::error("@ADTrader bad advertising configuration (" + error + "); no placements");
        return false;
    }
    ADUtil::FormatAdCfg(cfg);
    GgoAdBroker::InitMob(cfg);
    ADCenter::DeployAd(cfg);
    // Moved last, because the calls above still read cfg.
    _cfgAd = std::move(cfg);
    return true;
}

// This overload ignores the purchase limit; the one with checkBuyNoAd can apply it.
bool ADTrader::IsAvaiable(const std::string& scene) const {
    auto s = ADSceneBase::FetchScene(scene);
    return s && s->isAvaiable();
}

bool ADTrader::IsAvaiable(const std::string& scene, bool checkBuyNoAd) const {
    auto s = ADSceneBase::FetchScene(scene);
    if (!s) return false;
    if (checkBuyNoAd && ADUtil::LimitByPurchase(s.get())) return false;
    return s->isAvaiable();
}

void ADTrader::Load(const std::string& scene) {
    auto s = ADSceneBase::FetchScene(scene);
    if (s && !ADUtil::LimitByPurchase(s.get())) s->Load();
}

// The explicit std::function<void()> selects the plain-close overload; a bare nullptr would fit
// both.
void ADTrader::Show(const std::string& scene) { Show(scene, std::function<void()>()); }

void ADTrader::Show(const std::string& scene, std::function<void()> onClose) {
    auto s = ADSceneBase::FetchScene(scene);
    // Here onClose is not called when the placement is absent or limited, so callers must not wait
    // on it. The video overload does answer, with false.
    if (!s || ADUtil::LimitByPurchase(s.get())) return;
    s->calleeClose = std::move(onClose);
    s->Show();
}

void ADTrader::Show(const std::string& scene, std::function<void(bool)> onVideoClose) {
    auto s = ADSceneBase::FetchScene(scene);
    if (!s || ADUtil::LimitByPurchase(s.get())) {
        if (onVideoClose) onVideoClose(false);
        return;
    }
    s->calleeVideoClose = std::move(onVideoClose);
    s->Show();
}

void ADTrader::ShowBanner(const std::string& scene) {
    (void)scene;
    if (ADUtil::isBuyNoAd) return;
    // The scene code plays no part: every banner view that reports isShowing is affected.
    for (auto& [code, unit] : ADUnitBase::_dictUnit)
        if (auto* b = dynamic_cast<GgoBannerView*>(unit.get()); b && b->isShowing()) b->ShowBanner();
}

void ADTrader::HideBanner(const std::string& scene) {
    (void)scene;
    for (auto& [code, unit] : ADUnitBase::_dictUnit)
        if (auto* b = dynamic_cast<GgoBannerView*>(unit.get()); b && b->isShowing()) b->HideBanner();
}

void ADTrader::ShowNative(const std::string& scene, const std::function<void(void*)>& callback) {
    auto s = ADSceneBase::FetchScene(scene);
    if (!s || ADUtil::LimitByPurchase(s.get())) {
        if (callback) callback(nullptr);
        return;
    }
    s->ShowNative(callback);
}

// Clears only the trader's own state; the built units, groups and placements are emptied by
// ADCenter::Clear.
void ADTrader::Reset() {
    hasInit = false;
    _cfgAd = AdCfg{};
    _strCacheTest.clear();
}

}  // namespace Ad
