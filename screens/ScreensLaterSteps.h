#pragma once
// Calls of the windows into pieces of the game that are not built yet. Each is one named place that
// the piece's arrival fills in; until then it answers neutrally. Append new entries.
#include "mart/GuideModel.h"
#include "platform/resources/resources.h"
#include "services/ADTrader.h"
#include "services/AdLabor.h"
#include "services/ThirdInit.h"
#include "state/MartEnums.h"
#include "ui/WindowManager.h"

namespace ScreensLaterSteps {

// --- the windows the heads-up display opens. The settings window (MartSettingWindow) is in; until
// the upgrade window's class registers, WindowManager logs that the kind is not available.
inline void OpenSettingWindow() { WindowManager::Open(WindowId::SETTING); }
inline void OpenUpgradeWindow(MartUpgradeGroup group) { WindowManager::Open(WindowId::MART_UPGRADE, group); }

// --- tutorial guide (GuideModel): the current UI step and the finished steps.
inline constexpr int GUIDE_UPGRADE = static_cast<int>(GuideId::GUIDE_UPGRADE);
inline int CurrUIGuideId() { return static_cast<int>(GuideModel::inst().currUIGuideId()); }
inline bool HasGuideFinish(int guideId) { return GuideModel::inst().HasGuideFinish(static_cast<GuideId>(guideId)); }
inline void FinishGuide(int guideId) {
    GuideModel::inst().SetGuideFinish(static_cast<GuideId>(guideId));
    GuideModel::inst().SaveFinishedGuides();
}

// --- adverts (AdLabor.CheckShowBanner, ADTrader.IsAvaiable with the purchase limit applied).
inline void CheckShowBanner() { AdLabor::CheckShowBanner(); }
inline bool InterstitialAvailable(const char* placement) { return Ad::ADTrader::inst().IsAvaiable(placement, true); }

// --- services start-up (ThirdInit.Init, ThirdInit.isUmpInit). A boot scene without the services
// object has no consent step to wait for, so it counts as ended.
// The loading window's own start of the services waits here: the app starts them when the boot scene
// is loaded (StartServices below), so whole-game tests that boot without the app run no services.
inline void ThirdInitInit() {}
inline bool ThirdInitIsUmpInit() {
    ThirdInit* init = ThirdInit::inst();
    return !init || init->isUmpInit();
}

// The app starts the services as soon as the boot scene is loaded, a frame before the loading window
// would.
inline void StartServices() {
    if (ThirdInit* init = ThirdInit::inst()) init->Init();
}

// --- the runner scene. A fresh install opens it; until its scene file is in the game the
// supermarket opens instead.
inline bool RunnerSceneAvailable() { return eng::Resources::exists("Scenes/StanckGame"); }

}  // namespace ScreensLaterSteps
