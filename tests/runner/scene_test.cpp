// The runner in its real scene with the real templates: map building and saved map ids, legs,
// gates, walls, pickups, the surplus drop, leg IK settings, pumps, deaths and revives.
#include <gtest/gtest.h>

#include "platform/ik/ik.h"
#include "platform/physics/collider.h"
#include "runner/Gate.h"
#include "runner/LegCubeTrigger.h"
#include "runner/ParkourEndRoadMsgProbe.h"
#include "runner/ResourcePool.h"
#include "runner_test_support.h"
#include "ui/WindowManager.h"

namespace {

using runnertest::RunnerWorldTest;

// Boots the real runner scene and checks how the manager, the player and the two leg stacks react
// to taps, gates, walls, pickups and deaths. enterRunner builds the map and tap starts the run;
// many tests then set the speed to 0 so that the track adds no changes of its own. ChangeCubes
// takes leg 0 for left and 1 for right, and both legs start with one cube, so adding 4 makes 5.
// Layout, surplus drops and revives take game time, which is why checks follow a step or a run.
// player() and manager() look up the current instance on each call, so one test can enter the
// scene several times.
TEST_F(RunnerWorldTest, AFreshGameBuildsMapOneWithOneCubePerLeg) {
    enterRunner();
    EXPECT_EQ(manager().BuiltMapId(), 1);
    EXPECT_EQ(manager().State(), RunState::BUILT);
    EXPECT_EQ(player().GetLeftCubeCnt(), 1);
    EXPECT_EQ(player().GetRightCubeCnt(), 1);
    EXPECT_EQ(manager().GetMapEndRoadMode(), EndRoadMode::SPRINT);
    // The tap-to-start window waits for the touch; the manager leaves it to the window.
    EXPECT_NE(WindowManager::GetWindow(WindowId::GAME_TAP_START), nullptr);
    EXPECT_FALSE(manager().WaitingForFirstTouch());
    run(1.0f);
    // A full second without a touch leaves the player at the start, which shows that the tap below
    // is what begins the run.
    EXPECT_EQ(player().DistanceFromBegin(), 0.0f);
    tap();
    EXPECT_EQ(manager().State(), RunState::RUNNING);
    run(1.0f);
    EXPECT_NEAR(player().DistanceFromBegin(), 5.0f, 0.2f);
    EXPECT_EQ(WindowManager::GetWindow(WindowId::GAME_TAP_START), nullptr);
}

TEST_F(RunnerWorldTest, SavedMapIdsOutsideTheListAreClamped) {
    struct Case { int saved, built; };
    // The list has three maps, so 7 and 99 become 3 and -4 becomes 1. Both the manager and the
    // model are checked, because the clamped id has to reach the two of them.
    for (Case c : {Case{7, 3}, Case{99, 3}, Case{-4, 1}, Case{2, 2}}) {
        enterRunner(7, c.saved);
        EXPECT_EQ(manager().BuiltMapId(), c.built) << c.saved;
        EXPECT_EQ(ParkourModel::inst().curMapId(), c.built) << c.saved;
    }
    // A map id the list does not have builds neither map nor player.
    manager().GameInit(12);
    step();
    EXPECT_FALSE(manager().map);
    EXPECT_EQ(PlayerControl::inst(), nullptr);
    EXPECT_EQ(manager().GetCurRoadIdx(), -1);
}

TEST_F(RunnerWorldTest, ADestroyedMapReadsAsNone) {
    enterRunner();
    // The manager is not told about the destruction. After the step its handles have to read as
    // empty by themselves.
    world.destroy(manager().map.get());
    step();
    EXPECT_FALSE(manager().map);
    EXPECT_FALSE(manager().mapDeadCubes);
    // This map's mode was SPRINT, so CLIMB shows that the answer is a fallback and not a
    // remembered value.
    EXPECT_EQ(manager().GetMapEndRoadMode(), EndRoadMode::CLIMB);
    EXPECT_TRUE(manager().CalcIdleRewardInfo().empty());
}

TEST_F(RunnerWorldTest, SprintLabelsAndWalls) {
    enterRunner();
    ASSERT_EQ(manager().endRoadMsgs.size(), 10u);
    // Ten labels run from +10 to +19, one more for each segment. GetMartBoxCnt gives the same
    // numbers for a base of 10 with no lines unlocked.
    EXPECT_EQ(manager().endRoadMsgs.front(), "+10");
    EXPECT_EQ(manager().endRoadMsgs.back(), "+19");
    eng::Transform* segs = manager().GetSprintRoad()->find("Roads");
    ASSERT_NE(segs, nullptr);
    for (int i = 0; i < segs->childCount(); ++i) {
        int walls = 0;
        for (eng::Transform* c : segs->child(i)->children()) walls += c->gameObject().name() == "EndRoadWall";
        // Integer division puts two segments on each step: segments 0 and 1 have one wall, 2 and 3
        // have two, and 8 and 9 have five.
        EXPECT_EQ(walls, i / 2 + 1) << i;
    }
    // Each segment's sign shows its own number once the world stage has made the widget.
    step(2);
    for (int i = 0; i < segs->childCount(); ++i) {
        eng::Transform* probe = segs->child(i)->find("UIProbe");
        ASSERT_NE(probe, nullptr) << i;
        auto* sign = probe->gameObject().getComponent<ParkourEndRoadMsgProbe>();
        ASSERT_NE(sign, nullptr) << i;
        // Text and ShownText are compared separately, because the widget is made later than the
        // sign and could otherwise lag behind it.
        EXPECT_EQ(sign->Text(), manager().endRoadMsgs[i]);
        EXPECT_EQ(sign->ShownText(), manager().endRoadMsgs[i]) << i;
    }
}

TEST_F(RunnerWorldTest, BoxCountsGrowWithSegmentAndUnlockedLines) {
    startFresh(1);
    // GetMartBoxCnt is static and needs no runner scene, but it depends on which mart buildings
    // are unlocked, so the mart data has to be loaded first.
    MartModel::inst().LoadUpgradeData();
    MartModel::inst().LoadData();
    // With nothing unlocked the count is the base plus the segment index: 10 + 9 = 19.
    EXPECT_EQ(ParkourManager::GetMartBoxCnt(10, 0), 10);
    EXPECT_EQ(ParkourManager::GetMartBoxCnt(10, 9), 19);
    EXPECT_EQ(ParkourManager::GetMartBoxCnt(10, 10), 20);
    // Two lines are unlocked here, tomato and egg, each with both its product and its shelf.
    for (MartBuilding b : {MartBuilding::PRODUCT_TOMATO, MartBuilding::SHELF_TOMATO, MartBuilding::PRODUCT_EGG, MartBuilding::SHELF_EGG})
        MartModel::inst().GetMartBuildingInst(b).unlocked = 1;
    // The unlocked lines add 3 at segment 4, giving 17 instead of 14, and 4 at segment 12, giving
    // 26 instead of 22. The extra therefore grows along the road.
    EXPECT_EQ(ParkourManager::GetMartBoxCnt(10, 4), 17);
    EXPECT_EQ(ParkourManager::GetMartBoxCnt(10, 12), 26);
}

// GateChange answers the difference to apply, not the new count. Multiplying 3 by 4 gives 12, so
// the change is 9.
TEST_F(RunnerWorldTest, GateArithmetic) {
    struct Case { GateOperator op; int num, count, change; };
    // Division drops the fraction: 7 / 2 is 3, a change of -4. Dividing by zero empties the leg,
    // and an unknown operator changes nothing. The last product, 80000000000, does not fit in an
    // int, so the change is held at 1000000.
    for (Case c : {Case{GateOperator::Add, 5, 3, 5}, Case{GateOperator::Sub, 2, 3, -2}, Case{GateOperator::Mul, 4, 3, 9},
                   Case{GateOperator::Div, 2, 7, -4}, Case{GateOperator::Div, 0, 6, -6}, Case{GateOperator::Div, 2, -7, 4},
                   Case{static_cast<GateOperator>(9), 3, 4, 0}, Case{GateOperator::Mul, 2000000000, 40, 1000000}})
        EXPECT_EQ(PlayerControl::GateChange(c.op, c.num, c.count), c.change) << static_cast<int>(c.op);
}

TEST_F(RunnerWorldTest, AnAbsurdGateFromBadDataStopsAtTheStackLimit) {
    enterRunner();
    tap();
    player().SetSpeed(0);
    // GateChange lets a change of a million through, so the stack needs its own, lower limit,
    // kMaxCubes.
    player().ChangeCubes(0, GateOperator::Add, 1000000);
    EXPECT_EQ(player().GetLeftCubeCnt(), PlayerCubeControl::kMaxCubes);
}

TEST_F(RunnerWorldTest, AGateGroupActsOnceAndAMissingSiblingIsGuarded) {
    enterRunner();
    tap();
    player().SetSpeed(0);
    player().ChangeCubes(0, GateOperator::Add, 2);   // 3
    player().ChangeCubes(1, GateOperator::Add, 5);   // 6
    auto* group = world.createObject("NODoor_test");
    auto makeGate = [&](const char* name, GateOperator op, int num) {
        auto* g = world.createObject(name, &group->transform());
        g->setTag("Door");
        auto* box = g->addComponent<eng::BoxCollider>();
        box->isTrigger = true;
        auto* gate = g->addComponent<Gate>();
        gate->optValue = op;
        gate->num = num;
        return box;
    };
    eng::BoxCollider* l = makeGate("DoorL", GateOperator::Add, 5);
    eng::BoxCollider* r = makeGate("DoorR", GateOperator::Div, 2);
    step();
    // The triggers are called directly on one cube from each leg, so the order of the touches is
    // fixed and does not depend on physics.
    auto* leftCube = player().LeftCubes()->lstCube.front()->gameObject().getComponent<LegCubeTrigger>();
    auto* rightCube = player().RightCubes()->lstCube.front()->gameObject().getComponent<LegCubeTrigger>();
    // The first touch, on the right gate, works for the whole group: left 3 + 5 = 8 and right 6 /
    // 2 = 3. The left cube's touch afterwards must add nothing, or the left leg would go past 8.
    rightCube->TriggerDoor(*r);
    leftCube->TriggerDoor(*l);
    EXPECT_EQ(player().GetLeftCubeCnt(), 8);
    EXPECT_EQ(player().GetRightCubeCnt(), 3);
    // The left gate's collider is off as well, although the right gate was touched first.
    EXPECT_FALSE(l->enabled());

    // A pair without its right gate changes only the left leg.
    auto* lone = world.createObject("NODoor_lone");
    auto* g = world.createObject("DoorL", &lone->transform());
    // This box needs neither a tag nor the trigger flag, because TriggerDoor is called by hand.
    auto* box = g->addComponent<eng::BoxCollider>();
    auto* gate = g->addComponent<Gate>();
    gate->optValue = GateOperator::Sub;
    gate->num = 1;
    step();
    leftCube->TriggerDoor(*box);
    // Left goes from 8 to 7. The right leg keeps its 3, since there is no right gate to read a
    // number from.
    EXPECT_EQ(player().GetLeftCubeCnt(), 7);
    EXPECT_EQ(player().GetRightCubeCnt(), 3);
}

TEST_F(RunnerWorldTest, LegsNineAndFourShedTheSurplusAfterTheDeadline) {
    enterRunner();
    tap();
    player().SetSpeed(0);
    // From one cube per leg this makes 9 and 4, a difference of 5.
    player().ChangeCubes(0, GateOperator::Add, 8);
    player().ChangeCubes(1, GateOperator::Add, 3);
    step();
    EXPECT_EQ(player().GetLeftCubeCnt(), 9);
    run(0.2f);
    // After about 0.2 seconds the surplus is still in place, and after about 0.45 it has gone, so
    // the deadline lies between the two checks.
    EXPECT_EQ(player().GetLeftCubeCnt(), 9);
    run(0.25f);
    // One cube is dropped, which brings the difference down to 4.
    EXPECT_EQ(player().GetLeftCubeCnt(), 8);
    // The timer is back at 0 once the surplus has dropped.
    EXPECT_EQ(player().fallDownIfMaxDiff, 0.0f);
}

TEST_F(RunnerWorldTest, IkSettingsFollowTheDifferenceAndTheSpread) {
    enterRunner();
    tap();
    player().SetSpeed(0);
    eng::LegIK* ik = player().ik.get();
    ASSERT_NE(ik, nullptr);
    player().ChangeCubes(0, GateOperator::Add, 3);  // 4 against 1
    struct Case { float x; float weight; float reach; };
    // x is how far the right leg stands from the middle: 0.26 is closed and 1.75 is the widest.
    // Spreading lowers the taller leg's rotation weight, while the reach depends on the stacks and
    // stays the same.
    for (Case c : {Case{0.26f, 0.85f, 0.38f}, Case{1.75f, 0.26f, 0.38f}}) {
        player().cubesRight->setLocalPosition({c.x, 0, 0});
        player().AdjustIKConfig();
        EXPECT_NEAR(ik->left.keepRotationWeight, c.weight, 1e-4f) << c.x;
        EXPECT_NEAR(ik->left.reach, c.reach, 1e-4f);
        EXPECT_NEAR(ik->right.reach, 0.1f, 1e-4f);
    }
    // Subtracting 0 leaves the right leg at 1.
    player().ChangeCubes(1, GateOperator::Sub, 0);
    player().ChangeCubes(0, GateOperator::Add, 1);  // 5 against 1: difference 4
    player().cubesRight->setLocalPosition({1.4f, 0, 0});
    player().AdjustIKConfig();
    // With a difference of 4 the weight fades from 0.6 at a spread of 1.07 to 0 at 1.75. At 1.4
    // that is 0.6 * (1 - 0.33 / 0.68), about 0.309.
    EXPECT_NEAR(ik->left.keepRotationWeight, 0.6f * (1 - (1.4f - 1.07f) / (1.75f - 1.07f)), 1e-3f);
    // Equal legs: body and model centred, both feet on their stacks.
    player().ChangeCubes(1, GateOperator::Add, 4);
    // The new cubes need time to settle, as the foot targets are measured against the finished
    // stacks.
    run(0.5f);
    player().AdjustIKTargetPosition();
    player().AdjustIKConfig();
    EXPECT_NEAR(player().ikBody->localPosition().x, 0, 1e-5f);
    EXPECT_NEAR(player().playerModel->localPosition().x, 0, 1e-5f);
    EXPECT_NEAR(ik->left.reach, 0.1f, 1e-5f);
    // Five cubes of height 0.5 put the foot target at 2.5.
    EXPECT_NEAR(player().ikLeftLeg->position().y, 2.5f, 1e-3f);
}

TEST_F(RunnerWorldTest, TheFigureStandsOnTheLowerStackAndItsFeetReachTheirTargets) {
    enterRunner();
    tap();
    player().SetSpeed(0);
    player().ChangeCubes(0, GateOperator::Add, 2);  // 3 against 1
    run(0.5f);
    // The holder's height follows the right stack of one cube, 0.5, and not the left stack of
    // three.
    EXPECT_NEAR(player().playerHolder->localPosition().y, 0.5f, 1e-3f);
    eng::LegIK* ik = player().ik.get();
    // Solving by hand brings the foot up to date with its target before the two are compared.
    ik->solve();
    eng::Transform* footL = ik->left.foot.get();
    EXPECT_NEAR(eng::Vec3::distance(footL->position(), player().ikLeftLeg->position()), 0.0f, 0.05f);
}

TEST_F(RunnerWorldTest, InterruptedPumpsNeverLeaveTheFigureTaller) {
    enterRunner();
    tap();
    player().SetSpeed(0);
    // The scale is read before the first pump, so it is the resting size that the figure has to
    // return to.
    eng::Vec3 base = player().playerHolder->localScale();
    for (int i = 0; i < 5; ++i) {
        // Pumps start 0.05 seconds apart, while the previous one is still running. If a pump took
        // the current, enlarged scale as its base, the figure would grow with each one.
        player().ScalePlayerBody();
        run(0.05f);
    }
    run(0.5f);
    EXPECT_NEAR(player().playerHolder->localScale().y, base.y, 1e-4f);
}

TEST_F(RunnerWorldTest, AnEmptyLegBeforeTheEndRoadFallsAndIsRevived) {
    enterRunner();
    tap();
    run(1.0f);
    // Dividing by zero empties the left leg whatever its count.
    player().ChangeCubes(0, GateOperator::Div, 0);
    step();
    EXPECT_EQ(manager().State(), RunState::DYING);
    EXPECT_EQ(player().GetSpeed(), 0.0f);
    EXPECT_EQ(player().puppetMaster->mode(), eng::RagdollMode::Active);
    // Distance and pelvis height are taken at the moment of death, to compare with the collapse
    // and with the place of the revive.
    const float at = player().DistanceFromBegin();
    const float pelvisUp = player().ik->pelvis->position().y;
    run(1.0f);
    EXPECT_LT(player().ik->pelvis->position().y, pelvisUp - 0.5f);  // the figure collapses
    // The counter is cleared just before the revive, so what it holds afterwards comes from the
    // refill.
    CommonModel::inst().leftVibrateTimes = 0;
    // Together with the second above, this makes 2.1 seconds since the death, enough for the
    // revive to have happened.
    run(1.1f);
    EXPECT_EQ(manager().State(), RunState::RUNNING);
    EXPECT_EQ(player().puppetMaster->mode(), eng::RagdollMode::Disabled);
    EXPECT_TRUE(player().ik->enabled());
    EXPECT_EQ(player().GetLeftCubeCnt(), 1);
    EXPECT_EQ(player().GetRightCubeCnt(), 1);
    EXPECT_LT(player().DistanceFromBegin(), at + 0.5f);
    // One death leaves one entry.
    EXPECT_EQ(manager().lstDeadPos, std::vector<int>{0});
    // The refill is recorded: no burst of haptic pulses follows the revive.
    EXPECT_LE(CommonModel::inst().leftVibrateTimes, 1);
}

TEST_F(RunnerWorldTest, ARevivedRoadIsClearedUpToTheNextGroup) {
    enterRunner();
    tap();
    // Road 2 of map 1: a pickup at z 3, a hole in the middle, a wall on the right at z 8.
    VoyagerBase* v = player().Voyager();
    // The player is put well into road 2 before dying, so this road has both a near part to clear
    // and a far part to keep.
    v->Teleport(24.5f);
    step();
    player().ChangeCubes(0, GateOperator::Div, 0);
    step();
    run(2.1f);
    eng::Transform* road = manager().GetRoadsWithoutStart()[2];
    // The floor piece stands at the road's origin, nearer than the pickup at z 3: plain floor now.
    EXPECT_FALSE(road->find("Road00_Cube")->gameObject().activeSelf());
    EXPECT_TRUE(road->find("Road00_0")->gameObject().activeSelf());
    // The wall beyond the anchor stays; so does everything on the next road.
    EXPECT_TRUE(road->find("Wall_1")->gameObject().activeSelf());
    EXPECT_TRUE(manager().GetRoadsWithoutStart()[3]->find("Road00_Cube")->gameObject().activeSelf());
    EXPECT_TRUE(road->find("HpCube_1")->gameObject().activeSelf());
}

TEST_F(RunnerWorldTest, TimersOfAGoneManagerDoNothing) {
    enterRunner();
    tap();
    player().ChangeCubes(0, GateOperator::Div, 0);
    step();
    ASSERT_EQ(manager().State(), RunState::DYING);
    // The scene goes while the revive and a finish delay are pending.
    manager().OnGameFinish(true, FailType::NONE, 0, 0, 1.0f);
    world.loadScene("Preload");
    step();
    EXPECT_EQ(ParkourManager::inst(), nullptr);
    // Three seconds outlast both the finish delay and the revive, which the tests above see done
    // within 2.1 seconds.
    run(3.0f);  // neither timer calls into the freed manager
    EXPECT_EQ(world.sceneName(), "Preload");
}

TEST_F(RunnerWorldTest, WallsKnockOutTheCubesTheyTouchAndPickupsGoToOneLeg) {
    enterRunner();
    tap();
    player().SetSpeed(0);
    player().ChangeCubes(0, GateOperator::Add, 4);  // 5
    player().ChangeCubes(1, GateOperator::Add, 4);
    run(0.5f);
    PlayerCubeControl* left = player().LeftCubes();
    // A wall two cubes high right at the left stack.
    auto* wallGo = world.createObject("Wall_test");
    wallGo->setTag("CubeWall");
    wallGo->transform().setPosition(left->transform().position());
    auto* wall = wallGo->addComponent<eng::BoxCollider>();
    // The box reaches from 0 to 1 in height, which covers the two lowest cubes of 0.5, so 5 - 2
    // leaves 3.
    wall->size = {0.3f, 1.0f, 0.5f};
    wall->center = {0, 0.5f, 0};
    step(2);
    EXPECT_EQ(left->GetCubeCnt(), 3);
    // The number on the stack uses one sprite per digit, so 3 needs a single one.
    EXPECT_EQ(left->_lstNumberSpriteRenderer.size(), 1u);
    EXPECT_EQ(left->_lstNumberSpriteRenderer.front()->name(), "3");
    // The wall is removed so that it cannot take further cubes while the pickups are counted.
    world.destroy(wallGo);

    // A pickup group touched by both legs in the same step goes to one leg.
    auto* group = world.createObject("HpCube_test");
    for (int i = 0; i < 4; ++i) {
        auto* c = world.createObject("Hp" + std::to_string(i), &group->transform());
        c->setTag("CubeHp");
        c->transform().setPosition(player().transform().position());
        auto* b = c->addComponent<eng::BoxCollider>();
        b->isTrigger = true;
        // A width of 4 around the player's position covers both legs, so both touch the group in
        // the same step.
        b->size = {4, 1, 1};
    }
    const int before = player().GetLeftCubeCnt() + player().GetRightCubeCnt();
    step(2);
    // The total must rise by exactly 4; a rise of 8 would mean that both legs had collected the
    // group.
    EXPECT_EQ(player().GetLeftCubeCnt() + player().GetRightCubeCnt(), before + 4);
    EXPECT_FALSE(group->activeSelf());
}

TEST_F(RunnerWorldTest, StackLayoutTimesAndDigits) {
    enterRunner();
    PlayerCubeControl* leg = player().LeftCubes();
    // This starts from one cube, so the stack is 5, then 8 and then 18 after the two additions
    // below.
    leg->ChangeCubes(4, true, false);  // 5, laid out
    leg->AddCubes(3, true);
    EXPECT_NEAR(leg->FormatDuration(), 0.3f, 1e-4f);  // the top cube has 3 heights to travel
    leg->AddCubes(10, false);
    leg->lstCube.front()->setLocalPosition({0, 0, 0});
    // With the front cube back at the bottom the travel is far longer, and the time stops at its
    // upper limit of 0.35.
    EXPECT_NEAR(leg->FormatDuration(), 0.35f, 1e-4f);
    leg->FormatCube(false);
    // Once everything is laid out nothing has to travel, and the time falls to its lower limit of
    // 0.1.
    EXPECT_NEAR(leg->FormatDuration(), 0.1f, 1e-4f);
    leg->RemoveCubes(6, true, false);  // 12
    leg->RefreshCubesShowNumber();
    ASSERT_EQ(leg->_lstNumberSpriteRenderer.size(), 2u);
    // The two digits of 12 sit 0.24 apart, centred on the stack.
    EXPECT_NEAR(leg->_lstNumberSpriteRenderer[0]->transform().localPosition().x, -0.12f, 1e-4f);
    EXPECT_NEAR(leg->_lstNumberSpriteRenderer[1]->transform().localPosition().x, 0.12f, 1e-4f);
    // Removing more than there is empties the stack; an index past the top has no height.
    leg->RemoveCubes(40, true, false);
    EXPECT_EQ(leg->GetCubeCnt(), 0);
    EXPECT_EQ(leg->GetCubeTopSideHigh(3), 0.0f);
}

TEST_F(RunnerWorldTest, ClimbEndRoadHoldsTheLegsClosedAndSprintAccelerates) {
    enterRunner(7, 2);
    tap();
    ParkourModel& m = ParkourModel::inst();
    // The end-road state is set directly on the model, so no trigger has to be reached first.
    m.onEndRoad = true;
    m.endRoadMode = EndRoadMode::CLIMB;
    player().cubesRight->setLocalPosition({0.26f, 0, 0});
    // The right arrow normally spreads the legs. On a climb end road the same key must leave them
    // at 0.26.
    world.ensureSystem<eng::InputSystem>().setKey(eng::Key::Right, true);
    run(0.5f);
    world.ensureSystem<eng::InputSystem>().setKey(eng::Key::Right, false);
    EXPECT_NEAR(player().cubesRight->localPosition().x, 0.26f, 1e-4f);
    m.endRoadMode = EndRoadMode::SPRINT;
    // Stacks of 41 leave cubes to spare for whatever the legs meet in the three seconds of
    // running.
    player().ChangeCubes(0, GateOperator::Add, 40);
    player().ChangeCubes(1, GateOperator::Add, 40);
    player().SetSpeed(5);
    run(3.0f);
    EXPECT_NEAR(player().GetSpeed(), 8.0f, 0.1f);
}

}  // namespace

namespace {

using runnertest::RunnerWorldTest;

// A leg starts with 6 cubes and crosses one obstacle at a chosen spread. Water and a hole under
// closed legs cost 2 or 3 cubes over their 2 units of length, while spread legs pass beside the
// hole and lose none.
TEST_F(RunnerWorldTest, WaterTakesACubePerUnitAndAMiddleHoleOnlyClosedLegs) {
    struct Case { float from, to, spread; int lostMin, lostMax; const char* what; };
    // Map 1: water across the road at z 67..69; a hole in the middle at z 29..31.
    for (Case c : {Case{64, 72, 0.26f, 2, 3, "water"}, Case{28, 31.3f, 0.26f, 2, 3, "hole, legs closed"},
                   Case{28, 31.3f, 1.4f, 0, 0, "hole, legs spread"}}) {
        // The scene is entered anew for each case, so cubes lost in one do not count in the next.
        enterRunner();
        tap();
        VoyagerBase* v = player().Voyager();
        v->Teleport(c.from);
        player().ChangeCubes(0, GateOperator::Add, 5);
        player().ChangeCubes(1, GateOperator::Add, 5);
        player().cubesLeft->setLocalPosition({-c.spread, 0, 0});
        player().cubesRight->setLocalPosition({c.spread, 0, 0});
        ParkourModel::inst().playerState = PlayerState::NONE;
        step();
        // The condition also acts: it puts playerState back to NONE at each poll until the voyager
        // has passed the far edge.
        ASSERT_TRUE(runUntil([&] {
            ParkourModel::inst().playerState = PlayerState::NONE;
            return v->distanceFromBegin >= c.to;
        }, 5.0f));
        // Here left means the cubes that remain, taken for both legs in turn, so 6 - left is the
        // number lost.
        for (int left : {player().GetLeftCubeCnt(), player().GetRightCubeCnt()}) {
            EXPECT_GE(6 - left, c.lostMin) << c.what;
            EXPECT_LE(6 - left, c.lostMax) << c.what;
        }
    }
}

}  // namespace
