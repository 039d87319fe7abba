#pragma once
// A fresh game for tests that run the real data: assets from the source tree, an empty save in
// memory, no timers or counters left from an earlier world, models cleared, seeded randomness.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "foundation/time_manager.h"
#include "mart/MartSceneCounter.h"
#include "platform/core/engine.h"
#include "platform/math/math.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "state/GameCounter.h"
#include "app/register_game.h"
#include "state/MartModel.h"

namespace gametest {

inline void FreshGameInMemory(std::uint32_t seed = 7) {
    eng::Resources::setRoot(MART_ASSETS);
    eng::Prefs::instance().openMemory();
    // A world that is simply deleted runs no destruction hooks; its counters' loops must not
    // outlive the timers' reset.
    MartSceneCounter::Stop();
    GameCounter::Reset();
    TimeManager::Reset();
    MartModel& model = MartModel::inst();
    model.martUpgradeData.reset();
    model.customerWishItemPoolInfo.reset();
    eng::Random::shared().seed(seed);
}

// A scratch resources root for templates; the previous root comes back afterwards.
struct TempAssets {
    std::filesystem::path dir;
    std::string savedRoot;
    TempAssets() {
        static int serial = 0;
        dir = std::filesystem::temp_directory_path() /
              ("game_assets_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::create_directories(dir);
        savedRoot = eng::Resources::root();
        eng::Resources::setRoot(dir.string());
    }
    ~TempAssets() {
        eng::Resources::setRoot(savedRoot);
        std::filesystem::remove_all(dir);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    void write(const std::string& rel, const eng::Json& data) const { writeText(rel, data.dump(2)); }
    void writeText(const std::string& rel, const std::string& text) const {
        auto p = dir / (rel + ".json");
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
};

// A test with the game's whole wiring and one world stepped at 60 frames a second.
class GameWorldTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static void SetUpTestSuite() { registerAllComponents(); }
    void TearDown() override { TimeManager::Reset(); }

    // A fresh game in memory, this world active with the engine facilities the game starts with.
    void startFresh(std::uint32_t seed) {
        FreshGameInMemory(seed);
        world.makeActive();
        addEngineSystems(world);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.frame(kFrame);
    }
    void run(float seconds) { step(static_cast<int>(std::ceil(seconds / kFrame))); }
    // Steps until `done` holds, for at most `seconds`; answers whether it came true.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    eng::World world;
};

}  // namespace gametest
