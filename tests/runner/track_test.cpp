// Track objects and controls: swipes and keys, the sliding cube, renderer overrides, the end-road
// trigger, the sprint road's walls, the camera's view and the map cycle.
#include <gtest/gtest.h>

#include "foundation/follow_player.h"
#include "platform/camera/camera.h"
#include "platform/material/material.h"
#include "platform/physics/collider.h"
#include "runner/EndRoadTrigger.h"
#include "runner/InputControl.h"
#include "runner/MoveCubeLiner.h"
#include "runner/ResourcePool.h"
#include "runner_test_support.h"

namespace {

using runnertest::RunnerWorldTest;

// Checks controls and track objects, some in the booted runner and some on bare objects in a fresh
// game. Pointer and key events go into the input system and are read back as leg positions after a
// step. The slider, the end-road trigger and the finish are called directly, so their results can
// be checked without running the track up to them. Where the run has been started, the speed is
// usually set to 0 so that the road changes nothing.
TEST_F(RunnerWorldTest, SlidesAboveTheDeadZoneMoveTheLegsAndStillFingersHold) {
    enterRunner();
    tap();
    player().SetSpeed(0);
    auto& input = world.ensureSystem<eng::InputSystem>();
    input.setScreenSize(1080, 1920);
    // A spread of 1.0 lies between the closed 0.26 and the widest 1.75, so the legs have room to
    // move either way.
    player().cubesRight->setLocalPosition({1.0f, 0, 0});
    input.pushPointerDown({540, 900});
    step();
    float x = 540;
    for (int i = 0; i < 10; ++i) {  // half a pixel a frame: inside the dead zone
        // Ten of these add up to 5 pixels, more than one of the slides below. The legs still hold,
        // so movement is judged frame by frame and not from where the finger went down.
        x += 0.5f;
        input.pushPointerMove({x, 900});
        step();
    }
    EXPECT_NEAR(player().cubesRight->localPosition().x, 1.0f, 1e-4f);
    for (int i = 0; i < 6; ++i) {  // two pixels a frame to the left: closing at 5.5 a second
        x -= 2;
        input.pushPointerMove({x, 900});
        step();
    }
    // Six frames at 5.5 a second close the legs by 0.55, from 1.0 to 0.45.
    EXPECT_NEAR(player().cubesRight->localPosition().x, 1.0f - 5.5f * 6 * kFrame, 0.02f);
    // The left leg mirrors the right about the middle.
    EXPECT_NEAR(player().cubesLeft->localPosition().x, -player().cubesRight->localPosition().x, 1e-5f);
    input.pushPointerUp({x, 900});
    step();
    // The right arrow spreads them to the limit.
    input.setKey(eng::Key::Right, true);
    // Half a second is long enough to reach the limit, and the legs must stop there.
    run(0.5f);
    input.setKey(eng::Key::Right, false);
    EXPECT_NEAR(player().cubesRight->localPosition().x, 1.75f, 1e-4f);
    step();
    EXPECT_EQ(ParkourModel::inst().playerState, PlayerState::NONE);
}

TEST_F(RunnerWorldTest, TheSlidingCubeClampsOnItsBoundAndTurns) {
    startFresh(1);
    auto* go = world.createObject("Slider");
    go->transform().setLocalPosition({0, 0, 1.9f});
    auto* m = go->addComponent<MoveCubeLiner>();
    m->dir = {0, 0, 1};
    m->speed = 4;
    m->rangeAxis = 2;
    m->rangeMin = -2;
    m->rangeMax = 2;
    // 1.9 + 4 * 0.05 would be 2.1, so the cube is set on its bound of 2.0 exactly.
    m->Move(0.05f);
    EXPECT_NEAR(go->transform().localPosition().z, 2.0f, 1e-5f);
    m->Move(0.05f);  // turns instead of moving
    EXPECT_TRUE(m->back);
    EXPECT_NEAR(go->transform().localPosition().z, 2.0f, 1e-5f);
    m->Move(0.05f);
    // The cube now runs backwards: 2.0 - 0.2 = 1.8.
    EXPECT_NEAR(go->transform().localPosition().z, 1.8f, 1e-5f);
    m->speed = 0;
    m->Move(0.05f);
    EXPECT_NEAR(go->transform().localPosition().z, 1.8f, 1e-5f);
}

TEST_F(RunnerWorldTest, RendererOverridesAreWrittenOnlyWhenTheyChange) {
    startFresh(1);
    auto* go = world.createObject("Tile");
    go->addComponent<eng::Shape>()->color = {0.5f, 0.5f, 0.5f, 1};
    auto* s = go->addComponent<MaterialPropertyBlockSetting>();
    step();
    EXPECT_FALSE(eng::getPropertyBlock(*go).has("_Color"));  // unchanged values write nothing
    s->color = {0, 1, 0, 1};
    s->offset = {0.25f, 0.5f};
    step();
    EXPECT_EQ(eng::drawColor(*go, {}), (eng::Color{0, 1, 0, 1}));
    // The vector holds the tiling first and the offset after it. The tiling was not changed and
    // stays 1, 1.
    EXPECT_EQ(eng::getPropertyBlock(*go).getVector("_MainTex_ST"), (eng::Vec4{1, 1, 0.25f, 0.5f}));
    // Without a renderer nothing happens.
    auto* bare = world.createObject("Bare");
    bare->addComponent<MaterialPropertyBlockSetting>()->color = {1, 0, 0, 1};
    step();
    // The changed colour must not create a properties component on an object that draws nothing.
    EXPECT_EQ(bare->getComponent<eng::MaterialProperties>(), nullptr);
}

TEST_F(RunnerWorldTest, TheEndRoadTriggerCountsOnlyTheFirstCube) {
    enterRunner();
    tap();
    player().SetSpeed(0);
    auto* go = world.createObject("EndTrigger");
    auto* t = go->addComponent<EndRoadTrigger>();
    t->endRoadMode = EndRoadMode::SPRINT;
    auto* cube = player().LeftCubes()->lstCube.front()->gameObject().getComponent<eng::Collider>();
    t->onTriggerEnter(*cube);
    EXPECT_TRUE(ParkourModel::inst().onEndRoad);
    EXPECT_EQ(manager().State(), RunState::END_ROAD);
    // 99 is a marker that no real leg has here. If the second touch counted again, the left leg's
    // count would replace it.
    manager().leftCubeBeforeEndRoad = 99;
    // The mode is switched as well, so a second touch taking effect would show in the model.
    t->endRoadMode = EndRoadMode::CLIMB;
    t->onTriggerEnter(*cube);
    EXPECT_EQ(ParkourModel::inst().endRoadMode, EndRoadMode::SPRINT);
    EXPECT_EQ(manager().leftCubeBeforeEndRoad, 99);
}

TEST_F(RunnerWorldTest, NoSprintWallTemplateStandsOnThreeSegmentsInARow) {
    // The walls are picked by chance, so several seeds are tried.
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        enterRunner(seed);
        eng::Transform* segs = manager().GetSprintRoad()->find("Roads");
        std::vector<std::string> used;
        for (eng::Transform* seg : segs->children())
            for (eng::Transform* c : seg->children())
                if (!c->gameObject().templateName().empty()) {
                    // The first templated child stands for its segment, and the break keeps it to
                    // one entry each.
                    used.push_back(c->gameObject().templateName());
                    break;
                }
        // Ten entries mean that no segment was skipped, so neighbours in the list are neighbours
        // on the road.
        ASSERT_EQ(used.size(), 10u);
        for (std::size_t i = 2; i < used.size(); ++i)
            EXPECT_FALSE(used[i] == used[i - 1] && used[i] == used[i - 2]) << "seed " << seed << " segment " << i;
    }
}

TEST_F(RunnerWorldTest, TheCameraWidensWithTheSmallerStackAndKeepsItsPitch) {
    enterRunner();
    tap();
    player().SetSpeed(0);
    player().ChangeCubes(0, GateOperator::Add, 4);
    player().ChangeCubes(1, GateOperator::Add, 4);  // smaller stack 5
    // The view eases towards its target, so it gets six seconds to settle before being measured.
    run(6.0f);
    eng::Camera* cam = manager().Camera();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->fieldOfView, 41.0f, 0.1f);
    FollowPlayer* rig = manager().cameraFollow.get();
    EXPECT_NEAR(eng::Quat::angle(rig->customAdditionalRotation, eng::Quat::euler(3.5f, 0, 0)), 0.0f, 0.01f);
    // Both stacks drop from 5 to 2, and the field of view narrows from 41 to 40 while the 3.5
    // degree pitch stays.
    player().ChangeCubes(0, GateOperator::Sub, 3);
    player().ChangeCubes(1, GateOperator::Sub, 3);
    run(6.0f);
    EXPECT_NEAR(cam->fieldOfView, 40.0f, 0.1f);
    EXPECT_NEAR(eng::Quat::angle(rig->customAdditionalRotation, eng::Quat::euler(3.5f, 0, 0)), 0.0f, 0.01f);
}

TEST_F(RunnerWorldTest, WinningTheLastMapResumesAtTheCycleStartWithinTheMapsThereAre) {
    enterRunner(7, 3);
    // A delay of 0 makes the result readable straight after the call.
    manager().OnGameFinish(true, FailType::NONE, 0, 0, 0);
    EXPECT_EQ(ParkourModel::inst().curMapId(), 3);
    EXPECT_EQ(ParkourModel::inst().cycleCnt(), 1);
    // The map built next is 3 again, but the number shown to the player goes on to 4.
    EXPECT_EQ(ParkourModel::inst().showMapId(), 4);
    // A pool with fewer maps than the cycle start resumes at its last map.
    enterRunner(7, 2);
    // The cycle would resume at map 3, which the shortened list no longer has, so map 2 is taken.
    ResourcePool::inst()->lstMap.resize(2);
    manager().OnGameFinish(true, FailType::NONE, 0, 0, 0);
    EXPECT_EQ(ParkourModel::inst().curMapId(), 2);
}

}  // namespace
