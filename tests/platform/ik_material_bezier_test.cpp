// Leg IK and the ragdoll switch, per-object material properties, Bezier paths.
#include <gtest/gtest.h>

#include "platform/bezier/bezier.h"
#include "platform/core/engine.h"
#include "platform/core/shape.h"
#include "platform/ik/ik.h"
#include "platform/material/material.h"
#include "platform/physics/physics.h"

namespace {

// Seconds of simulated time per frame, so a loop of 60 frames runs the world for one second.
constexpr float kFrame = 1.0f / 60.0f;

TEST(LegIk, KneeSolvesBothLengthsAndStretchesOnlyAsFarAsReachAllows) {
    eng::Vec3 foot;
    // The hip is at (0, 2, 0) and the ankle target about 1.68 away, within the 2 units of the two
    // bones, so a bent leg can meet both lengths. foot is an output: it receives where the ankle
    // ends up.
    eng::Vec3 knee = eng::solveKnee({0, 2, 0}, {0.5f, 0.4f, 0}, 1.0f, 1.0f, {0, 0, 1}, 0, foot);
    EXPECT_NEAR(eng::Vec3::distance({0, 2, 0}, knee), 1.0f, 1e-4f);
    EXPECT_NEAR(eng::Vec3::distance(knee, foot), 1.0f, 1e-4f);
    EXPECT_GT(knee.z, 0.0f);  // bends toward the given direction
    struct Case { float reach, footY; };
    for (Case c : {Case{0, 0.0f}, Case{1, -1.0f}, Case{0.5f, -0.5f}}) {
        // This target is 3 below the hip while the bones total 2, which leaves a gap of 1. Reach 0
        // stops the foot at y = 2 - 2 = 0, reach 1 stretches it to the target at -1, and 0.5
        // covers half the gap to -0.5.
        eng::solveKnee({0, 2, 0}, {0, -1, 0}, 1.0f, 1.0f, {0, 0, 1}, c.reach, foot);
        EXPECT_NEAR(foot.y, c.footY, 1e-4f) << c.reach;
    }
}

TEST(LegIk, AChainOnTheSceneFollowsItsTargetsAndHoldsWhenSwitchedOff) {
    eng::World world;
    auto* root = world.createObject("Figure");
    auto* ik = root->addComponent<eng::LegIK>();
    auto* pelvis = world.createObject("Pelvis", &root->transform());
    pelvis->transform().setLocalPosition({0, 2, 0});
    auto* thigh = world.createObject("Thigh", &pelvis->transform());
    auto* shin = world.createObject("Shin", &thigh->transform());
    // The local offsets of shin and foot are what give the bone lengths: 1 + 1 makes the leg
    // length of 2 checked below.
    shin->transform().setLocalPosition({0, -1, 0});
    auto* foot = world.createObject("Foot", &shin->transform());
    foot->transform().setLocalPosition({0, -1, 0});
    auto* target = world.createObject("Target");
    target->transform().setPosition({0.3f, 0.5f, 0});
    ik->pelvis = eng::Handle<eng::Transform>(&pelvis->transform());
    ik->left = {eng::Handle<eng::Transform>(&thigh->transform()), eng::Handle<eng::Transform>(&shin->transform()),
                eng::Handle<eng::Transform>(&foot->transform())};
    // Just the left leg gets joints and a target; the right one stays unset, and the frame has to
    // cope with that.
    ik->leftFootTarget = eng::Handle<eng::Transform>(&target->transform());
    world.frame(kFrame);
    EXPECT_NEAR(eng::Vec3::distance(foot->transform().position(), target->transform().position()), 0.0f, 1e-3f);
    EXPECT_NEAR(ik->legLength(ik->left), 2.0f, 1e-4f);
    ik->setEnabled(false);
    eng::Vec3 held = foot->transform().position();
    // The new target is 1.3 from the hip and so within reach. A solver that still ran would move
    // the foot, which makes the unchanged position a real check of the switch.
    target->transform().setPosition({-0.5f, 0.8f, 0});
    world.frame(kFrame);
    EXPECT_NEAR(eng::Vec3::distance(foot->transform().position(), held), 0.0f, 1e-4f);
}

TEST(Ragdoll, ActiveDropsThePartsAndDisabledPutsThemBack) {
    eng::World world;
    auto* floor = world.createObject("Floor");
    auto* box = floor->addComponent<eng::BoxCollider>();
    box->size = {10, 1, 10};
    // Half the box height of 1 is 0.5, so this centre puts the top face of the floor at y = 0.
    box->center = {0, -0.5f, 0};
    auto* fig = world.createObject("Figure");
    auto* part = world.createObject("Body", &fig->transform());
    part->transform().setLocalPosition({0, 2, 0});
    auto* rag = fig->addComponent<eng::Ragdoll>();
    rag->parts = {eng::Handle<eng::Transform>(&part->transform())};
    // The part is at its rest height of 2 when the mode changes, and that is the pose Disabled
    // must bring back after the fall.
    rag->setMode(eng::RagdollMode::Active);
    for (int i = 0; i < 60; ++i) world.frame(kFrame);
    EXPECT_LT(part->transform().position().y, 1.0f);
    rag->setMode(eng::RagdollMode::Disabled);
    // Checked before another frame runs, because the switch itself restores the pose. The ten
    // frames after it show that no leftover motion pulls the part down again.
    EXPECT_NEAR(part->transform().localPosition().y, 2.0f, 1e-5f);
    for (int i = 0; i < 10; ++i) world.frame(kFrame);
    EXPECT_NEAR(part->transform().localPosition().y, 2.0f, 1e-5f);
}

TEST(MaterialProperties, ABlockOverridesTheColourOnlyOnObjectsThatDraw) {
    eng::World world;
    auto* drawn = world.createObject("Drawn");
    auto* shape = drawn->addComponent<eng::Shape>();
    shape->color = {0.2f, 0.2f, 0.2f, 1};
    auto* empty = world.createObject("Empty");
    eng::MaterialPropertyBlock block;
    block.setColor("_Color", {1, 0, 0, 1});
    block.setVector("_MainTex_ST", {1, 1, 0.5f, 0.25f});
    // An object without a Shape refuses the block and keeps nothing of it, so reading it back
    // gives an empty block.
    EXPECT_FALSE(eng::setPropertyBlock(*empty, block));
    EXPECT_TRUE(eng::getPropertyBlock(*empty).empty());
    // With no block set, drawColor hands back the colour passed in; with one set, the block's
    // _Color wins and shape->color itself is not consulted.
    EXPECT_EQ(eng::drawColor(*drawn, shape->color), shape->color);
    ASSERT_TRUE(eng::setPropertyBlock(*drawn, block));
    EXPECT_EQ(eng::drawColor(*drawn, shape->color), (eng::Color{1, 0, 0, 1}));
    EXPECT_EQ(eng::getPropertyBlock(*drawn).getVector("_MainTex_ST").z, 0.5f);
    // An unknown name reads as a default Vec4 instead of failing.
    EXPECT_EQ(eng::getPropertyBlock(*drawn).getVector("_Missing"), eng::Vec4{});
}

TEST(BezierPath, EvaluatesSpacesEvenlyAndRejectsMalformedPaths) {
    eng::BezierPath straight({0, 0, 0}, {0, 0, 10});
    EXPECT_EQ(straight.numAnchors(), 2);
    EXPECT_NEAR(straight.evaluate(0, 0.5f).z, 5.0f, 1e-4f);
    auto pts = straight.evenlySpaced(2.0f);
    // A length of 10 at spacing 2 gives points at 0, 2, 4, 6, 8 and 10: both ends are included,
    // hence six and not five.
    ASSERT_EQ(pts.size(), 6u);
    for (std::size_t i = 1; i < pts.size(); ++i) EXPECT_NEAR(eng::Vec3::distance(pts[i - 1], pts[i]), 2.0f, 1e-3f);
    straight.addSegment({10, 0, 10});
    EXPECT_EQ(straight.numSegments(), 2);
    // With one argument, evaluate takes a parameter for the whole path, so 1 is the end of the
    // last segment. The two-argument form above takes a segment index and a position within it.
    EXPECT_NEAR(straight.evaluate(1.0f).x, 10.0f, 1e-4f);
    straight.setAnchor(5, {1, 1, 1});  // beyond the anchors: nothing
    // Two cubic segments sharing an anchor use 2 * 3 + 1 = 7 points, so index 6 is the last
    // anchor.
    EXPECT_EQ(straight.point(6), (eng::Vec3{10, 0, 10}));
    // One cubic segment needs four points. With two, the path is invalid, and its queries give
    // default or empty results instead of reading past the points.
    eng::BezierPath broken(std::vector<eng::Vec3>{{0, 0, 0}, {1, 0, 0}});
    EXPECT_FALSE(broken.valid());
    EXPECT_EQ(broken.evaluate(0.5f), eng::Vec3{});
    EXPECT_TRUE(broken.evenlySpaced(1).empty());
}

}  // namespace
