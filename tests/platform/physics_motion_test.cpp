#include <gtest/gtest.h>

#include "tests/platform/physics_support.h"

using namespace eng;
using namespace physics_test;
using Trace = std::vector<std::string>;

namespace {

// A floor whose top is y = 0, and a character whose feet are at its position.
struct CharacterFixture : ::testing::Test {
    World world;
    GameObject* floor = makeBox(world, "Floor", {0, -0.5f, 0}, {40, 1, 40}, false);
    GameObject* hero = world.createObject("Hero");
    CharacterController* cc = nullptr;
    void SetUp() override {
        cc = hero->addComponent<CharacterController>();
        cc->center = {0, 1, 0};
        cc->radius = 0.5f;
        cc->height = 2;
        step(world);  // deltaTime is now one 0.02 s frame
    }
    // Walks with a little gravity each call, as a character script would.
    void walk(Vec3 perCall, int calls) {
        for (int i = 0; i < calls; ++i) cc->move(perCall + Vec3{0, -0.05f, 0});
    }
};

}  // namespace

TEST_F(CharacterFixture, SlidesAlongAWallKeepingTheMotionAlongIt) {
    makeBox(world, "Wall", {2, 1, 0}, {1, 4, 40}, false);  // face at x = 1.5
    walk({0.1f, 0, 0.1f}, 40);
    Vec3 p = hero->transform().position();
    EXPECT_NEAR(p.x, 1.0f, 2e-3f);  // radius 0.5 from the face
    EXPECT_NEAR(p.z, 4.0f, 2e-3f);  // the part of the motion along the wall is kept
    EXPECT_NEAR(p.y, 0.0f, 2e-3f);  // on the floor, not in it
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(cc->collisionFlags() & CollidedSides);
    EXPECT_NEAR(cc->velocity().z, 5.0f, 0.05f);  // 0.1 per 0.02 s frame
    EXPECT_NEAR(cc->velocity().x, 0.0f, 0.05f);
}

TEST_F(CharacterFixture, ClimbsLowLedgesButNotWalls) {
    makeBox(world, "Ledge", {3, 0, 0}, {2, 0.4f, 4}, false);  // top at 0.2, from x = 2 to 4
    walk({0.1f, 0, 0}, 30);
    Vec3 p = hero->transform().position();
    EXPECT_GT(p.x, 2.5f);
    EXPECT_NEAR(p.y, 0.2f, 2e-3f);
    EXPECT_TRUE(cc->isGrounded());

    hero->transform().setPosition({0, 0, 10});
    makeBox(world, "Wall", {3, 0.5f, 10}, {2, 1, 4}, false);  // top at 1: too high
    walk({0.1f, 0, 0}, 40);
    p = hero->transform().position();
    EXPECT_NEAR(p.x, 1.5f, 2e-3f);
    EXPECT_NEAR(p.y, 0.0f, 2e-3f);
}

TEST_F(CharacterFixture, FallsWhenNothingIsBelow) {
    hero->transform().setPosition({0, 5, 0});
    cc->move({0, -1, 0});
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(hero->transform().position().y, 4.0f, 1e-4f);
    // A long fall in one move stops on the floor rather than passing through it.
    cc->move({0, -20, 0});
    EXPECT_NEAR(hero->transform().position().y, 0.0f, 2e-3f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(cc->collisionFlags() & CollidedBelow);
}

TEST_F(CharacterFixture, WhatTheCharacterCarriesDoesNotBlockIt) {
    hero->addComponent<BoxCollider>()->center = {0, 1, 0};
    GameObject* crate = makeBox(world, "Crate", {0, 1, 0.6f}, {0.5f, 0.5f, 0.5f}, false);
    crate->transform().setParent(&hero->transform());
    hero->transform().setPosition({0, 0.001f, 0});
    cc->move({0.3f, 0, 0});
    EXPECT_NEAR(hero->transform().position().x, 0.3f, 1e-5f);
    EXPECT_NEAR(hero->transform().position().z, 0.0f, 1e-5f);
}

TEST_F(CharacterFixture, WalkingThroughAnAreaEntersStaysAndExits) {
    Trace trace;
    makeBox(world, "Area", {2, 1, 0}, {1, 2, 1}, true, &trace);
    struct Walker : Component {
        CharacterController* cc = nullptr;
        void onFixedStep() override { cc->move({0.1f, -0.01f, 0}); }
    };
    hero->transform().setPosition({0.05f, 0, 0});
    hero->addComponent<Walker>()->cc = cc;
    step(world, 50);
    // In the area while 1 < x < 3 (x = 1.05 ... 2.95): 20 steps, the first being the enter.
    ASSERT_EQ(trace.size(), 21u);
    EXPECT_EQ(trace.front(), "Area:enter:Hero");
    EXPECT_EQ(trace.back(), "Area:exit:Hero");
    for (std::size_t i = 1; i + 1 < trace.size(); ++i) EXPECT_EQ(trace[i], "Area:stay:Hero");
}

namespace {

// Ground top at y = 0.
struct BodyFixture : ::testing::Test {
    World world;
    GameObject* ground = makeBox(world, "Ground", {0, -0.5f, 0}, {10, 1, 10}, false);
    PhysicsBody* crate(Vec3 at, Vec3 size = {1, 1, 1}) {
        GameObject* go = makeBox(world, "Crate", at, size, false);
        return go->addComponent<PhysicsBody>();
    }
};

}  // namespace

TEST_F(BodyFixture, FallingCubesLandOnTopOfBoxesAndStay) {
    PhysicsBody* a = crate({0, 5, 0});
    PhysicsBody* b = crate({0.2f, 8, 0});
    step(world, 30);
    EXPECT_FALSE(a->isGrounded());
    EXPECT_LT(a->velocity.y, -1.0f);
    step(world, 200);
    EXPECT_NEAR(a->transform().position().y, 0.5f, 0.01f);
    EXPECT_NEAR(b->transform().position().y, 1.5f, 0.02f);  // on the first cube
    EXPECT_TRUE(a->isGrounded());
    EXPECT_NEAR(a->velocity.y, 0.0f, 0.5f);
}

TEST_F(BodyFixture, FastBodiesDoNotPassThroughThinFloors) {
    makeBox(world, "Plate", {0, 3, 0}, {10, 0.1f, 10}, false);  // top at 3.05
    PhysicsBody* a = crate({0, 6, 0});
    a->velocity = {0, -60, 0};
    step(world, 20);
    EXPECT_NEAR(a->transform().position().y, 3.55f, 0.02f);
}

TEST_F(BodyFixture, TurnedCubeRestsOnItsLowestCorner) {
    PhysicsBody* a = crate({0, 3, 0});
    a->transform().setEulerAngles({0, 0, 30});
    step(world, 150);
    EXPECT_NEAR(a->transform().position().y, 0.5f * (std::cos(30 * kDeg2Rad) + std::sin(30 * kDeg2Rad)), 0.02f);
}

TEST_F(BodyFixture, BodyWithoutAColliderStopsAtTheSurface) {
    GameObject* go = world.createObject("Dot");
    go->transform().setPosition({1, 2, 1});
    auto* body = go->addComponent<PhysicsBody>();
    step(world, 100);
    EXPECT_NEAR(go->transform().position().y, 0.0f, 1e-3f);
    EXPECT_TRUE(body->isGrounded());
}

TEST_F(BodyFixture, ForceModesAndKinematicBodies) {
    struct Case {
        ForceMode mode;
        float expectedVx;  // after one step, mass 2, force 100 or 2 along x
        float amount;
    };
    const Case cases[] = {{ForceMode::Force, 1.0f, 100}, {ForceMode::Acceleration, 2.0f, 100},
                          {ForceMode::Impulse, 1.0f, 2}, {ForceMode::VelocityChange, 2.0f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        PhysicsBody* b = crate({0, 50, 0});
        b->useGravity = false;
        b->mass = 2;
        b->addForce({c.amount, 0, 0}, c.mode);
        step(world);
        EXPECT_NEAR(b->velocity.x, c.expectedVx, 1e-4f);
        // A force lasts one step only.
        step(world);
        EXPECT_NEAR(b->velocity.x, c.expectedVx, 1e-4f);
        world.destroy(&b->gameObject());
    }
    PhysicsBody* k = crate({0, 20, 0});
    k->isKinematic = true;
    k->velocity = {1, 0, 0};
    step(world, 10);
    EXPECT_EQ(k->transform().position(), Vec3(0, 20, 0));
}
