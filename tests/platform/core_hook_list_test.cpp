#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"

using namespace eng;

namespace {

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
struct PrivateOverride : Component {
private:
    void onLateUpdate() override {}
};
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

TEST(CoreHookLists, AComponentOfUnknownTypeHandedOverAsABaseStillGetsItsHooks) {
    gCalls.clear();
    World world;
    GameObject* a = world.createObject("A");
    a->addComponent(std::unique_ptr<Component>(new FromBase()));
    world.frame(1.0f / 60);
    world.frame(1.0f / 60);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"updates-only", "updates-only"}));
}

void expectSameMatrix(const Mat4& got, const Mat4& want, const char* what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(got.at(r, c), want.at(r, c)) << what << " [" << r << "," << c << "]";
}

// The world matrix worked out from scratch, without any cache.
Mat4 fresh(const Transform& t) {
    Mat4 m = Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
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
        c.apply();
        expectSameMatrix(leaf->transform().localToWorldMatrix(), fresh(leaf->transform()), c.name);
        expectSameMatrix(mid->transform().localToWorldMatrix(), fresh(mid->transform()), c.name);
    }
}

TEST(CoreTransform, CachedColliderShapesFollowTheirTransformAndTheirFields) {
    World world;
    GameObject* parent = world.createObject("Parent");
    GameObject* box = world.createObject("Box", &parent->transform());
    auto* col = box->addComponent<BoxCollider>();
    EXPECT_FLOAT_EQ(col->cachedShape().bounds.max.x, 0.5f);
    parent->transform().setPosition({10, 0, 0});
    EXPECT_FLOAT_EQ(col->cachedShape().bounds.max.x, 10.5f);
    col->size = {4, 1, 1};
    EXPECT_FLOAT_EQ(col->cachedShape().bounds.max.x, 12.0f);
    col->center = {1, 0, 0};
    EXPECT_FLOAT_EQ(col->cachedShape().bounds.max.x, 13.0f);
}

}  // namespace
