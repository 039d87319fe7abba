#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "tests/platform/physics_support.h"

using namespace eng;
using namespace physics_test;
using Trace = std::vector<std::string>;

namespace {

long countOf(const Trace& t, const std::string& s) { return std::count(t.begin(), t.end(), s); }

// A trigger area and a solid mover that starts outside it.
struct AreaFixture : ::testing::Test {
    World world;
    Trace trace;
    GameObject* area = makeBox(world, "Area", {0, 0, 0}, {2, 2, 2}, true, &trace);
    GameObject* mover = makeBox(world, "Mover", {5, 0, 0}, {1, 1, 1}, false, &trace);
    void moveInside() { mover->transform().setPosition({0.5f, 0, 0}); }
    void moveOutside() { mover->transform().setPosition({5, 0, 0}); }
};

}  // namespace

TEST_F(AreaFixture, EnterThenOneStayPerStepThenExitOnBothSides) {
    step(world);
    EXPECT_TRUE(trace.empty());
    moveInside();
    step(world);
    EXPECT_EQ(trace, (Trace{"Area:enter:Mover", "Mover:enter:Area"}));
    trace.clear();
    // Five frames of 0.01 s run two fixed steps (and three frames without one): two stays each.
    for (int i = 0; i < 5; ++i) world.frame(0.01f);
    EXPECT_EQ(trace, (Trace{"Area:stay:Mover", "Mover:stay:Area", "Area:stay:Mover", "Mover:stay:Area"}));
    trace.clear();
    moveOutside();
    step(world, 3);
    EXPECT_EQ(trace, (Trace{"Area:exit:Mover", "Mover:exit:Area"}));
}

TEST_F(AreaFixture, DisablingTheColliderEndsTheContactOnceAndReenablingStartsANewOne) {
    moveInside();
    step(world, 2);
    trace.clear();
    auto* box = mover->getComponent<BoxCollider>();
    box->setEnabled(false);
    // The exit goes out at once; the mover's object is still active, so its recorder hears it too.
    EXPECT_EQ(trace, (Trace{"Area:exit:Mover", "Mover:exit:Area"}));
    step(world, 3);
    EXPECT_EQ(trace.size(), 2u);
    box->setEnabled(true);
    step(world);
    EXPECT_EQ(trace.back(), "Mover:enter:Area");
    EXPECT_EQ(countOf(trace, "Area:enter:Mover"), 1);
}

TEST_F(AreaFixture, DeactivatedObjectGetsNoEventsAndTheOtherSideExitsOnce) {
    moveInside();
    step(world, 2);
    trace.clear();
    mover->setActive(false);
    step(world, 3);
    EXPECT_EQ(trace, (Trace{"Area:exit:Mover"}));
    mover->setActive(true);
    step(world);
    EXPECT_EQ(countOf(trace, "Area:enter:Mover"), 1);
    EXPECT_EQ(countOf(trace, "Mover:enter:Area"), 1);
}

TEST_F(AreaFixture, DestroyedObjectExitsOnceToTheSurvivor) {
    moveInside();
    step(world, 2);
    trace.clear();
    world.destroy(mover);
    step(world, 3);
    EXPECT_EQ(trace, (Trace{"Area:exit:Mover"}));
    EXPECT_EQ(physicsOf(world).contactCount(), 0u);
    EXPECT_EQ(physicsOf(world).colliderCount(), 1u);
}

namespace {
// Destroys or disables the other side from inside its own trigger hooks.
class Reactor : public Component {
public:
    enum Action { DestroyOther, DestroyOtherCollider, DisableOther, DeactivateSelf } action = DestroyOther;
    std::vector<std::string>* out = nullptr;
    void onTriggerEnter(Collider& other) override {
        out->push_back("enter");
        switch (action) {
            case DestroyOther: world().destroy(&other.gameObject()); break;
            case DestroyOtherCollider: world().destroy(&other); break;
            case DisableOther: other.setEnabled(false); break;
            case DeactivateSelf: gameObject().setActive(false); break;
        }
    }
    void onTriggerStay(Collider&) override { out->push_back("stay"); }
    void onTriggerExit(Collider&) override { out->push_back("exit"); }
};
}  // namespace

// Whatever a hook does to a contact, every listener hears at most one exit, only after its enter,
// and nothing once the contact is over; a listener after the one that acted still hears the event
// under way first. An inactive or dying side hears nothing.
TEST(PhysicsTriggers, ChangesMadeFromInsideAHookKeepEnterAndExitPaired) {
    struct Case {
        Reactor::Action action;
        Trace reactor, nextListener, mover;
    };
    const Trace pair{"Area:enter:Mover", "Area:exit:Mover"};
    const Case cases[] = {
        {Reactor::DestroyOther, {"enter", "exit"}, pair, {}},
        {Reactor::DestroyOtherCollider, {"enter", "exit"}, pair, {"Mover:enter:Area", "Mover:exit:Area"}},
        {Reactor::DisableOther, {"enter", "exit"}, pair, {}},
        {Reactor::DeactivateSelf, {"enter"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        World world;
        Trace reactorTrace, listenerTrace, moverTrace;
        GameObject* area = makeBox(world, "Area", {0, 0, 0}, {2, 2, 2}, true);
        auto* reactor = area->addComponent<Reactor>();
        reactor->action = c.action;
        reactor->out = &reactorTrace;
        area->addComponent<Recorder>()->out = &listenerTrace;
        makeBox(world, "Mover", {0.5f, 0, 0}, {1, 1, 1}, false, &moverTrace);
        step(world, 4);
        EXPECT_EQ(reactorTrace, c.reactor);
        EXPECT_EQ(listenerTrace, c.nextListener);
        EXPECT_EQ(moverTrace, c.mover);
        EXPECT_EQ(physicsOf(world).contactCount(), 0u);
    }
}

TEST(PhysicsTriggers, ExitsComeBeforeEntersAndPairsGoInIdOrder) {
    World world;
    Trace trace;
    // Made first, so its pairs sort first.
    makeBox(world, "B", {10, 0, 0}, {2, 2, 2}, true, &trace);
    makeBox(world, "A", {0, 0, 0}, {2, 2, 2}, true, &trace);
    GameObject* walker = makeSphere(world, "W", {0, 0, 0}, 0.25f, false);
    GameObject* watcher = makeSphere(world, "X", {0.5f, 0, 0}, 0.25f, false);
    step(world);
    trace.clear();
    walker->transform().setPosition({10, 0, 0});
    watcher->transform().setPosition({10.5f, 0, 0});
    step(world);
    EXPECT_EQ(trace, (Trace{"A:exit:W", "A:exit:X", "B:enter:W", "B:enter:X"}));
}

TEST(PhysicsTriggers, OnlyPairsWithATriggerOnDifferentObjectsReport) {
    World world;
    Trace trace;
    makeBox(world, "SolidA", {0, 0, 0}, {2, 2, 2}, false, &trace);
    makeBox(world, "SolidB", {0.5f, 0, 0}, {2, 2, 2}, false, &trace);
    makeSphere(world, "TriggerA", {10, 0, 0}, 1, true, &trace);
    GameObject* both = makeSphere(world, "TriggerB", {10.5f, 0, 0}, 1, true, &trace);
    // A second collider on the same object never pairs with the first.
    both->addComponent<BoxCollider>()->isTrigger = false;
    step(world);
    std::sort(trace.begin(), trace.end());
    EXPECT_EQ(trace, (Trace{"TriggerA:enter:TriggerB", "TriggerA:enter:TriggerB", "TriggerB:enter:TriggerA",
                            "TriggerB:enter:TriggerA"}));
}

TEST(PhysicsTriggers, TouchingShapesDoNotOverlapButTheSmallestOverlapDoes) {
    struct Case {
        const char* name;
        bool sphere;
        Vec3 at;
    };
    // A 2x2x2 trigger at the origin; the other is a unit box or a sphere of radius 0.5.
    const Case touching[] = {{"box face", false, {1.5f, 0, 0}},
                             {"box edge", false, {1.5f, 1.5f, 0}},
                             {"box corner", false, {1.5f, 1.5f, -1.5f}},
                             {"sphere on face", true, {1.5f, 0, 0}},
                             {"sphere below", true, {0, -1.5f, 0}}};
    for (const Case& c : touching) {
        for (float nudge : {0.0f, -0.001f}) {
            SCOPED_TRACE(std::string(c.name) + (nudge == 0 ? " touching" : " overlapping"));
            World world;
            Trace trace;
            makeBox(world, "Area", {0, 0, 0}, {2, 2, 2}, true, &trace);
            Vec3 at = c.at;
            for (int i = 0; i < 3; ++i)
                if (at[i] != 0) at[i] += at[i] > 0 ? nudge : -nudge;
            // A sphere at a box's edge or corner only touches once it is inside the rounded region.
            if (c.sphere) makeSphere(world, "Other", at, 0.5f, false);
            else makeBox(world, "Other", at, {1, 1, 1}, false);
            step(world);
            EXPECT_EQ(trace.empty(), nudge == 0.0f);
        }
    }
}

TEST(PhysicsTriggers, ShapesFollowRotationScaleAndCentre) {
    World world;
    Trace trace;
    GameObject* parent = world.createObject("Parent");
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* area = world.createObject("Area", &parent->transform());
    area->transform().setLocalEulerAngles({0, 45, 0});
    auto* box = area->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {1, 1, 1};  // 2x2x2 in world units, turned 45 degrees: its corner reaches x = 1.414
    area->addComponent<Recorder>()->out = &trace;
    GameObject* probe = makeSphere(world, "Probe", {1.35f, 0, 0}, 0.05f, false);
    step(world);
    // Unrotated, the same box would reach only x = 1.
    EXPECT_EQ(trace, (Trace{"Area:enter:Probe"}));
    // ... and would hold this point, which the turned box does not.
    probe->transform().setPosition({0.9f, 0, 0.9f});
    step(world);
    EXPECT_EQ(trace.back(), "Area:exit:Probe");
    // A centre offset moves the volume with the object's rotation and scale.
    box->center = {0, 5, 0};
    probe->transform().setPosition({0, 10, 0});
    step(world);
    EXPECT_EQ(trace.back(), "Area:enter:Probe");
}

TEST(PhysicsTriggers, CapsulesPairWithEveryShape) {
    World world;
    Trace trace;
    GameObject* cap = world.createObject("Cap");
    auto* c = cap->addComponent<CapsuleCollider>();
    c->isTrigger = true;
    c->radius = 0.5f;
    c->height = 4;  // segment from x = -1.5 to 1.5 along x
    c->direction = CapsuleCollider::X;
    cap->addComponent<Recorder>()->out = &trace;
    makeSphere(world, "NearEnd", {2.4f, 0, 0}, 0.5f, false);   // 0.9 from the end: overlaps
    makeSphere(world, "PastEnd", {3.0f, 0, 0}, 0.49f, false);  // 1.5 from the end: apart
    makeBox(world, "Side", {0, 1.0f, 0}, {1, 1, 1}, false);    // face at 0.5 = radius: touching
    makeBox(world, "Below", {0, -0.99f, 0}, {1, 1, 1}, false);
    GameObject* other = world.createObject("Other");
    other->transform().setPosition({1.0f, 0, 0.9f});
    auto* oc = other->addComponent<CapsuleCollider>();
    oc->radius = 0.5f;
    oc->height = 3;
    oc->direction = CapsuleCollider::Y;
    step(world);
    std::sort(trace.begin(), trace.end());
    EXPECT_EQ(trace, (Trace{"Cap:enter:Below", "Cap:enter:NearEnd", "Cap:enter:Other"}));
}

namespace {
class ThrowingListener : public Component {
public:
    void onTriggerEnter(Collider&) override { throw std::runtime_error("listener failed"); }
};
}  // namespace

TEST(PhysicsTriggers, AThrowingHookIsLoggedAndTheOthersStillHear) {
    World world;
    LogCapture cap;
    Trace trace;
    GameObject* area = makeBox(world, "Area", {0, 0, 0}, {2, 2, 2}, true);
    area->addComponent<ThrowingListener>();
    area->addComponent<Recorder>()->out = &trace;
    makeBox(world, "Mover", {0, 0, 0}, {1, 1, 1}, false, &trace);
    step(world);
    EXPECT_EQ(trace, (Trace{"Area:enter:Mover", "Mover:enter:Area"}));
    EXPECT_TRUE(cap.contains("listener failed", LogLevel::Error));
}

TEST(PhysicsTriggers, DisabledListenersAreSkipped) {
    World world;
    Trace trace;
    GameObject* area = makeBox(world, "Area", {0, 0, 0}, {2, 2, 2}, true, &trace);
    area->getComponent<Recorder>()->setEnabled(false);
    makeBox(world, "Mover", {0, 0, 0}, {1, 1, 1}, false, &trace);
    step(world);
    EXPECT_EQ(trace, (Trace{"Mover:enter:Area"}));
}

TEST(PhysicsTriggers, SceneDataConfiguresCollidersAndMakesTheSystem) {
    World world;
    const char* scene = R"({"objects": [
        {"name": "Area", "tag": "ShelfArea", "position": [0, 0, 0],
         "components": [{"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [2, 2, 2]}]},
        {"name": "Off", "components": [{"type": "SphereCollider", "enabled": false, "radius": 3}]},
        {"name": "Player", "tag": "Player", "position": [0, 0, 0],
         "components": [{"type": "CharacterController", "center": [0, 1, 0], "radius": 0.4, "height": 2,
                         "stepOffset": 0.2},
                        {"type": "CapsuleCollider", "direction": 7},
                        {"type": "PhysicsBody", "isKinematic": true, "mass": 0}]}
    ]})";
    LogCapture cap;
    ASSERT_TRUE(world.loadSceneData(Json::parse(scene), "test"));
    PhysicsSystem* physics = world.system<PhysicsSystem>();
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->colliderCount(), 3u);  // the disabled sphere stays out
    auto* box = world.find("Area")->getComponent<BoxCollider>();
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->size, Vec3(2, 2, 2));
    auto* cc = world.find("Player")->getComponent<CharacterController>();
    EXPECT_FLOAT_EQ(cc->radius, 0.4f);
    EXPECT_FLOAT_EQ(cc->stepOffset, 0.2f);
    // Bad values get a warning and a neutral setting.
    EXPECT_EQ(world.find("Player")->getComponent<CapsuleCollider>()->direction, CapsuleCollider::Y);
    EXPECT_FLOAT_EQ(world.find("Player")->getComponent<PhysicsBody>()->mass, 1.0f);
    EXPECT_TRUE(cap.contains("direction 7", LogLevel::Warning));
    EXPECT_TRUE(cap.contains("mass", LogLevel::Warning));
    Trace trace;
    world.find("Area")->addComponent<Recorder>()->out = &trace;
    step(world);
    // The player's controller and its capsule both overlap the area: one contact each.
    EXPECT_EQ(trace, (Trace{"Area:enter:Player", "Area:enter:Player"}));
    EXPECT_EQ(cc->tag(), "Player");
}

TEST(PhysicsTriggers, ManyMoversMatchABruteForceCount) {
    // The broadphase must find exactly the pairs an all-pairs test finds.
    World world;
    Random rng(7);
    std::vector<Collider*> all;
    for (int i = 0; i < 120; ++i) {
        Vec3 p{rng.range(-20.0f, 20.0f), rng.range(-2.0f, 2.0f), rng.range(-20.0f, 20.0f)};
        bool trigger = i % 3 != 0;
        GameObject* go = i % 2 ? makeBox(world, "b", p, {rng.range(0.5f, 3.0f), 1, rng.range(0.5f, 3.0f)}, trigger)
                               : makeSphere(world, "s", p, rng.range(0.3f, 1.5f), trigger);
        go->transform().setEulerAngles({0, rng.range(0.0f, 90.0f), 0});
        all.push_back(go->getComponent<Collider>());
    }
    step(world);
    std::size_t expected = 0;
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            if ((all[i]->isTrigger || all[j]->isTrigger) && geom::overlap(all[i]->worldShape(), all[j]->worldShape()))
                ++expected;
    EXPECT_GT(expected, 10u);
    EXPECT_EQ(physicsOf(world).contactCount(), expected);
}

TEST(PhysicsTriggers, ContactsMatchABruteForceCountWhileSomeShapesChangeAndTheRestRest) {
    // Resting contacts are not tested again; any change of a shape must be.
    World world;
    Random rng(11);
    std::vector<Collider*> all;
    for (int i = 0; i < 60; ++i) {
        Vec3 p{rng.range(-6.0f, 6.0f), 0, rng.range(-6.0f, 6.0f)};
        GameObject* go = i % 2 ? makeBox(world, "b", p, {rng.range(0.5f, 3.0f), 1, rng.range(0.5f, 3.0f)}, i % 3 != 0)
                               : makeSphere(world, "s", p, rng.range(0.3f, 1.5f), i % 3 != 0);
        all.push_back(go->getComponent<Collider>());
    }
    auto expected = [&] {
        std::size_t n = 0;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                if ((all[i]->isTrigger || all[j]->isTrigger) && geom::overlap(all[i]->worldShape(), all[j]->worldShape()))
                    ++n;
        return n;
    };
    for (int round = 0; round < 8; ++round) {
        step(world);
        EXPECT_EQ(physicsOf(world).contactCount(), expected()) << "round " << round;
        for (int k = 0; k < 6; ++k) {
            Collider* c = all[static_cast<std::size_t>(rng.range(0, 60))];
            switch (k % 4) {
                case 0: c->transform().translate({rng.range(-2.0f, 2.0f), 0, rng.range(-2.0f, 2.0f)}); break;
                case 1:  // its own field, the object left where it is
                    if (auto* box = dynamic_cast<BoxCollider*>(c)) box->size = box->size * rng.range(0.3f, 2.0f);
                    else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) sphere->radius *= rng.range(0.3f, 2.0f);
                    break;
                case 2: c->transform().rotate({0, rng.range(10.0f, 80.0f), 0}); break;
                case 3: c->isTrigger = !c->isTrigger; break;
            }
        }
    }
    EXPECT_GT(physicsOf(world).contactCount(), 10u);
}

TEST(PhysicsTriggers, APairWhoseBoundsMeetButShapesMissIsTestedAgainOnceEitherShapeChanges) {
    // A sphere off the box's corner: their bounds meet, the shapes do not.
    World world;
    Trace trace;
    makeBox(world, "Area", {0, 0, 0}, {2, 2, 2}, true, &trace);
    GameObject* holder = world.createObject("Holder");
    GameObject* ball = world.createObject("Ball", &holder->transform());
    ball->transform().setLocalPosition({1.4f, 0, 1.4f});
    auto* sphere = ball->addComponent<SphereCollider>();
    sphere->radius = 0.5f;
    step(world, 3);
    EXPECT_TRUE(trace.empty());
    sphere->radius = 0.7f;  // its own field: reaches the corner at distance 0.566
    step(world);
    EXPECT_EQ(trace, (Trace{"Area:enter:Ball"}));
    sphere->radius = 0.5f;
    step(world, 2);
    EXPECT_EQ(trace.back(), "Area:exit:Ball");
    // Only an ancestor moves: the ball's own pose is untouched.
    holder->transform().setPosition({-0.3f, 0, -0.3f});
    step(world);
    EXPECT_EQ(trace.back(), "Area:enter:Ball");
}

namespace {
// Spawns a trigger from a frame callback, as a tween's completion might.
class SpawningSystem : public System {
public:
    using System::System;
    bool spawned = false;
    void onAfterRoutines() override {
        if (spawned) return;
        spawned = true;
        makeBox(world_, "Late", {0, 0, 0}, {1, 1, 1}, true);
    }
};
class IdleSystem : public System {
public:
    using System::System;
};
}  // namespace

TEST(PhysicsTriggers, FirstColliderEnabledFromASystemCallbackMakesThePhysicsSystem) {
    World world;
    Trace trace;
    world.addSystem<SpawningSystem>();
    world.addSystem<IdleSystem>();  // the loop has one more system to visit after the spawn
    step(world);  // adds a system while the frame walks the list of systems
    ASSERT_NE(world.system<PhysicsSystem>(), nullptr);
    EXPECT_EQ(world.system<PhysicsSystem>()->colliderCount(), 1u);
    makeSphere(world, "Probe", {0, 0, 0}, 0.1f, false, &trace);
    step(world);
    EXPECT_EQ(trace, (Trace{"Probe:enter:Late"}));
}
