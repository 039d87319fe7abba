/*
 * Adds the time since Join to the total restored from the preferences, and saves the sum from a
 * repeating timer and from direct calls to Save2Offline. Each save holds the whole total, so the
 * next Join can take it as its base.
 */
#include "state/GameCounter.h"

#include <cmath>

#include "foundation/prefs_json_util.h"
#include "foundation/real_time.h"
#include "foundation/time_manager.h"
#include "platform/log/log.h"
#include "state/PrefsDef.h"

float GameCounter::onlineTime() {
    return _onlineTime + static_cast<float>(RealTime::SinceStartup() - _joinTime);
}

void GameCounter::Join() {
    // A second Join would otherwise leave the earlier timer running beside the new one.
    Stop();
    _timerId = TimeManager::Add(2.0f, calleeVoid(&GameCounter::Save2Offline), true);
    _joinTime = RealTime::SinceStartup();
    _onlineTime = 0;
    if (auto saved = PrefsJsonUtil::GetObject<GameOfflineData>(PrefsDef::GAME_COUNTER_OFFLINE)) {
        // A NaN, infinite or negative total is ignored and the count starts at 0.
        if (std::isfinite(saved->dur) && saved->dur >= 0)
            _onlineTime = saved->dur;
        else
            eng::Log::warning("@GameCounter saved play time " + std::to_string(saved->dur) + " ignored");
    }
    _joined = true;
}

void GameCounter::Save2Offline() {
    if (!_joined) return;
    GameOfflineData data;
    data.dur = onlineTime();
    PrefsJsonUtil::SetObject(PrefsDef::GAME_COUNTER_OFFLINE, data);
}

void GameCounter::Stop() {
    if (_timerId == 0) return;
    TimeManager::Remove(_timerId);
    _timerId = 0;
}

void GameCounter::Reset() {
    Stop();
    _onlineTime = 0;
    _joinTime = 0;
    _joined = false;
}
