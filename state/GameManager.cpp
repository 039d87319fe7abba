/*
 * Drives the run from one component that outlives world changes. Its start migrates the save,
 * loads the models and then joins the play-time counter; each update may send one queued haptic
 * pulse, and pause, focus loss and quit write the play time.
 */
#include "state/GameManager.h"

#include "foundation/real_time.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/prefs/prefs.h"
#include "state/BootLaterSteps.h"
#include "state/CommonModel.h"
#include "state/GameCounter.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"
#include "state/PrefsDef.h"

namespace {
constexpr double kHapticInterval = 0.05;

eng::HapticKind toKind(HapticType t) {
    switch (t) {
        case HapticType::LIGHT_IMPACT: return eng::HapticKind::Light;
        case HapticType::MEDIUM_IMPACT: return eng::HapticKind::Medium;
        case HapticType::HEAVY_IMPACT: return eng::HapticKind::Heavy;
    }
    return eng::HapticKind::Medium;
}
}  // namespace

void GameManager::onCreate() { world().dontDestroyOnLoad(&gameObject()); }

void GameManager::LoadModels() {
    // Migration first: the loaders read the migrated keys. "cur_game_mode" marks an earlier install.
    BootLaterSteps::MigrateSaveData(eng::Prefs::instance().hasKey(PrefsDef::CUR_GAME_MODE));
    MartModel::inst().LoadUpgradeData();
    CommonModel::inst().LoadData();
    ParkourModel::inst().LoadData();
    MartModel::inst().LoadData();
    BootLaterSteps::LoadGuideModel();
}

void GameManager::onStart() {
    LoadModels();
    GameCounter::Join();
}

// After a pulse at 10.00 s, a call at 10.03 waits and one at 10.06 plays the next, so three
// pending pulses need at least three calls.
void GameManager::PumpHaptics(double realNow) {
    CommonModel& m = CommonModel::inst();
    // The switch is not looked at here: pulses already asked for still play.
    if (m.leftVibrateTimes <= 0 || realNow - m.lastVibrateTime < kHapticInterval) return;
    eng::Haptics::pulse(toKind(m.vibrateType));
    m.lastVibrateTime = static_cast<float>(realNow);
    --m.leftVibrateTimes;
}

void GameManager::onUpdate() { PumpHaptics(RealTime::SinceStartup()); }

// The timer calls a static function and does not depend on this component, so it has to be stopped
// by hand.
void GameManager::onDestroy() { GameCounter::Stop(); }
void GameManager::onAppQuit() { GameCounter::Save2Offline(); }
// A mobile system may end a paused app without a quit event, so the time is saved now.
void GameManager::onAppPause(bool paused) {
    if (paused) GameCounter::Save2Offline();
}
void GameManager::onAppFocus(bool focused) {
    if (!focused) GameCounter::Save2Offline();
}
