// Whole runs in the real game: a fresh save plays map 1 with scripted slides to the sprint end
// road, the boxes go onto the truck and the game returns to the shop; the shop's runner door opens
// the runner and a finished run comes back to the shop through the result window.
#include <gtest/gtest.h>

#include "mart/MartPlayer.h"
#include "mart/MartSceneManager.h"
#include "platform/input/input_script.h"
#include "platform/prefs/prefs.h"
#include "runner_test_support.h"
#include "state/PrefsDef.h"

namespace {

using runnertest::RunnerWorldTest;

// A tap to start, then slides: spread to reach the side pickups, close to pass the middle, and
// again, over the first half minute.
constexpr const char* kSlides = R"([
  {"t": 0.3, "type": "pointerDown", "pos": [360, 900]},
  {"t": 0.4, "type": "pointerUp", "pos": [360, 900]},
  {"t": 1.0, "type": "pointerDown", "pos": [360, 900]},
  {"t": 1.1, "type": "pointerMove", "pos": [420, 900]},
  {"t": 1.3, "type": "pointerMove", "pos": [520, 900]},
  {"t": 1.6, "type": "pointerMove", "pos": [600, 900]},
  {"t": 1.7, "type": "pointerUp", "pos": [600, 900]},
  {"t": 4.0, "type": "key", "key": "Left", "action": "down"},
  {"t": 4.5, "type": "key", "key": "Left", "action": "up"},
  {"t": 9.0, "type": "key", "key": "Right", "action": "down"},
  {"t": 9.4, "type": "key", "key": "Right", "action": "up"},
  {"t": 14.0, "type": "pointerDown", "pos": [600, 900]},
  {"t": 14.1, "type": "pointerMove", "pos": [500, 900]},
  {"t": 14.3, "type": "pointerMove", "pos": [300, 900]},
  {"t": 14.4, "type": "pointerUp", "pos": [300, 900]}
])";

TEST_F(RunnerWorldTest, AFreshGamePlaysMapOneAndTakesItsBoxesToTheShop) {
    enterRunner(11);
    ASSERT_EQ(CommonModel::inst().gameMode(), GameMode::PARKOUR);  // what the boot opens a fresh install in
    eng::InputScript script = eng::InputScript::parse(kSlides, "slides");
    ASSERT_TRUE(script.ok()) << script.error();
    world.ensureSystem<eng::InputSystem>().play(script);
    bool spread = false, sawEndRoad = false;
    int rewardBoxes = 0;
    ASSERT_TRUE(runUntil([&] {
        if (PlayerControl* p = PlayerControl::inst()) spread |= p->CloseFactor() < 0.5f;
        if (ParkourManager* m = ParkourManager::inst()) {
            sawEndRoad |= m->State() == RunState::END_ROAD;
            for (auto& r : m->lastRewards) rewardBoxes += r.cnt;
        }
        return world.sceneName() == "Idle";
    }, 90.0f));
    EXPECT_TRUE(spread);
    EXPECT_TRUE(sawEndRoad);
    EXPECT_GE(rewardBoxes, ParkourModel::inst().END_ROAD_SPRINT_INIT_PACKAGE);
    // The boxes are on the truck's load, the shop is the game mode, the next map is 2.
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::TOMATO), eng::Prefs::instance().getInt(PrefsDef::LAST_TIME_REWARD_BOX_CNT));
    EXPECT_GE(GameTool::GetTruckMartItemCnt(MartItem::TOMATO), 10);
    EXPECT_EQ(CommonModel::inst().gameMode(), GameMode::IDLE);
    EXPECT_EQ(ParkourModel::inst().showMapId(), 2);
    EXPECT_EQ(ParkourModel::inst().curMapId(), 2);
    run(1.0f);
    EXPECT_NE(MartSceneManager::inst(), nullptr);
}

TEST_F(RunnerWorldTest, TheShopDoorOpensTheRunnerAndAFinishedRunComesBack) {
    startFresh(5);
    MartModel& mart = MartModel::inst();
    mart.LoadUpgradeData();
    mart.LoadData();
    for (MartBuilding b : {MartBuilding::PRODUCT_TOMATO, MartBuilding::SHELF_TOMATO, MartBuilding::AREA_ENTER_PARKOUR})
        mart.GetMartBuildingInst(b).unlocked = 1;
    mart.SaveBuildings();
    // Map 2 played before: this is the run of map 3 (a sprint), shown as level 3.
    eng::Prefs::instance().setInt("kp_MapId", 3);
    eng::Prefs::instance().setInt("kp_ShowMapId", 3);
    eng::Prefs::instance().setInt("cur_game_mode", 2);
    ParkourModel::inst().LoadData();
    ASSERT_TRUE(world.loadSceneNow("Preload"));
    step();
    world.loadScene("Idle");
    run(1.0f);
    ASSERT_EQ(world.sceneName(), "Idle");
    eng::GameObject* door = world.find("Buildings/Slot_109/Building_109/EnterParkourArea", true);
    ASSERT_NE(door, nullptr);
    MartPlayer* shopper = MartPlayer::inst();
    ASSERT_NE(shopper, nullptr);
    shopper->transform().setPosition(door->transform().position());
    ASSERT_TRUE(runUntil([&] { return world.sceneName() == "StanckGame"; }, 5.0f));
    ASSERT_TRUE(runUntil([] { return PlayerControl::inst() != nullptr; }, 1.0f));
    EXPECT_EQ(manager().BuiltMapId(), 3);
    tap();
    // The finish opens the result window over the run; its continue button leads back to the shop.
    ASSERT_TRUE(continueFromResultWindow(120.0f));
    EXPECT_EQ(CommonModel::inst().gameMode(), GameMode::IDLE);
    ASSERT_TRUE(runUntil([&] { return world.sceneName() == "Idle"; }, 2.0f));
    EXPECT_EQ(ParkourModel::inst().showMapId(), 4);
    EXPECT_EQ(ParkourModel::inst().curMapId(), 3);  // the last map leads back to the cycle start
    EXPECT_EQ(ParkourModel::inst().cycleCnt(), 1);
    EXPECT_GT(GameTool::GetTruckMartItemCnt(MartItem::TOMATO), 0);
}

TEST_F(RunnerWorldTest, TheClimbMapEndsAtTheChestOrTheTopAndPaysNothing) {
    enterRunner(3, 2);
    eng::Prefs::instance().setInt(PrefsDef::LAST_TIME_REWARD_BOX_CNT, 17);
    tap();
    // Enough cubes to climb every step to the chest.
    player().ChangeCubes(0, GateOperator::Add, 60);
    player().ChangeCubes(1, GateOperator::Add, 60);
    bool climb = false;
    ASSERT_TRUE(runUntil([&] {
        if (ParkourManager* m = ParkourManager::inst()) climb |= m->State() == RunState::END_ROAD && ParkourModel::inst().endRoadMode == EndRoadMode::CLIMB;
        return WindowManager::GetWindow(WindowId::FINISH) != nullptr;
    }, 120.0f));
    ASSERT_TRUE(continueFromResultWindow(2.0f));
    ASSERT_TRUE(runUntil([&] { return world.sceneName() == "Idle"; }, 2.0f));
    EXPECT_TRUE(climb);
    EXPECT_EQ(eng::Prefs::instance().getInt(PrefsDef::LAST_TIME_REWARD_BOX_CNT), 17);
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::TOMATO), 0);
}

}  // namespace
