/*
 * Gives the tween tests a fresh world with one object and lets them step it by frames. The default
 * step of 0.25 is exact in binary, so many tests can compare positions with EXPECT_EQ.
 */
#pragma once
// Shared by the tween tests: a world with one object, and frame stepping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

namespace tween_test {

class TweenFixture : public ::testing::Test {
protected:
    TweenFixture() {
        // Log printing is a global switch: off here unless TWEEN_LOG is set, and on again in the
        // destructor.
        eng::Log::setPrintEnabled(getenv("TWEEN_LOG") != nullptr);
        obj = world.createObject("Mover");
    }
    ~TweenFixture() override { eng::Log::setPrintEnabled(true); }

    eng::Transform& tr() { return obj->transform(); }
    float x() { return tr().position().x; }
    void frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) world.frame(dt);
    }

    eng::World world;
    eng::GameObject* obj = nullptr;
    std::vector<std::string> trace;
};

inline void expectNear(eng::Vec3 a, eng::Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace tween_test
