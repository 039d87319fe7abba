#pragma once
// Shared by the container, money and shelf tests: a fresh world with tweens, a fresh saved game,
// template files in a scratch resources folder, and frame stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "mart/MartResourcePool.h"
#include "mart/register_scene_companions.h"
#include "mart/register_containers.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/tween/tweens.h"
#include "state/MartModel.h"
#include "tests/game_test_support.h"

namespace m2test {

constexpr float kStep = 1.0f / 60.0f;

using gametest::TempAssets;

class WorldTest : public ::testing::Test {
protected:
    WorldTest() {
        eng::registerPhysicsComponents();
        registerMartSceneCompanionComponents();
        registerMartContainerComponents();
        eng::Prefs::instance().openMemory();
        MartModel& model = MartModel::inst();
        model.martUpgradeData.reset();
        model.customerWishItemPoolInfo.reset();
        model.LoadData();
        model.martUpgradeData = MartUpgradeDataScript::FromJson("[]");
        eng::Random::shared().seed(11);
        world.makeActive();
        world.ensureSystem<eng::TweenSystem>();
    }

    double now() const { return world.time().realtimeSinceStartup(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.frame(kStep);
    }
    // Steps whole frames until at least `seconds` have passed.
    void run(float seconds) {
        const double until = now() + seconds - 1e-6;
        while (now() < until) world.frame(kStep);
    }

    eng::GameObject* item(const std::string& tag = "Egg", eng::Vec3 at = {}) {
        eng::GameObject* go = world.createObject(tag + "Item");
        go->setTag(tag);
        go->transform().setPosition(at);
        return go;
    }
    // A pool whose money template is a plain bill and whose goods are plain tagged objects.
    MartResourcePool* makePool(const TempAssets& assets) {
        assets.write("Prefabs/Bill", eng::Json::parse(R"({"name":"Bill","tag":"Money"})"));
        eng::GameObject* go = world.createObject("Pool");
        auto* pool = go->addComponent<MartResourcePool>();
        pool->money = eng::Prefab{"Prefabs/Bill"};
        return pool;
    }
    int countTagged(const std::string& tag) const { return static_cast<int>(world.findAllWithTag(tag).size()); }

    eng::World world;
};

inline void expectNear(eng::Vec3 a, eng::Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace m2test
