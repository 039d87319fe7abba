// The authored shop "Idle" with every building open and the player walking: the cost of one
// simulated frame, and of one rendered frame at 720 x 1280 on whatever GL ES the machine has.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <cmath>

#include "foundation/time_manager.h"
#include "mart/MartSceneCounter.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/resources/resources.h"
#include "screens/register_game.h"
#include "state/CommonModel.h"
#include "state/GameCounter.h"
#include "state/MartModel.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<eng::World> openShopWithEverything() {
    eng::Log::setPrintEnabled(false);
    registerAllComponents();
    eng::Resources::setRoot(MART_ASSETS);
    eng::Prefs::instance().openMemory();
    MartSceneCounter::Stop();
    GameCounter::Reset();
    TimeManager::Reset();
    MartModel& model = MartModel::inst();
    model.LoadUpgradeData();
    model.LoadData();
    auto open = [&](int id) {
        MartBuildingInst& rec = model.GetMartBuildingInst(static_cast<MartBuilding>(id));
        rec.unlocked = 1;
    };
    for (int id = 201; id <= 218; ++id) open(id);
    for (int id = 301; id <= 309; ++id) open(id);
    for (int id : {101, 106, 107, 108, 109, 110, 111, 112, 113, 114, 120}) open(id);
    model.SaveBuildings();
    eng::Prefs::instance().setInt("cur_game_mode", 2);

    auto world = std::make_unique<eng::World>();
    addEngineSystems(*world);
    world->loadSceneNow("Preload");
    world->frame(kFrame);
    world->loadScene("Idle");
    for (int i = 0; i < 120; ++i) world->frame(kFrame);
    return world;
}

// Walks in a slow circle so the player keeps crossing areas.
void steer(eng::World& world, long frame) {
    float a = static_cast<float>(frame) * 0.01f;
    world.ensureSystem<eng::InputSystem>().setStickOverride({std::cos(a), std::sin(a)});
}

void BM_IdleFrameEveryBuildingPlayerMoving(benchmark::State& state) {
    auto world = openShopWithEverything();
    long frame = 0;
    for (auto _ : state) {
        steer(*world, frame++);
        world->frame(kFrame);
    }
    state.counters["objects"] = static_cast<double>(world->objectCount());
}
BENCHMARK(BM_IdleFrameEveryBuildingPlayerMoving)->Unit(benchmark::kMicrosecond);

// The headless game as the executable runs it: a fresh save, the boot, then 600 s of the shop at
// 1/60 s a frame. The counter says how many times faster than real time that is.
void BM_IdleHeadless600sFreshSave(benchmark::State& state) {
    eng::Log::setPrintEnabled(false);
    registerAllComponents();
    eng::Resources::setRoot(MART_ASSETS);
    for (auto _ : state) {
        eng::Prefs::instance().openMemory();
        MartSceneCounter::Stop();
        GameCounter::Reset();
        TimeManager::Reset();
        auto world = std::make_unique<eng::World>();
        addEngineSystems(*world);
        world->loadSceneNow("Preload");
        world->frame(kFrame);
        world->loadScene("Idle");
        for (int i = 0; i < 600 * 60; ++i) world->frame(kFrame);
        benchmark::DoNotOptimize(world->objectCount());
    }
    state.counters["xRealTime"] =
        benchmark::Counter(600.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IdleHeadless600sFreshSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdleRenderedFrame720x1280(benchmark::State& state) {
    auto world = openShopWithEverything();
    auto off = eng::Offscreen::create(720, 1280);
    if (!off) {
        state.SkipWithError("no offscreen GL ES");
        return;
    }
    auto renderer = eng::Renderer::create();
    long frame = 0;
    for (auto _ : state) {
        steer(*world, frame++);
        world->frame(kFrame);
        renderer->render(*world, off->target());
        glFinish();  // the frame is only done when the rasteriser is
    }
}
BENCHMARK(BM_IdleRenderedFrame720x1280)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
