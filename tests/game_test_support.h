#pragma once
// A fresh game for tests that run the real data: assets from the source tree, an empty save in
// memory, no timers or counters left from an earlier world, models cleared, seeded randomness.
#include <cstdint>

#include "foundation/time_manager.h"
#include "mart/MartSceneCounter.h"
#include "platform/math/math.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "state/GameCounter.h"
#include "state/MartModel.h"

namespace gametest {

inline void FreshGameInMemory(std::uint32_t seed = 7) {
    eng::Resources::setRoot(MART_ASSETS);
    eng::Prefs::instance().openMemory();
    // A world that is simply deleted runs no destruction hooks; its counters' loops must not
    // outlive the timers' reset.
    MartSceneCounter::Stop();
    GameCounter::Reset();
    TimeManager::Reset();
    MartModel& model = MartModel::inst();
    model.martUpgradeData.reset();
    model.customerWishItemPoolInfo.reset();
    eng::Random::shared().seed(seed);
}

}  // namespace gametest
