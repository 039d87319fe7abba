// Tween costs: one update of 500 running tweens (the budget is 100 us a frame), in the shapes the
// game uses: plain moves, a mix of kinds with callbacks, sequences, and homing flights that re-aim
// every step; and the cost of making and ending them.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tweens.h"

using namespace eng;

namespace {

constexpr int kTweens = 500;
constexpr float kStep = 1.0f / 60.0f;

struct Scene {
    World world;
    std::vector<Transform*> objects;
    Scene() {
        Log::setPrintEnabled(false);
        for (int i = 0; i < kTweens; ++i)
            objects.push_back(&world.createObject("Item" + std::to_string(i))->transform());
    }
    TweenSystem& sys() { return tweens(world); }
};

void BM_Tween500Moves(benchmark::State& state) {
    Scene s;
    for (int i = 0; i < kTweens; ++i)
        tweenMove(*s.objects[i], {float(i), 2, 0}, 1.0f).setLoops(-1, LoopMode::Yoyo);
    s.sys().update(kStep, kStep);
    for (auto _ : state) s.sys().update(kStep, kStep);
    state.counters["tweens"] = s.sys().activeCount();
}
BENCHMARK(BM_Tween500Moves)->Unit(benchmark::kMicrosecond);

void BM_Tween500MixedWithCallbacks(benchmark::State& state) {
    Scene s;
    std::vector<float> values(kTweens);
    int updates = 0;
    for (int i = 0; i < kTweens; ++i) {
        Transform& t = *s.objects[i];
        TweenRef r;
        switch (i % 4) {
            case 0: r = tweenMove(t, {1, 2, 3}, 0.7f); break;
            case 1: r = tweenRotate(t, {0, 180, 30}, 0.9f); break;
            case 2: r = tweenScale(t, 1.5f, 0.5f).setEase(Ease::OutBack); break;
            default:
                r = tweenValue(s.world, [&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; },
                               10.0f, 1.1f);
        }
        r.setLoops(-1, LoopMode::Yoyo).onUpdate([&updates] { ++updates; });
    }
    s.sys().update(kStep, kStep);
    for (auto _ : state) s.sys().update(kStep, kStep);
    benchmark::DoNotOptimize(updates);
}
BENCHMARK(BM_Tween500MixedWithCallbacks)->Unit(benchmark::kMicrosecond);

void BM_Tween500InSequences(benchmark::State& state) {
    Scene s;
    for (int i = 0; i < kTweens; i += 5) {
        SequenceRef seq = tweenSequence(s.world);
        for (int k = 0; k < 5; ++k) seq.append(tweenMoveLocal(*s.objects[i + k], {0, 1, 0}, 0.3f)).appendInterval(0.1f);
        seq.appendCallback([] {}).setLoops(-1, LoopMode::Yoyo);
    }
    s.sys().update(kStep, kStep);
    for (auto _ : state) s.sys().update(kStep, kStep);
}
BENCHMARK(BM_Tween500InSequences)->Unit(benchmark::kMicrosecond);

// The container flights: each step re-aims the move at a goal that moves.
void BM_Tween500HomingFlights(benchmark::State& state) {
    Scene s;
    Transform& goal = s.world.createObject("Goal")->transform();
    std::vector<TweenRef> flights(kTweens);
    for (int i = 0; i < kTweens; ++i) {
        flights[i] = tweenMove(*s.objects[i], goal.position(), 1e6f).onUpdate([&flights, &goal, i] {
            flights[i].changeEndValue(goal.position(), 0.4f);
        });
    }
    s.sys().update(kStep, kStep);
    for (auto _ : state) {
        goal.setPosition(goal.position() + Vec3{0, 0, 0.01f});
        s.sys().update(kStep, kStep);
    }
}
BENCHMARK(BM_Tween500HomingFlights)->Unit(benchmark::kMicrosecond);

// A whole frame of the world with the tweens of BM_Tween500Moves.
void BM_Tween500MovesWorldFrame(benchmark::State& state) {
    Scene s;
    for (int i = 0; i < kTweens; ++i)
        tweenMove(*s.objects[i], {float(i), 2, 0}, 1.0f).setLoops(-1, LoopMode::Yoyo);
    s.world.frame(kStep);
    for (auto _ : state) s.world.frame(kStep);
}
BENCHMARK(BM_Tween500MovesWorldFrame)->Unit(benchmark::kMicrosecond);

// Making 500 tweens with a callback, one update, killing them all and the clean-up update.
void BM_Tween500MakeAndKill(benchmark::State& state) {
    Scene s;
    int done = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i)
            tweenMove(*s.objects[i], {1, 0, 0}, 0.4f).setEase(Ease::OutCubic).onComplete([&done] { ++done; });
        s.sys().update(kStep, kStep);
        s.sys().killEveryTween();
        s.sys().update(kStep, kStep);
    }
    benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_Tween500MakeAndKill)->Unit(benchmark::kMicrosecond);

}  // namespace
