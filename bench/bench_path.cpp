// Path finding on a 100 x 100 node floor with walls and scattered crates: the raw node search, the
// full world query (ends joined to the grid, search, straightening), a rescan, and the early answer
// for an enclosed target. Target: a full query across the floor under 500 us.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/engine.h"
#include "platform/path/path.h"

using namespace eng;

namespace {

// Four walls across the floor with their gaps at alternate ends (a serpentine walk), and crates.
struct Floor {
    World world;
    PathGrid* grid = nullptr;

    Floor() {
        Log::setPrintEnabled(false);
        grid = world.createObject("Grid")->addComponent<PathGrid>();
        grid->width = 100;
        grid->depth = 100;
        grid->nodeSize = 0.5f;  // 50 x 50 units
        grid->agentRadius = 0.3f;
        for (int i = 0; i < 4; ++i) {
            float x = 10.0f * (i + 1);
            float z = i % 2 == 0 ? 20.0f : 30.0f;  // 40 long, a 10-unit gap at one end
            box({x, 0.5f, z}, {1, 1, 40});
        }
        Random rng(7);
        for (int i = 0; i < 120; ++i) box({rng.range(2.0f, 48.0f), 0.5f, rng.range(2.0f, 48.0f)}, {1, 1, 1});
        // A closed pen for the unreachable case.
        box({45, 0.5f, 47}, {4, 1, 0.4f});
        box({45, 0.5f, 43}, {4, 1, 0.4f});
        box({43, 0.5f, 45}, {0.4f, 1, 4});
        box({47, 0.5f, 45}, {0.4f, 1, 4});
        grid->scan();
    }
    void box(Vec3 c, Vec3 s) {
        GameObject* o = world.createObject("Box");
        o->transform().setPosition(c);
        o->addComponent<PathObstacle>()->size = s;
    }
};

Floor& floorScene() {
    static auto f = std::make_unique<Floor>();
    return *f;
}

const Vec3 kFrom{1, 0, 1}, kTo{49, 0, 30};

void BM_PathNodeSearch100(benchmark::State& state) {
    Floor& f = floorScene();
    const GridGraph& g = f.grid->graph();
    GridNode a = *f.grid->nodeAt(kFrom), b = *f.grid->nodeAt(kTo);
    int expanded = 0;
    size_t nodes = 0;
    for (auto _ : state) {
        GridSearchResult r = g.findPath(a, b);
        expanded = r.expanded;
        nodes = r.nodes.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["expanded"] = expanded;
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_PathNodeSearch100)->Unit(benchmark::kMicrosecond);

void BM_PathFindPath100(benchmark::State& state) {
    Floor& f = floorScene();
    Path p;
    for (auto _ : state) {
        p = f.grid->findPath({kFrom, kTo});
        benchmark::DoNotOptimize(p);
    }
    if (p.status != PathStatus::Complete) state.SkipWithError("no path across the floor");
    state.counters["expanded"] = p.nodesExpanded;
    state.counters["points"] = static_cast<double>(p.points.size());
    state.counters["length"] = p.length();
}
BENCHMARK(BM_PathFindPath100)->Unit(benchmark::kMicrosecond);

void BM_PathFindPathUnsmoothed100(benchmark::State& state) {
    Floor& f = floorScene();
    f.grid->smoothPath = false;
    Path p;
    for (auto _ : state) {
        p = f.grid->findPath({kFrom, kTo});
        benchmark::DoNotOptimize(p);
    }
    f.grid->smoothPath = true;
    state.counters["points"] = static_cast<double>(p.points.size());
}
BENCHMARK(BM_PathFindPathUnsmoothed100)->Unit(benchmark::kMicrosecond);

void BM_PathEnclosedTarget100(benchmark::State& state) {
    Floor& f = floorScene();
    Path p;
    for (auto _ : state) {
        p = f.grid->findPath({kFrom, {45, 0, 45}});
        benchmark::DoNotOptimize(p);
    }
    if (p.status != PathStatus::Failed) state.SkipWithError("the pen should be closed");
}
BENCHMARK(BM_PathEnclosedTarget100)->Unit(benchmark::kMicrosecond);

void BM_PathRescan100(benchmark::State& state) {
    Floor& f = floorScene();
    for (auto _ : state) {
        f.grid->scan();
        benchmark::DoNotOptimize(f.grid->graph());
        // The first search after a scan labels the regions; count it with the scan.
        benchmark::DoNotOptimize(f.grid->graph().region(0, 0));
    }
}
BENCHMARK(BM_PathRescan100)->Unit(benchmark::kMicrosecond);

}  // namespace
