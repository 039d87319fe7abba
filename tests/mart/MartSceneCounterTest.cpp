/*
 * Checks that a shop visit's earnings, costs and duration outlast the app being killed. The tests
 * put a saved visit into in-memory prefs, join the counter, and drive its save loop by hand
 * through TimeManager, while a separate fake clock supplies the real time. The saved record must
 * stay in place until a newer save replaces it, and goes away when the player leaves or the game
 * mode has changed.
 */
#include "mart/MartSceneCounter.h"

#include <gtest/gtest.h>

#include "foundation/prefs_json_util.h"
#include "foundation/real_time.h"
#include "foundation/time_manager.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "state/CommonModel.h"
#include "state/PrefsDef.h"

namespace {

class VisitCounter : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Prefs::instance().openMemory();
        TimeManager::Reset();
        // The clock reads now_ through this fixture, so TearDown has to replace it before the
        // fixture is gone.
        RealTime::SetClock([this] { return now_; });
        CommonModel::inst().setGameMode(GameMode::IDLE);
    }
    void TearDown() override {
        MartSceneCounter::Stop();
        RealTime::SetClock({});
        TimeManager::Reset();
    }
    double now_ = 100;
};

TEST_F(VisitCounter, AKilledVisitContinuesAtTheNextStart) {
    PrefsJsonUtil::SetObject(PrefsDef::COUNTER_OFFLINE, MartSceneOfflineData{-40, 90, 30.5f});
    MartSceneCounter::Join(true);
    EXPECT_TRUE(eng::Prefs::instance().hasKey(PrefsDef::COUNTER_OFFLINE));
    // Changes are split by sign on top of the saved visit: 90 + 10 gives 100 earned, -40 - 5 gives
    // -45 spent, and 0 alters neither.
    MartSceneCounter::OnMoneyChange(10);
    MartSceneCounter::OnMoneyChange(0);
    MartSceneCounter::OnMoneyChange(-5);
    EXPECT_EQ(MartSceneCounter::GetEarn(), 100);
    EXPECT_EQ(MartSceneCounter::GetCost(), -45);
    now_ = 165.2;
    // 30.5 saved seconds plus 65.2 on the clock make 95.7; the getter drops the fraction, while
    // the saved record keeps it.
    EXPECT_EQ(MartSceneCounter::GetDurationSeconds(), 95);

    TimeManager::Update(2.0f);  // the save loop
    auto saved = PrefsJsonUtil::GetObject<MartSceneOfflineData>(PrefsDef::COUNTER_OFFLINE);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->earn, 100);
    EXPECT_NEAR(saved->dur, 95.7, 0.01);

    // Once the mode has moved on, a late save deletes the visit instead of keeping it.
    CommonModel::inst().setGameMode(GameMode::PARKOUR);
    MartSceneCounter::Save2Offline();
    EXPECT_FALSE(eng::Prefs::instance().hasKey(PrefsDef::COUNTER_OFFLINE));

    CommonModel::inst().setGameMode(GameMode::IDLE);
    // Writes the record again, so that the last check tests Leave itself and not the deletion
    // above.
    MartSceneCounter::Save2Offline();
    MartSceneCounter::Leave(static_cast<int>(IdleLeaveType::ENTER_PARKOUR));
    EXPECT_FALSE(eng::Prefs::instance().hasKey(PrefsDef::COUNTER_OFFLINE));
}

TEST_F(VisitCounter, AKillBeforeTheFirstSaveLosesNoVisitAndCountsItOnce) {
    PrefsJsonUtil::SetObject(PrefsDef::COUNTER_OFFLINE, MartSceneOfflineData{-40, 90, 30.5f});
    MartSceneCounter::Join(true);
    MartSceneCounter::OnMoneyChange(10);
    now_ = 101;
    // Killed here, before the 2-s save: the next start finds the visit as it was saved.
    MartSceneCounter::Stop();
    auto kept = PrefsJsonUtil::GetObject<MartSceneOfflineData>(PrefsDef::COUNTER_OFFLINE);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->cost, -40);
    EXPECT_EQ(kept->earn, 90);
    EXPECT_FLOAT_EQ(kept->dur, 30.5f);

    // The time between the kill and this start must not count: the duration stays 30.5 instead of
    // growing by 399.
    now_ = 500;
    MartSceneCounter::Join(true);
    EXPECT_EQ(MartSceneCounter::GetEarn(), 90);
    EXPECT_EQ(MartSceneCounter::GetCost(), -40);
    TimeManager::Update(2.0f);
    auto saved = PrefsJsonUtil::GetObject<MartSceneOfflineData>(PrefsDef::COUNTER_OFFLINE);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->earn, 90);
    EXPECT_NEAR(saved->dur, 30.5, 0.01);
}

TEST_F(VisitCounter, ADamagedVisitIsKeptAsideBeforeTheFirstSaveReplacesIt) {
    // The closing brace is missing, so the text cannot be parsed.
    eng::Prefs::instance().setString(PrefsDef::COUNTER_OFFLINE, R"({"cost": -4, "earn": 9, "dur": 3)");
    eng::LogCapture log;
    MartSceneCounter::Join(true);
    TimeManager::Update(2.0f);
    EXPECT_EQ(eng::Prefs::instance().getString("counter_offline.damaged"), R"({"cost": -4, "earn": 9, "dur": 3)");
    EXPECT_TRUE(log.contains("counter_offline.damaged", eng::LogLevel::Error));
    EXPECT_TRUE(PrefsJsonUtil::GetObject<MartSceneOfflineData>(PrefsDef::COUNTER_OFFLINE).has_value());
}

}  // namespace
