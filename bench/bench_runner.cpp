// The runner scene "StanckGame" with map 1 running and both legs at full stacks (40 cubes each, the
// most a run reaches): the cost of one simulated frame. The player is set back to the same stretch
// of course between frames (outside the timing) so every frame sees the same gates and walls.
#include <benchmark/benchmark.h>

#include "foundation/time_manager.h"
#include "mart/MartSceneCounter.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "runner/ParkourManager.h"
#include "runner/PlayerControl.h"
#include "runner/PlayerCubeControl.h"
#include "runner/VoyagerBase.h"
#include "app/register_game.h"
#include "state/GameCounter.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFullStack = 40;

std::unique_ptr<eng::World> openRunner() {
    eng::Log::setPrintEnabled(false);
    registerAllComponents();
    eng::Resources::setRoot(MART_ASSETS);
    eng::Prefs::instance().openMemory();
    MartSceneCounter::Stop();
    GameCounter::Reset();
    TimeManager::Reset();
    MartModel::inst().LoadUpgradeData();
    MartModel::inst().LoadData();
    ParkourModel::inst().LoadData();
    auto world = std::make_unique<eng::World>();
    addEngineSystems(*world);
    world->loadSceneNow("Preload");
    world->frame(kFrame);
    world->loadScene("StanckGame");
    for (int i = 0; i < 30; ++i) world->frame(kFrame);
    ParkourManager::inst()->TapToStart();
    return world;
}

void refill(PlayerControl& p) {
    for (PlayerCubeControl* leg : {p.LeftCubes(), p.RightCubes()}) {
        const int missing = kFullStack - leg->GetCubeCnt();
        if (missing > 0) leg->ChangeCubes(missing, true, false);
    }
}

void BM_RunnerFrameFullStacks(benchmark::State& state) {
    auto world = openRunner();
    PlayerControl* p = PlayerControl::inst();
    if (!p) {
        state.SkipWithError("no player");
        return;
    }
    VoyagerBase* v = p->Voyager();
    refill(*p);
    for (int i = 0; i < 30; ++i) world->frame(kFrame);
    for (auto _ : state) {
        state.PauseTiming();
        ParkourModel& m = ParkourModel::inst();
        m.gameStart = true;
        m.inRollback = false;
        m.onEndRoad = false;
        if (p->GetLeftCubeCnt() != kFullStack || p->GetRightCubeCnt() != kFullStack) refill(*p);
        // Road 1 and 2 of map 1: gates, walls and a hole ahead.
        if (v->distanceFromBegin > 30.0f) v->Teleport(14.0f);
        p->SetSpeed(5);
        state.ResumeTiming();
        world->frame(kFrame);
    }
    state.counters["cubes"] = p->GetLeftCubeCnt() + p->GetRightCubeCnt();
}
BENCHMARK(BM_RunnerFrameFullStacks)->Unit(benchmark::kMicrosecond);

}  // namespace
