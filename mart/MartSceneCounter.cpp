#include "mart/MartSceneCounter.h"

#include <cmath>

#include "foundation/prefs_json_util.h"
#include "foundation/real_time.h"
#include "foundation/time_manager.h"
#include "mart/MartLaterSteps.h"
#include "platform/prefs/prefs.h"
#include "state/CommonModel.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"
#include "state/PrefsDef.h"

void MartSceneCounter::Join(bool fromLogin) {
    MartModel::onMoneyDelta = &MartSceneCounter::OnMoneyChange;
    _cost = 0;
    _earn = 0;
    _joinTime = RealTime::SinceStartup();
    if (!fromLogin) return;
    RestoreOnline();
    // A second join must not leave the first loop running.
    Stop();
    _timerId = TimeManager::Add(2.0f, calleeVoid(&MartSceneCounter::Save2Offline), true);
}

void MartSceneCounter::RestoreOnline() {
    auto saved = PrefsJsonUtil::GetObject<MartSceneOfflineData>(PrefsDef::COUNTER_OFFLINE);
    if (!saved) return;
    _cost = clampAdd(_cost, saved->cost);
    _earn = clampAdd(_earn, saved->earn);
    if (std::isfinite(saved->dur) && saved->dur > 0) _joinTime -= saved->dur;
    // The saved visit stays until a save replaces it with the merged one (or the visit ends): a kill
    // before the first save must not lose it, and restoring it again then counts it once.
}

void MartSceneCounter::Save2Offline() {
    if (CommonModel::inst().gameMode() != GameMode::IDLE) {
        eng::Prefs::instance().deleteKey(PrefsDef::COUNTER_OFFLINE);
        return;
    }
    MartSceneOfflineData data;
    data.cost = _cost;
    data.earn = _earn;
    data.dur = static_cast<float>(RealTime::SinceStartup() - _joinTime);
    PrefsJsonUtil::SetObject(PrefsDef::COUNTER_OFFLINE, data);
}

void MartSceneCounter::Leave(int from) {
    MartLaterSteps::CollectGameEnd(2, ParkourModel::inst().showMapId() - 1, 0, GetDurationSeconds(), 0, 0, "", 0, 0, from);
    eng::Prefs::instance().deleteKey(PrefsDef::COUNTER_OFFLINE);
}

void MartSceneCounter::Stop() {
    if (_timerId == 0) return;
    TimeManager::Remove(_timerId);
    _timerId = 0;
}

int MartSceneCounter::GetDurationSeconds() {
    double d = RealTime::SinceStartup() - _joinTime;
    if (!(d > 0)) return 0;
    if (d >= 2147483647.0) return 2147483647;
    return static_cast<int>(d);
}
