// The guide's camera probe, the pointer around the player and the guide manager, in the test shop
// with a main camera on the rig looking down at the player.
#include <gtest/gtest.h>

#include <functional>

#include "mart/GuideCamProbe.h"
#include "mart/GuideManager.h"
#include "mart/GuideModel.h"
#include "mart/MartLaterSteps.h"
#include "mart/PlayerGuidePointer.h"
#include "platform/camera/camera.h"
#include "tests/mart/guide_test_support.h"

namespace {

using namespace marttest;

// Adds a camera probe to the shared shop fixture, with timings short enough for a flight to be
// under way after 8 steps and finished within the 3 seconds the tests wait.
class GuideSceneTest : public GuideShopTest {
protected:
    GuideCamProbe* MakeProbe() {
        eng::GameObject* go = world.createObject("CamProbe");
        auto* probe = go->addComponent<GuideCamProbe>();
        probe->_delay = 0.1f;
        probe->_speed = 20;
        probe->_maxDur = 0.5f;
        return probe;
    }
    // Out of the camera's view while the rig is on the player, which the first test checks before
    // relying on it.
    static constexpr eng::Vec3 kFar{40, 0, 40};
};

TEST_F(GuideSceneTest, OnScreenTargetsDoNotMoveTheCamera) {
    Shop s = StartWithCamera();
    EXPECT_TRUE(GuideCamProbe::IsTargetInScreen(world, eng::Vec3{0, 0, 0}));
    EXPECT_FALSE(GuideCamProbe::IsTargetInScreen(world, kFar));
    GuideCamProbe* probe = MakeProbe();
    probe->DoGuide(eng::Vec3{0, 0, 0});
    // Even a target already in view is not reported as guided at once; the delay has to pass
    // first.
    EXPECT_FALSE(probe->hasGuided);
    Step(world, 6);  // past the delay
    EXPECT_TRUE(probe->hasGuided);
    // The rig ends up still on the player: for a target in view the probe is not given the camera.
    EXPECT_EQ(s.rig->GetTarget(), &s.player->transform());
}

// Where the rig goes after a flight: what it followed before the first flight, whatever is asked
// meanwhile; the player when that is gone; never the probe or a destroyed object.
TEST_F(GuideSceneTest, TheRigReturnsToALiveTargetAfterOverlappingFlights) {
    // The rows share one shop and one rig, so the loop builds its own probe and earlier target for
    // a row and destroys them at its end.
    const struct {
        const char* what;
        bool secondFlight;
        bool destroyBefore;
        bool back;
    } cases[] = {
        {"one flight", false, false, false},
        {"one flight there and back", false, false, true},
        {"a second flight asked mid-flight", true, false, false},
        {"the earlier target destroyed mid-flight", true, true, false},
    };
    Shop s = StartWithCamera();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::GameObject* before = world.createObject("Before");
        s.rig->SetTarget(&before->transform());
        GuideCamProbe* probe = MakeProbe();
        probe->back = c.back;
        probe->DoGuide(kFar);
        Step(world, 8);
        // Eight steps take the probe past its delay and into the flight. The checks of a
        // mid-flight request or destruction mean nothing otherwise, so the test stops here if it
        // is not flying.
        ASSERT_TRUE(probe->flying());
        EXPECT_EQ(s.rig->GetTarget(), &probe->transform());
        // Asked while the rig is following the probe itself. If the target to return to were taken
        // anew at this point, the rig would be handed back to the probe.
        if (c.secondFlight) probe->DoGuide(eng::Vec3{-40, 0, 40});
        if (c.destroyBefore) world.destroy(before);
        ASSERT_TRUE(RunUntil(world, [&] { return probe->hasGuided; }, 3.0));
        EXPECT_FALSE(probe->flying());
        // With destroyBefore set, the earlier object is already gone here, so its transform must
        // not be touched; the player's is expected instead.
        eng::Transform* expected = c.destroyBefore ? &s.player->transform() : &before->transform();
        EXPECT_EQ(s.rig->GetTarget(), expected);
        if (c.back) {
            // The probe was created without a position, so its start is the origin and the length
            // is its distance from there.
            EXPECT_LT(probe->transform().position().length(), 0.01f) << "back where it started";
        }
        world.destroy(&probe->gameObject());
        // Skipped when the row has already destroyed the object; the step after it carries out the
        // pending destruction before the next row begins.
        if (!c.destroyBefore) world.destroy(before);
        Step(world);
    }
}

TEST_F(GuideSceneTest, AProbeDestroyedMidFlightHandsTheRigBackToThePlayer) {
    Shop s = StartWithCamera();
    GuideCamProbe* probe = MakeProbe();
    probe->DoGuide(kFar);
    Step(world, 8);
    ASSERT_EQ(s.rig->GetTarget(), &probe->transform());
    // The rig is following the probe at this moment, so the probe has to give it up while being
    // destroyed, or the rig would be left with a dead target.
    world.destroy(&probe->gameObject());
    Step(world);
    EXPECT_EQ(s.rig->GetTarget(), &s.player->transform());
}

TEST_F(GuideSceneTest, ThePointerShowsOnlyForFarOffScreenTargets) {
    Shop s = StartWithCamera();
    eng::GameObject* go = world.createObject("Pointer");
    auto* pointer = go->addComponent<PlayerGuidePointer>();
    eng::GameObject* arrow = world.createObject("Arrow", &go->transform());
    pointer->_objArrow = eng::Handle<eng::GameObject>(arrow);
    // Measured from the origin, the two hidden cases are about 1.41 and 0.5 away, under this limit
    // of 3; the two shown ones are about 56.6 and 40 away.
    pointer->_minShowDir = 3;
    const struct {
        eng::Vec3 target;
        bool shown;
    } cases[] = {{kFar, true}, {eng::Vec3{1, 0, 1}, false}, {eng::Vec3{0, 0, 0.5f}, false}, {eng::Vec3{-40, 0, 0}, true}};
    for (const auto& c : cases) {
        pointer->Guide2Pos(c.target);
        // The pointer moves, turns and shows or hides its arrow during a frame, so the new target
        // needs a step before the checks.
        Step(world);
        EXPECT_EQ(pointer->arrowShown(), c.shown) << c.target.x << "," << c.target.z;
        // The pointer stays with the player even while its arrow is hidden.
        EXPECT_LT((go->transform().position() - s.player->transform().position()).length(), 1e-4f);
        if (c.shown) {
            const eng::Vec3 want = (c.target - s.player->transform().position()).normalized();
            // The dot product of two unit directions, taken over x and z; above 0.99 means within
            // about 8 degrees of the target.
            EXPECT_GT(go->transform().forward().x * want.x + go->transform().forward().z * want.z, 0.99f);
        }
    }
}

TEST_F(GuideSceneTest, NoCameraFlightWithoutAGuideTreeCameraBranch) {
    Shop s = StartWithCamera();
    int calls = 0;
    calleeVoid cb([&] { ++calls; });
    eng::GameObject* target = world.createObject("NewMap");
    // Asked twice: here before a manager has been created, and below with a manager that has been
    // given no tree. Both answer false, and neither callback is called even after more steps, so a
    // caller that gets false must carry on by itself.
    EXPECT_FALSE(MartLaterSteps::GuideFlyCameraTo(target->transform(), cb, cb));
    eng::GameObject* g = world.createObject("Guide");
    auto* manager = g->addComponent<GuideManager>();
    Step(world);
    ASSERT_EQ(GuideManager::inst(), manager);
    EXPECT_FALSE(MartLaterSteps::GuideFlyCameraTo(target->transform(), cb, cb));
    Step(world, 5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(s.rig->GetTarget(), &s.player->transform());
}

TEST_F(GuideSceneTest, TheUpgradeHintNeedsTheHireAreaAndAnUnfinishedHint) {
    StartWithCamera();
    eng::GameObject* g = world.createObject("Guide");
    g->addComponent<GuideManager>();
    Step(world);
    EXPECT_EQ(GuideModel::inst().currUIGuideId(), GuideId::NONE);  // the hire area is locked
    // The hint is put up by hand and its step marked finished. NONE at the end therefore means
    // that the hint was taken down, not that it was never up.
    GuideModel::inst().setCurrUIGuideId(GuideId::GUIDE_UPGRADE);
    GuideModel::inst().SetGuideFinish(GuideId::GUIDE_UPGRADE);
    Unlock(MartBuilding::AREA_HIRE_EMPLOYEE);
    Step(world);
    EXPECT_EQ(GuideModel::inst().currUIGuideId(), GuideId::NONE);
}

// The arrow and the pointer stay on a target that moves (a building growing in as it unlocks) until
// they are shown elsewhere or hidden.
TEST_F(GuideSceneTest, TheAidsFollowAMovingTarget) {
    StartWithCamera();
    eng::GameObject* g = world.createObject("Guide");
    auto* manager = g->addComponent<GuideManager>();
    eng::GameObject* arrow = world.createObject("Arrow", &g->transform());
    manager->_objGuideArrow = eng::Handle<eng::GameObject>(arrow);
    eng::GameObject* p = world.createObject("Pointer", &g->transform());
    auto* pointer = p->addComponent<PlayerGuidePointer>();
    manager->_pointer = eng::Handle<PlayerGuidePointer>(pointer);
    eng::GameObject* target = world.createObject("Target");
    Step(world);
    // In the last row the aids are switched on again by hand without being given a target, which
    // shows that Prepare4NewGuide forgot the old one and did not merely hide them.
    const struct {
        const char* what;
        std::function<void()> after;  // run once the aids are on the target
        bool follows;
    } cases[] = {
        {"shown on the target", [] {}, true},
        {"then shown at a fixed point", [&] { manager->ShowGuideArrowAt(eng::Vec3{1, 0, 1}); pointer->Guide2Pos(eng::Vec3{1, 0, 1}); }, false},
        {"then hidden and shown again", [&] { manager->Prepare4NewGuide(); arrow->setActive(true); p->setActive(true); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the starting point, because the row before left the target at (30, 0, 25).
        target->transform().setPosition(eng::Vec3{20, 0, 20});
        manager->ShowGuideArrowOn(target->transform());
        manager->GuidePlayer2(target->transform());
        c.after();
        // Recorded after the row's own action, so the rows that do not follow are compared with
        // the place that action left the aids.
        const eng::Vec3 before = arrow->transform().position();
        const eng::Vec3 aimBefore = pointer->target();
        target->transform().setPosition(eng::Vec3{30, 0, 25});
        Step(world);
        const eng::Vec3 want = c.follows ? eng::Vec3{30, 0, 25} : before;
        const eng::Vec3 aimWant = c.follows ? eng::Vec3{30, 0, 25} : aimBefore;
        EXPECT_LT((arrow->transform().position() - want).length(), 1e-4f);
        EXPECT_LT((pointer->target() - aimWant).length(), 1e-4f);
    }
    // A target that goes away leaves the aids where they were.
    manager->ShowGuideArrowOn(target->transform());
    // The target still stands at (30, 0, 25) from the last row, so that is where both aids must
    // stay.
    manager->GuidePlayer2(target->transform());
    world.destroy(target);
    // The destruction is carried out within the first step, so the second one updates the aids
    // with their target already gone.
    Step(world, 2);
    EXPECT_LT((arrow->transform().position() - eng::Vec3{30, 0, 25}).length(), 1e-4f);
    EXPECT_LT((pointer->target() - eng::Vec3{30, 0, 25}).length(), 1e-4f);
}

}  // namespace
