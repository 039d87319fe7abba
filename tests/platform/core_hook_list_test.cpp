/*
 * Checks that per-frame hooks reach just the components that override them, and that the lists
 * behind this stay right while objects come and go in the middle of a pass. Small component types
 * append to the shared `gCalls`, and tests compare its order after stepping a World by whole
 * frames. Other tests hold remembered results against a fresh answer: component lookups by exact
 * type, base and interface, world matrices after each change in a hierarchy, and collider bounds
 * after moves and field writes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"

using namespace eng;

namespace {

// Outlives the tests, so those that read it clear it first; entries from an earlier test would
// otherwise lead the sequence.
std::vector<std::string> gCalls;

struct Quiet : Component {};
struct UpdatesOnly : Component {
    void onUpdate() override { gCalls.push_back("updates-only"); }
};
struct FixedAndLate : Component {
    void onFixedStep() override {}
    void onLateUpdate() override {}
};
// Overrides come from a base in between.
struct FromBase : UpdatesOnly {};
// Access control doesn't affect virtual dispatch, so an override the caller can't name still has
// to count.
struct PrivateOverride : Component {
private:
    void onLateUpdate() override {}
};
// Overrides a single trigger hook, which is enough to set the whole kHookTriggers flag.
struct HearsExits : Component {
    void onTriggerExit(Collider&) override {}
};

TEST(CoreHookLists, AComponentTypeIsAskedOnlyForTheHooksItOverrides) {
    struct Case {
        const char* name;
        std::uint8_t got;
        std::uint8_t want;
    };
    const Case cases[] = {
        {"none", hooksOf<Quiet>(), 0},
        {"transform", hooksOf<Transform>(), 0},
        {"update", hooksOf<UpdatesOnly>(), kHookUpdate},
        {"fixed and late", hooksOf<FixedAndLate>(), kHookFixedStep | kHookLateUpdate},
        {"through a base", hooksOf<FromBase>(), kHookUpdate},
        {"private override", hooksOf<PrivateOverride>(), kHookLateUpdate},
        {"one trigger hook", hooksOf<HearsExits>(), kHookTriggers},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// Records its updates; on its first one runs `act` (adds or destroys others mid-pass).
struct Actor : Component {
    std::string label;
    std::function<void()> act;
    void onUpdate() override {
        gCalls.push_back(label);
        // The action moves into a local before the call, so it is spent after one update and the
        // closure being run doesn't live inside a component the action may touch. An empty
        // function is skipped.
        if (auto a = std::move(act)) a();
    }
};

TEST(CoreHookLists, ComponentsAddedOrDestroyedDuringAPassBehaveAsBefore) {
    gCalls.clear();
    World world;
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B");
    auto* first = a->addComponent<Actor>();
    first->label = "first";
    auto* victim = b->addComponent<Actor>();
    victim->label = "victim";
    first->act = [&] {
        // Added now: waits for its start and updates from the next frame.
        auto* late = a->addComponent<Actor>();
        late->label = "late";
        // Destroyed now, later in the same pass: no more updates.
        world.destroy(victim);
    };
    world.frame(1.0f / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first"}));
    gCalls.clear();
    world.frame(1.0f / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "late"}));
}

TEST(CoreHookLists, HooksRunInObjectOrderOnceSomethingIsDestroyed) {
    gCalls.clear();
    World world;
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B");
    a->addComponent<Actor>()->label = "a1";
    b->addComponent<Actor>()->label = "b1";
    std::vector<GameObject*> temps;
    for (int i = 0; i < 30; ++i) temps.push_back(world.createObject("T"));
    for (GameObject* t : temps) t->addComponent<Actor>()->label = "t";
    world.frame(1.0f / 60);
    // Added to the older object: runs last until a destruction puts the lists back in object order.
    a->addComponent<Actor>()->label = "a2";
    // All thirty go in one frame. They are skipped from now on, but the lists are put in order
    // only after this pass, so the next frame still ends with a2 and the one after has it behind
    // a1.
    for (GameObject* t : temps) world.destroy(t);
    gCalls.clear();
    world.frame(1.0f / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a1", "b1", "a2"}));
    gCalls.clear();
    world.frame(1.0f / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a1", "a2", "b1"}));
    // One by one (the lists keep their order while freed entries are dropped).
    GameObject* c = world.createObject("C");
    c->addComponent<Actor>()->label = "c1";
    for (int i = 0; i < 3; ++i) {
        world.destroy(world.createObject("Gone"));
        world.frame(1.0f / 60);
    }
    gCalls.clear();
    world.frame(1.0f / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a1", "a2", "b1", "c1"}));
}

TEST(CoreHookLists, AnObjectFreedAtOnceDuringAPassGetsNoMoreHooks) {
    gCalls.clear();
    World world;
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B");
    auto* first = a->addComponent<Actor>();
    first->label = "first";
    b->addComponent<Actor>()->label = "victim";
    b->addComponent<Actor>()->label = "victim too";
    first->act = [&] { world.destroyImmediate(b); };
    world.frame(1.0f / 60);
    world.frame(1.0f / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"first", "first"}));
    EXPECT_EQ(world.objectCount(), 1u);
}

struct Hearing {
    virtual ~Hearing() = default;
    virtual int heard() const = 0;
};
struct Base : Component {};
// Hearing is a second base that knows nothing of Component, so its part sits at another address
// inside the object. A lookup has to return an adjusted pointer, not the component's own.
struct Derived : Base, Hearing {
    int heard() const override { return 7; }
};

TEST(CoreComponentLookup, ExactBaseAndInterfaceLookupsAgreeWithACast) {
    World world;
    GameObject* go = world.createObject("A");
    go->addComponent<Quiet>();
    auto* derived = go->addComponent<Derived>();
    auto* box = go->addComponent<BoxCollider>();
    // The object takes over ownership. The argument's static type is Component, so the real type
    // is known only at run time; the cast back holds because a Derived was created.
    auto* handed = static_cast<Derived*>(go->addComponent(std::unique_ptr<Component>(new Derived())));
    // The second round answers from what the first learnt.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(go->getComponent<Derived>(), derived) << round;
        EXPECT_EQ(go->getComponent<Base>(), derived) << round;
        Hearing* hearing = go->getComponent<Hearing>();
        EXPECT_EQ(hearing, static_cast<Hearing*>(derived)) << round;
        EXPECT_EQ(hearing ? hearing->heard() : 0, 7) << round;
        EXPECT_EQ(go->getComponent<Collider>(), box) << round;
        EXPECT_EQ(go->getComponent<SphereCollider>(), nullptr) << round;
        EXPECT_EQ(go->getComponents<Base>(), (std::vector<Base*>{derived, handed})) << round;
        EXPECT_EQ(go->getComponents<Hearing>().size(), 2u) << round;
        EXPECT_EQ(world.findComponent<Hearing>(), static_cast<Hearing*>(derived)) << round;
    }
    // Only marked so far, since no frame has run, yet lookups already pass over it and find the
    // next match.
    world.destroy(derived);
    EXPECT_EQ(go->getComponent<Base>(), handed);
}

TEST(CoreHookLists, AComponentOfUnknownTypeHandedOverAsABaseStillGetsItsHooks) {
    gCalls.clear();
    World world;
    GameObject* a = world.createObject("A");
    // Deducing hooks from the argument's static type would find none, and the updates would be
    // lost without an error.
    a->addComponent(std::unique_ptr<Component>(new FromBase()));
    world.frame(1.0f / 60);
    world.frame(1.0f / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"updates-only", "updates-only"}));
}

// EXPECT_FLOAT_EQ allows four units in the last place, so cached and fresh matrices must come from
// practically the same arithmetic.
void expectSameMatrix(const Mat4& got, const Mat4& want, const char* what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(got.at(r, c), want.at(r, c)) << what << " [" << r << "," << c << "]";
}

// The world matrix worked out from scratch, without any cache.
Mat4 fresh(const Transform& t) {
    Mat4 m = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    // The parent stands on the left, so the local pose is applied first: a leaf at x = 1 under a
    // root at x = 3 ends at 4. The recursion stops at a transform without a parent.
    return t.parent() ? fresh(*t.parent()) * m : m;
}

TEST(CoreTransform, CachedWorldPosesFollowEveryKindOfChange) {
    World world;
    GameObject* root = world.createObject("Root");
    GameObject* mid = world.createObject("Mid", &root->transform());
    GameObject* leaf = world.createObject("Leaf", &mid->transform());
    GameObject* other = world.createObject("Other");
    other->transform().setPosition({0, 5, 0});
    leaf->transform().setLocalPosition({1, 0, 0});
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes pile up on one hierarchy, so their order matters: the last re-parenting, for
    // one, starts from a `mid` that sits under `other`.
    const Change changes[] = {
        {"root moved", [&] { root->transform().setPosition({3, 0, 0}); }},
        {"root turned", [&] { root->transform().setRotation(Quat::euler(0, 90, 0)); }},
        {"mid scaled", [&] { mid->transform().setLocalScale({2, 2, 2}); }},
        {"mid turned locally", [&] { mid->transform().rotate({0, 0, 30}); }},
        {"leaf moved", [&] { leaf->transform().translate({0, 1, 0}); }},
        {"mid re-parented", [&] { mid->transform().setParent(&other->transform(), false); }},
        {"mid back, world pose kept", [&] { mid->transform().setParent(&root->transform(), true); }},
        {"root euler set", [&] { root->transform().setLocalEulerAngles({10, 20, 30}); }},
    };
    for (const Change& c : changes) {
        (void)leaf->transform().localToWorldMatrix();  // fill the caches before the change
        (void)leaf->transform().worldToLocalMatrix();
        c.apply();
        expectSameMatrix(leaf->transform().localToWorldMatrix(), fresh(leaf->transform()), c.name);
        expectSameMatrix(leaf->transform().worldToLocalMatrix(), fresh(leaf->transform()).inverse(), c.name);
        expectSameMatrix(mid->transform().localToWorldMatrix(), fresh(mid->transform()), c.name);
    }
}

TEST(CoreTransform, CachedColliderShapesFollowTheirTransformAndTheirFields) {
    World world;
    GameObject* parent = world.createObject("Parent");
    GameObject* box = world.createObject("Box", &parent->transform());
    auto* col = box->addComponent<BoxCollider>();
    // A default box is 1 wide, so its edge is at 0.5. The later values are centre plus half width:
    // 10 + 0.5, then 10 + 2 for size 4, then 10 + 1 + 2 once the centre shifts by 1.
    EXPECT_FLOAT_EQ(col->cachedShape().bounds.max.x, 0.5f);
    parent->transform().setPosition({10, 0, 0});
    EXPECT_FLOAT_EQ(col->cachedShape().bounds.max.x, 10.5f);
    // Assigned directly, with no setter call to report the change, so a shape cached before this
    // line must not be handed out after it.
    col->size = {4, 1, 1};
    EXPECT_FLOAT_EQ(col->cachedShape().bounds.max.x, 12.0f);
    col->center = {1, 0, 0};
    EXPECT_FLOAT_EQ(col->cachedShape().bounds.max.x, 13.0f);
}

}  // namespace
