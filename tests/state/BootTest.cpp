// The boot scene: models load in order, exactly one boot object, haptic pulses and play time.
#include <gtest/gtest.h>

#include "StateFixture.h"
#include "foundation/code_pipeline.h"
#include "foundation/register_components.h"
#include "platform/core/engine.h"
#include "platform/haptics/haptics.h"
#include "state/GameCounter.h"
#include "state/GameManager.h"
#include "state/PreloadInit.h"
#include "services/register_services_components.h"
#include "state/register_state_components.h"

namespace {
class BootTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        registerFoundationComponents();
        registerStateComponents();
        // The boot object also carries the services' components.
        registerServicesComponents();
        GameCounter::Reset();
        CodePipeline::Clear();
        eng::Haptics::resetRecord();
    }
    void TearDown() override {
        GameCounter::Reset();
        StateTest::TearDown();
    }
};
}  // namespace

TEST_F(BootTest, FreshInstallBootsIntoTheRunnerAndAnEarlierSaveIsRead) {
    {
        eng::World world;
        ASSERT_TRUE(world.loadSceneNow("Preload"));
        int before = PreloadInit::uiPackLoads();
        world.frame(1.0f / 60);
        EXPECT_EQ(PreloadInit::uiPackLoads(), before + 1);  // the first queued call ran in the first frame
        EXPECT_EQ(CommonModel::inst().gameMode(), GameMode::PARKOUR);
        EXPECT_TRUE(GameCounter::HasJoined());
        EXPECT_FALSE(prefs().hasKey("cur_game_mode"));
    }
    // An existing save: the mode and the money are read back at the next boot.
    prefs().setInt("cur_game_mode", 2);
    prefs().setInt("money_cnt", 1234);
    GameCounter::Reset();
    eng::World world;
    ASSERT_TRUE(world.loadSceneNow("Preload"));
    world.frame(1.0f / 60);
    EXPECT_EQ(CommonModel::inst().gameMode(), GameMode::IDLE);
    EXPECT_EQ(MartModel::inst().moneyCnt(), 1234);
}

TEST_F(BootTest, ASecondBootObjectRemovesItselfAndTheFirstSurvivesSceneChanges) {
    eng::World world;
    ASSERT_TRUE(world.loadSceneNow("Preload"));
    ASSERT_TRUE(world.loadSceneData(eng::Json::parse(R"({"objects":[{"name":"GameBoot2","components":[{"type":"GameInit"}]}]})"), "copy"));
    world.frame(1.0f / 60);
    EXPECT_EQ(world.find("GameBoot2"), nullptr);
    ASSERT_TRUE(world.loadSceneData(eng::Json::parse(R"({"objects":[]})"), "empty"));
    world.loadScene("Preload");  // any scene change keeps the persistent boot object
    world.frame(1.0f / 60);
    EXPECT_NE(world.find("GameBoot"), nullptr);
}

TEST_F(BootTest, HapticPulsesAreSpacedAndTheLargerRequestWins) {
    CommonModel& m = CommonModel::inst();
    m.lastVibrateTime = 0;
    m.leftVibrateTimes = 2;
    GameManager::PumpHaptics(0.03);  // too soon after the last (0)
    EXPECT_EQ(eng::Haptics::pulseCount(), 0);
    GameManager::PumpHaptics(0.06);
    GameManager::PumpHaptics(0.08);  // 0.02 s later: waits
    EXPECT_EQ(eng::Haptics::pulseCount(), 1);
    GameManager::PumpHaptics(0.12);
    EXPECT_EQ(eng::Haptics::pulseCount(), 2);
    EXPECT_EQ(m.leftVibrateTimes, 0);
    GameManager::PumpHaptics(1.0);
    EXPECT_EQ(eng::Haptics::pulseCount(), 2);
}

TEST_F(BootTest, PlayTimeContinuesFromTheSavedTotal) {
    double now = 0;
    RealTime::SetClock([&] { return now; });
    prefs().setString("game_counter_offline", R"({"dur":100.0})");
    GameCounter::Join();
    now = 10;
    GameCounter::Save2Offline();
    GameCounter::Reset();
    GameCounter::Join();
    now = 15;
    EXPECT_NEAR(GameCounter::onlineTime(), 115.0, 1e-3);
}
