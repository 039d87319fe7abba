/*
 * Gives the state tests a common start and end. The models and the store are singletons that
 * outlive a test, so SetUp empties the store first and then loads the models from it.
 */
#pragma once
// A fresh in-memory store, fresh models and default clocks for each test.
#include <gtest/gtest.h>

#include "foundation/real_time.h"
#include "foundation/time_manager.h"
#include "foundation/time_utils.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "state/CommonModel.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"

class StateTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Resources::setRoot(MART_ASSETS);
        eng::Prefs::instance().openMemory();
        TimeManager::Reset();
        MartModel& m = MartModel::inst();
        // Dropped before LoadData, so a table loaded by an earlier test is not carried over.
        m.martUpgradeData.reset();
        m.customerWishItemPoolInfo.reset();
        m.LoadData();
        CommonModel::inst().LoadData();
        ParkourModel::inst().LoadData();
    }
    void TearDown() override {
        // A test's clock may refer to its fixture, so it is removed while the fixture still
        // exists.
        RealTime::SetClock({});
        TimeUtils::SetUtcClock({});
        TimeManager::Reset();
        eng::Resources::setRoot(MART_ASSETS);
    }

    static eng::Prefs& prefs() { return eng::Prefs::instance(); }
    static MartModel& mart() { return MartModel::inst(); }
};
