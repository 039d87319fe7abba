// Engine core costs: one frame of a busy scene, and building a scene from data.
#include <benchmark/benchmark.h>

#include "platform/core/engine.h"

using namespace eng;

namespace {
struct Spinner : Component {
    float angle = 0;
    void onFixedStep() override { angle += 0.1f; }
    void onUpdate() override { transform().setLocalPosition(transform().localPosition() + Vec3{0.001f, 0, 0}); }
    void onLateUpdate() override { angle *= 0.999f; }
};

void BM_FrameThousandObjectsThreeComponents(benchmark::State& state) {
    Log::setPrintEnabled(false);
    World world;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = world.createObject("O" + std::to_string(i));
        for (int c = 0; c < 3; ++c) go->addComponent<Spinner>();
    }
    world.frame(0.02f);
    for (auto _ : state) world.frame(0.02f);  // one fixed step per frame
}
BENCHMARK(BM_FrameThousandObjectsThreeComponents)->Unit(benchmark::kMicrosecond);

Json makeScene(int objects) {
    Json list = Json::array();
    for (int i = 0; i < objects; ++i) {
        Json o = {{"name", "Obj" + std::to_string(i)},
                  {"position", {i * 0.5, 0, 1}},
                  {"components", Json::array({Json{{"type", "Shape"}, {"kind", "box"}, {"size", {1, 2, 1}}, {"color", "#ff8800"}}})}};
        if (i % 4 == 0) o["children"] = Json::array({Json{{"name", "Child"}, {"rotation", {0, 90, 0}}}});
        list.push_back(o);
    }
    return Json{{"objects", list}};
}

void BM_LoadTwoHundredObjectScene(benchmark::State& state) {
    Log::setPrintEnabled(false);
    Json scene = makeScene(150);  // 150 roots + 38 children + ... about 200 objects
    for (auto _ : state) {
        World world;
        bool ok = world.loadSceneData(scene, "bench");
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_LoadTwoHundredObjectScene)->Unit(benchmark::kMillisecond);

// A chain of objects, each the only child of the one before, with one component each: the cost of a
// load should grow with the number of objects, not with the square of the depth.
void BM_LoadDeepChain(benchmark::State& state) {
    Log::setPrintEnabled(false);
    Json node = {{"name", "Leaf"}};
    for (int i = 0; i < state.range(0); ++i)
        node = Json{{"name", "N" + std::to_string(i)},
                    {"components", Json::array({Json{{"type", "Shape"}, {"kind", "box"}}})},
                    {"children", Json::array({std::move(node)})}};
    Json scene = {{"objects", Json::array({std::move(node)})}};
    for (auto _ : state) {
        World world;
        bool ok = world.loadSceneData(scene, "bench");
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_LoadDeepChain)->Arg(30)->Arg(120)->Unit(benchmark::kMicrosecond);
}  // namespace
