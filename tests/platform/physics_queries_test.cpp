#include <gtest/gtest.h>

#include "tests/platform/physics_support.h"

using namespace eng;
using namespace physics_test;

namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Three unit boxes in a row along +x at x = 2, 4, 6, and a trigger in front of them.
struct RowFixture : ::testing::Test {
    World world;
    GameObject* near = makeBox(world, "Near", {2, 0, 0}, {1, 1, 1}, false);
    GameObject* mid = makeBox(world, "Mid", {4, 0, 0}, {1, 1, 1}, false);
    GameObject* far = makeBox(world, "Far", {6, 0, 0}, {1, 1, 1}, false);
    GameObject* area = makeBox(world, "Area", {1, 0, 0}, {0.5f, 4, 4}, true);
    PhysicsSystem& physics = physicsOf(world);
};

}  // namespace

TEST_F(RowFixture, RayHitsTheClosestSolidWithPointNormalAndDistance) {
    auto hit = physics.raycast({0, 0, 0}, {2, 0, 0}, 100);  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Near");  // the trigger in front is skipped
    EXPECT_NEAR(hit->distance, 1.5f, 1e-5f);
    expectNear(hit->point, {1.5f, 0, 0});
    expectNear(hit->normal, {-1, 0, 0});
    // Asked for, the trigger is hit first.
    auto trig = physics.raycast({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, QueryTriggers::Collide);
    ASSERT_TRUE(trig);
    EXPECT_EQ(trig->collider->gameObject().name(), "Area");
    // From the other side, the nearest is the far box, entered through its +x face.
    auto back = physics.raycast({10, 0, 0}, {-1, 0, 0}, 100);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->collider->gameObject().name(), "Far");
    expectNear(back->normal, {1, 0, 0});
}

TEST_F(RowFixture, RayStartingInsideAVolumeSkipsIt) {
    auto hit = physics.raycast({2, 0, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Mid");
    EXPECT_NEAR(hit->distance, 1.5f, 1e-5f);
}

TEST_F(RowFixture, RayEdgeCases) {
    struct Case {
        const char* what;
        Vec3 origin, dir;
        float maxDistance;
        const char* expected;  // nullptr: no hit
    };
    const Case cases[] = {
        {"stops short of the box", {0, 0, 0}, {1, 0, 0}, 1.49f, nullptr},
        {"reaches the face exactly", {0, 0, 0}, {1, 0, 0}, 1.5f, "Near"},
        {"grazes along a face", {0, 0.5f, 0}, {1, 0, 0}, 100, nullptr},
        {"passes just inside the face", {0, 0.49f, 0}, {1, 0, 0}, 100, "Near"},
        {"points away", {0, 0, 0}, {-1, 0, 0}, 100, nullptr},
        {"starts on a face, leaving it", {1.5f, 0, 0}, {-1, 0, 0}, 100, nullptr},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, nullptr},
        {"negative length", {0, 0, 0}, {1, 0, 0}, -1, nullptr},
        {"from above, down", {4, 5, 0}, {0, -1, 0}, 30, "Mid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = physics.raycast(c.origin, c.dir, c.maxDistance);
        if (!c.expected) {
            EXPECT_FALSE(hit);
        } else {
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
        }
    }
}

TEST_F(RowFixture, LayerMaskDisabledAndInactiveCollidersAreSkipped) {
    near->setLayer(2);
    auto hit = physics.raycast({0, 0, 0}, {1, 0, 0}, 100, ~(1u << 2));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Mid");
    // The default mask takes every layer.
    EXPECT_EQ(physics.raycast({0, 0, 0}, {1, 0, 0})->collider->gameObject().name(), "Near");
    mid->getComponent<BoxCollider>()->setEnabled(false);
    far->setActive(false);
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {1, 0, 0}, 100, ~(1u << 2)));
    // Objects being destroyed are gone for queries at once.
    world.destroy(near);
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {1, 0, 0}));
}

TEST_F(RowFixture, RaycastAllListsEveryHitNearestFirst) {
    auto hits = physics.raycastAll({0, 0, 0}, {1, 0, 0}, 5);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "Near");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Mid");
    EXPECT_NEAR(hits[1].distance, 3.5f, 1e-5f);
}

TEST(PhysicsQueries, RaysAgainstRoundAndTurnedShapes) {
    World world;
    makeSphere(world, "Ball", {0, 0, 10}, 1, false);
    GameObject* pill = world.createObject("Pill");
    pill->transform().setPosition({10, 0, 0});
    auto* cap = pill->addComponent<CapsuleCollider>();
    cap->radius = 0.5f;
    cap->height = 3;  // segment y from -1 to 1
    GameObject* turned = makeBox(world, "Turned", {0, 0, -10}, {2, 2, 2}, false);
    turned->transform().setEulerAngles({0, 45, 0});
    PhysicsSystem& physics = physicsOf(world);

    auto ball = physics.raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(ball);
    EXPECT_NEAR(ball->distance, 9, 1e-4f);
    expectNear(ball->normal, {0, 0, -1});
    // Tangent to the sphere: no hit.
    EXPECT_FALSE(physics.raycast({1, 0, 0}, {0, 0, 1}, 100));

    // The capsule's side, then its rounded top.
    auto side = physics.raycast({0, 0.5f, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->distance, 9.5f, 1e-4f);
    expectNear(side->normal, {-1, 0, 0});
    auto top = physics.raycast({10, 5, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->distance, 3.5f, 1e-4f);
    expectNear(top->normal, {0, 1, 0});

    // The turned box presents an edge: hit at 10 - sqrt(2).
    auto edge = physics.raycast({0, 0, 0}, {0, 0, -1}, 100);
    ASSERT_TRUE(edge);
    EXPECT_NEAR(edge->distance, 10 - std::sqrt(2.0f), 1e-4f);
}

TEST(PhysicsQueries, OverlapQueriesFindShapesNotJustBounds) {
    World world;
    makeBox(world, "Box", {0, 0, 0}, {2, 2, 2}, false);
    makeSphere(world, "Ball", {3, 0, 0}, 0.5f, false);
    makeBox(world, "Zone", {0, 0, 3}, {1, 1, 1}, true);
    PhysicsSystem& physics = physicsOf(world);
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject().name());
        return out;
    };
    // Between the box (face at x = 1) and the ball (surface at x = 2.5).
    EXPECT_TRUE(physics.overlapSphere({1.8f, 0, 0}, 0.6f).empty());
    EXPECT_EQ(names(physics.overlapSphere({1.8f, 0, 0}, 0.75f)), (std::vector<std::string>{"Ball"}));
    EXPECT_EQ(names(physics.overlapSphere({1.8f, 0, 0}, 0.9f)), (std::vector<std::string>{"Box", "Ball"}));
    // Inside the ball's bounds, but off the round surface.
    EXPECT_TRUE(physics.overlapBox({3.45f, 0.45f, 0}, {0.05f, 0.05f, 0.05f}).empty());
    EXPECT_EQ(names(physics.overlapBox({0, 0, 3}, {1, 1, 1}, Quat::identity(), kAllLayers, QueryTriggers::Collide)),
              (std::vector<std::string>{"Zone"}));
    EXPECT_TRUE(physics.overlapBox({0, 0, 3}, {0.4f, 0.4f, 0.4f}).empty());  // triggers skipped by default
}
