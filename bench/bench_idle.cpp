// The authored shop "Idle" with every building open and the player walking: the cost of one
// simulated frame, and of one rendered frame at 720 x 1280 on whatever GL ES the machine has. With
// the whole staff (4 employees, 2 porters) and 10 customers and nobody at the joystick: the cost of
// one frame, and how many times faster than real time 10 simulated minutes run headless.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "foundation/time_manager.h"
#include "mart/GameTool.h"
#include "mart/MartCustomer.h"
#include "mart/MartSceneCounter.h"
#include "mart/MartSceneManager.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/resources/resources.h"
#include "app/register_game.h"
#include "state/CommonModel.h"
#include "state/GameCounter.h"
#include "state/MartModel.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The save in memory, or (with a folder) in a file on disk as the executable keeps it.
std::unique_ptr<eng::World> openShopWithEverything(const std::filesystem::path& saveDir = {}) {
    eng::Log::setPrintEnabled(false);
    registerAllComponents();
    eng::Resources::setRoot(MART_ASSETS);
    if (saveDir.empty()) eng::Prefs::instance().openMemory();
    else eng::Prefs::instance().openFile((saveDir / "prefs.db").string());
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

// The full shop with its staff busy: a truck with boxes of every good, box shelves with box
// limits (so the porters carry), and 10 customers kept in the shop.
std::unique_ptr<eng::World> openShopWithStaff(const std::filesystem::path& saveDir = {}) {
    MartModel& model = MartModel::inst();
    auto world = openShopWithEverything(saveDir);
    model.setHasCustomerPacked(true);
    for (MartItem good : model.lstBaseItem) GameTool::AddTruckItemCnt(good, 400);
    model.SaveTruckItemInfo();
    if (MartSceneManager* mgr = MartSceneManager::inst()) mgr->RedriveTruck();
    return world;
}

// Tops the shop up to 10 customers; customers leave once served.
void keepCustomers(int wanted) {
    MartSceneManager* mgr = MartSceneManager::inst();
    if (!mgr) return;
    const int now = static_cast<int>(mgr->GetCustomers().size());
    if (now < wanted) mgr->GenerateCustomers(wanted - now);
}

void BM_IdleFrameFullStaffTenCustomers(benchmark::State& state) {
    auto world = openShopWithStaff();
    MartSceneManager* mgr = MartSceneManager::inst();
    for (int i = 0; i < 600; ++i) {  // let the staff spread out to their jobs
        keepCustomers(10);
        world->frame(kFrame);
    }
    for (auto _ : state) {
        keepCustomers(10);
        world->frame(kFrame);
    }
    state.counters["employees"] = static_cast<double>(mgr->GetEmployees().size());
    state.counters["porters"] = static_cast<double>(mgr->GetPorters().size());
    state.counters["customers"] = static_cast<double>(mgr->GetCustomers().size());
}
BENCHMARK(BM_IdleFrameFullStaffTenCustomers)->Unit(benchmark::kMicrosecond);

// 36,000 headless frames of 1/60 s; "speedup" is simulated time over wall time. Argument 1 keeps
// the save in a file on disk (every change written through), as the executable does.
void BM_IdleTenMinutesHeadlessFullStaff(benchmark::State& state) {
    std::filesystem::path dir;
    if (state.range(0) == 1) {
        dir = std::filesystem::temp_directory_path() / ("bench_idle_save_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto world = openShopWithStaff(dir);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 36000; ++i) {
            keepCustomers(10);
            world->frame(kFrame);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["speedup"] = 600.0 / wall;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    if (!dir.empty()) {
        eng::Prefs::instance().openMemory();
        std::filesystem::remove_all(dir);
    }
}
BENCHMARK(BM_IdleTenMinutesHeadlessFullStaff)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
