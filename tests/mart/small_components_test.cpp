/*
 * Builds tiny worlds, in code or from inline scene data, and steps them by fixed frames to check a
 * looping mover, a relay for trigger contacts and the shared instance of a resource pool. Nothing
 * moves or touches between calls to `world.frame`, so the expected values follow from counting
 * frames. Destruction also completes within a frame, which is why each test runs one after
 * `destroy` before it looks at the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mart/AutoMover.h"
#include "mart/MartResourcePool.h"
#include "mart/TriggerDelegate.h"
#include "mart/register_scene_companions.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace {

constexpr float kStep = 0.02f;  // one fixed step per frame

TEST(AutoMoverTest, GoesBackAndForthForEverAndStopsWhenRemoved) {
    eng::World world;
    eng::GameObject* go = world.createObject("Sign");
    // Lies far outside the path from 0 to 2, so the later checks on x can only pass if the mover
    // really jumped to `from`.
    go->transform().setLocalPosition({9, 9, 9});
    auto* mover = go->addComponent<AutoMover>();
    mover->from = {0, 0, 0};
    mover->to = {2, 0, 0};
    mover->duration = 1.0f;
    mover->loopType = eng::LoopMode::Yoyo;

    world.frame(kStep);  // starts: jumps to `from`
    auto x = [&] { return go->transform().localPosition().x; };
    // With the starting frame this makes 25 frames of 0.02 s, half of the 1 s leg, so x is halfway
    // between 0 and 2. At constant speed a frame moves 0.04, so the tolerance of 0.05 forgives
    // being one frame off.
    for (int i = 0; i < 24; ++i) world.frame(kStep);  // 0.5 s in
    EXPECT_NEAR(x(), 1.0f, 0.05f);
    for (int i = 0; i < 50; ++i) world.frame(kStep);  // 1.5 s: on the way back
    EXPECT_NEAR(x(), 1.0f, 0.05f);
    for (int i = 0; i < 250; ++i) world.frame(kStep);  // still looping after several legs
    EXPECT_TRUE(mover->_tlTweener.isActive());
    const float before = x();
    EXPECT_GE(before, 0.0f);
    EXPECT_LE(before, 2.0f);

    // Removes only the component: the object stays alive, so `x` can still read its transform
    // afterwards.
    world.destroy(mover);
    world.frame(kStep);
    const float stopped = x();
    for (int i = 0; i < 10; ++i) world.frame(kStep);
    EXPECT_EQ(x(), stopped);
}

TEST(AutoMoverTest, LoopTypeReadsFromSceneDataByName) {
    // The loader finds component types by name, so they must be registered before the scene data
    // is parsed into objects.
    registerMartSceneCompanionComponents();
    eng::World world;
    ASSERT_TRUE(world.loadSceneData(eng::Json::parse(R"({"objects":[{"name":"A","components":[
        {"type":"AutoMover","from":[0,1,0],"to":[0,3,0],"duration":0.5,"loopType":"Restart"}]}]})"),
                                    "test"));
    auto* mover = world.find("A")->getComponent<AutoMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->loopType, eng::LoopMode::Restart);
    eng::LogCapture log;
    // An unknown loop name has to fail the whole load and be named in the log, not fall back to a
    // default.
    EXPECT_FALSE(world.loadSceneData(eng::Json::parse(R"({"objects":[{"name":"B","components":[
        {"type":"AutoMover","loopType":"Sideways"}]}]})"),
                                     "bad"));
    EXPECT_TRUE(log.contains("Sideways"));
}

// A building that hears its child area through a TriggerDelegate, as the checkout does.
class AreaOwner : public eng::Component {
public:
    // Not owned; it must be set before the first contact, since `log` writes through it unchecked.
    std::vector<std::string>* out = nullptr;
    std::string name;
    // Each handler is tied to this component through `guarded`, so the relay can outlive its
    // listeners without calling into a destroyed one.
    void Hear(TriggerDelegate& area) {
        area.onEnter += calleeT2Void<eng::Collider&>::guarded(this, [this](eng::Collider& c) { log("enter", c); });
        area.onStay += calleeT2Void<eng::Collider&>::guarded(this, [this](eng::Collider& c) { log("stay", c); });
        area.onExit += calleeT2Void<eng::Collider&>::guarded(this, [this](eng::Collider& c) { log("exit", c); });
    }
    void log(const char* what, eng::Collider& c) { out->push_back(name + ":" + what + ":" + c.gameObject().name()); }
};

TEST(TriggerDelegateTest, RelaysEnterStayAndExitToEveryHandler) {
    eng::World world;
    std::vector<std::string> trace;
    eng::GameObject* area = world.createObject("Area");
    auto* box = area->addComponent<eng::BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    auto* relay = area->addComponent<TriggerDelegate>();

    eng::GameObject* building = world.createObject("Counter");
    auto* a = building->addComponent<AreaOwner>();
    a->out = &trace;
    a->name = "a";
    a->Hear(*relay);
    eng::GameObject* other = world.createObject("Table");
    auto* b = other->addComponent<AreaOwner>();
    b->out = &trace;
    b->name = "b";
    b->Hear(*relay);

    eng::GameObject* player = world.createObject("Player");
    player->transform().setPosition({5, 0, 0});
    player->addComponent<eng::BoxCollider>();

    world.frame(kStep);
    EXPECT_TRUE(trace.empty());
    player->transform().setPosition({0.5f, 0, 0});
    world.frame(kStep);
    world.frame(kStep);
    // One frame gives the enter and the next the stay; within a frame the handlers run in the
    // order they subscribed, a before b.
    EXPECT_EQ(trace, (std::vector<std::string>{"a:enter:Player", "b:enter:Player", "a:stay:Player", "b:stay:Player"}));

    // An owner that is gone is skipped; the relay keeps working for the others.
    world.destroy(other);
    world.frame(kStep);  // gone at the end of this frame
    // Cleared only after the frame that removes b, because b may still hear the contact during it.
    trace.clear();
    world.frame(kStep);
    player->transform().setPosition({5, 0, 0});
    world.frame(kStep);
    EXPECT_EQ(trace, (std::vector<std::string>{"a:stay:Player", "a:exit:Player"}));
}

TEST(MartResourcePoolTest, InstIsTheLastPoolCreatedAndClearsWithIt) {
    eng::World world;
    eng::GameObject* first = world.createObject("Pool1");
    auto* p1 = first->addComponent<MartResourcePool>();
    EXPECT_EQ(MartResourcePool::inst(), p1);
    eng::GameObject* second = world.createObject("Pool2");
    auto* p2 = second->addComponent<MartResourcePool>();
    EXPECT_EQ(MartResourcePool::inst(), p2);
    world.destroy(second);
    world.frame(kStep);
    // The first pool is still alive here, yet the instance becomes null: it does not fall back to
    // an earlier pool.
    EXPECT_EQ(MartResourcePool::inst(), nullptr);
}

}  // namespace
