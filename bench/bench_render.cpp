// Frame time of the renderer on a shop of 1,500 shapes at 720x1280, offscreen (on this machine
// Mesa's CPU rasteriser). The budget is 16.6 ms for 60 frames per second.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"

using namespace eng;

namespace {

GameObject* put(World& world, ShapeKind kind, Vec3 pos, Vec3 size, Color color, float yaw = 0) {
    GameObject* go = world.createObject("S");
    go->transform().setPosition(pos);
    go->transform().setEulerAngles({0, yaw, 0});
    auto* s = go->addComponent<Shape>();
    s->kind = kind;
    s->size = size;
    s->color = color;
    return go;
}

// A shop seen from the game's camera: shelves of goods, stands, tables, customers carrying goods,
// piles of money; part of it lies beyond the screen as in the game. `count` shapes in all.
void buildShop(World& world, int count) {
    GameObject* cam = world.createObject("Main Camera");
    cam->transform().setPosition({0, 14, -8});
    cam->transform().setEulerAngles({55, 0, 0});
    cam->addComponent<Camera>()->makeMain();
    put(world, ShapeKind::Plane, {0, 0, 10}, {40, 0, 60}, {0.78f, 0.76f, 0.70f, 1});
    int n = 1;
    Random rng(7);
    auto colour = [&] { return Color{rng.range(0.3f, 1.0f), rng.range(0.3f, 1.0f), rng.range(0.3f, 1.0f), 1}; };
    auto room = [&](int k) { return n + k <= count; };
    // Shelves: a body and three rows of ten goods on top.
    for (int row = 0; row < 8 && room(31); ++row)
        for (int col = 0; col < 4 && room(31); ++col) {
            float x = -12.0f + col * 8.0f, z = -2.0f + row * 6.0f;
            put(world, ShapeKind::Box, {x, 0.8f, z}, {4, 1.6f, 0.8f}, {0.55f, 0.45f, 0.35f, 1});
            ++n;
            for (int level = 0; level < 3; ++level)
                for (int i = 0; i < 10; ++i, ++n)
                    put(world, i % 3 == 0 ? ShapeKind::Cylinder : ShapeKind::Box,
                        {x - 1.8f + i * 0.4f, 1.75f, z - 0.25f + level * 0.25f},
                        {0.3f, 0.3f, 0.2f}, colour());
        }
    // Customers: a body, a head and two carried goods.
    while (room(4)) {
        float x = rng.range(-14.0f, 14.0f), z = rng.range(-4.0f, 40.0f), yaw = rng.range(0.0f, 360.0f);
        put(world, ShapeKind::Capsule, {x, 0.7f, z}, {0.6f, 1.4f, 0.6f}, colour(), yaw);
        put(world, ShapeKind::Sphere, {x, 1.65f, z}, {0.45f, 0.45f, 0.45f}, {0.95f, 0.8f, 0.65f, 1});
        put(world, ShapeKind::Box, {x, 1.0f, z + 0.4f}, {0.35f, 0.35f, 0.35f}, colour(), yaw);
        put(world, ShapeKind::Box, {x, 1.35f, z + 0.4f}, {0.35f, 0.35f, 0.35f}, colour(), yaw);
        n += 4;
        if (n > count * 9 / 10) break;
    }
    // Piles of money to fill up to the count.
    for (int i = 0; n < count; ++i, ++n)
        put(world, ShapeKind::Box, {-6.0f + (i % 6) * 0.5f, 0.05f + (i / 36) * 0.1f, 3.0f + (i / 6 % 6) * 0.3f},
            {0.45f, 0.1f, 0.25f}, {0.35f, 0.75f, 0.35f, 1});
}

struct Setup {
    bool wholeShopInView = false;  // camera pulled back so that every shape is drawn
    bool shadows = true;
    int samples = 0;
};

void renderFrames(benchmark::State& state, Setup setup) {
    auto off = Offscreen::create(720, 1280, setup.samples);
    if (!off) {
        state.SkipWithError(("no offscreen context: " + Offscreen::lastError()).c_str());
        return;
    }
    auto renderer = Renderer::create();
    if (!renderer) {
        state.SkipWithError("renderer failed to start");
        return;
    }
    renderer->shadows().enabled = setup.shadows;
    World world;
    buildShop(world, 1500);
    if (setup.wholeShopInView) {
        Transform& cam = Camera::main(world)->transform();
        cam.setPosition({0, 52, -22});
        cam.setEulerAngles({60, 0, 0});
    }
    for (int i = 0; i < 3; ++i) renderer->render(world, off->target());  // warm the driver's caches
    glFinish();
    for (auto _ : state) {
        renderer->render(world, off->target());
        glFinish();  // the frame is only done when the rasteriser is
    }
    state.counters["drawn"] = renderer->stats().shapes;
    state.counters["casters"] = renderer->stats().shadowCasters;
    state.counters["drawCalls"] = renderer->stats().drawCalls;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The game's view of the shop: about a third of the shapes on screen, the rest culled or only
// casting shadows into view.
void BM_RenderShop(benchmark::State& state) { renderFrames(state, {}); }
// All 1,500 shapes on screen at once.
void BM_RenderShopAllInView(benchmark::State& state) { renderFrames(state, {.wholeShopInView = true}); }
void BM_RenderShopAllInViewNoShadows(benchmark::State& state) {
    renderFrames(state, {.wholeShopInView = true, .shadows = false});
}
// With 4x multisampling, as a window may ask for.
void BM_RenderShopMsaa4(benchmark::State& state) { renderFrames(state, {.samples = 4}); }

}  // namespace

BENCHMARK(BM_RenderShop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderShopAllInView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderShopAllInViewNoShadows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderShopMsaa4)->Unit(benchmark::kMillisecond)->UseRealTime();
