#pragma once
// The authored shop for the customer and checkout tests: the game's own wiring and assets, a saved
// game in memory, fixed-step frames, and helpers to make a customer that stands still where the test
// puts it (its tree switched off) instead of walking its visit.
#include <gtest/gtest.h>

#include "tests/game_test_support.h"

#include <cmath>
#include <functional>
#include <string>

#include "foundation/time_manager.h"
#include "mart/MartCustomer.h"
#include "mart/MartPlayer.h"
#include "mart/MartSceneManager.h"
#include "mart/ShelfControl.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/path/path_follower.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "app/register_game.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"

namespace customertest {

constexpr float kStep = 1.0f / 60.0f;

class IdleShop : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        startFresh(11);
        ASSERT_TRUE(world.loadSceneNow("Preload"));
        step();
    }

    // Loads the shop and lets its delayed start run. With `holdCustomers` no customer comes by itself.
    void enterShop(bool holdCustomers = true) {
        // The counter is open, as the guide's first steps leave it.
        MartModel::inst().GetMartBuildingInst(MartBuilding::CHECKOUT_COUNTER).unlocked = 1;
        ASSERT_TRUE(world.loadSceneNow("Idle"));
        run(0.3f);
        ASSERT_NE(MartSceneManager::inst(), nullptr);
        ASSERT_TRUE(MartSceneManager::inst()->inited);
        if (!holdCustomers) return;
        MartSceneManager::inst()->createCustomerTime = 1e12;
        // One may have come in before the hold; it has not reached any stand yet.
        for (MartCustomer* c : MartSceneManager::inst()->GetCustomers()) world.destroy(&c->gameObject());
        step();
    }

    // A started customer with the given wishes, standing still at `at` with its tree off.
    MartCustomer* standingCustomer(std::vector<CustomWishItem> wishes, eng::Vec3 at) {
        MartCustomer* c = MartSceneManager::inst()->GenerateCustomer();
        EXPECT_NE(c, nullptr);
        if (!c) return nullptr;
        step();  // its start hook
        c->Init();
        c->BehaviorTree()->setEnabled(false);
        c->RighAI()->canMove = false;
        c->wishList = std::move(wishes);
        c->curWishIdx = 0;
        c->UpdateShowPackage();
        c->transform().setPosition(at);
        return c;
    }

    static eng::Transform& areaOf(int buildingId, const char* tag) {
        ShelfControl* s = ShelfControl::GetShelfControl(static_cast<MartBuilding>(buildingId));
        eng::Transform* a = s ? s->transform().findDeep([&](eng::Transform& t) { return t.gameObject().compareTag(tag); }) : nullptr;
        if (!a) throw std::runtime_error("no area");
        return *a;
    }
    static eng::Vec3 ground(const eng::Transform& t) { return {t.position().x, 0, t.position().z}; }

    void expectQuietLog() const {
        std::string text;
        for (const auto& m : log.messages())
            if (m.level >= eng::LogLevel::Warning) text += "  " + m.text + "\n";
        EXPECT_TRUE(text.empty()) << "logged while the shop ran:\n" << text;
    }

    eng::LogCapture log;
};

}  // namespace customertest
