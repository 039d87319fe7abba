// Physics costs: a busy fixed step of trigger contacts, floor rays of the runner's legs, a character's
// move among solids, and falling cubes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

using namespace eng;

namespace {

struct ContactCounter : Component {
    long calls = 0;
    void onTriggerEnter(Collider&) override { ++calls; }
    void onTriggerStay(Collider&) override { ++calls; }
    void onTriggerExit(Collider&) override { ++calls; }
};

// 100 static solid boxes on a 10 x 10 grid, 4 units apart, on a 40 x 40 floor area.
void addShop(World& world) {
    for (int i = 0; i < 100; ++i) {
        GameObject* go = world.createObject("Shelf");
        go->transform().setPosition({(i % 10) * 4.0f, 0, (i / 10) * 4.0f});
        go->transform().setEulerAngles({0, (i % 3) * 15.0f, 0});
        go->addComponent<BoxCollider>()->size = {2, 2, 1};
    }
}

struct Mover {
    Transform* t;
    Vec3 center;
    float phase;
};

// 200 trigger volumes (boxes and spheres) circling over the grid, each with a listener.
std::vector<Mover> addMovers(World& world) {
    std::vector<Mover> movers;
    Random rng(42);
    for (int i = 0; i < 200; ++i) {
        GameObject* go = world.createObject("Mover");
        Collider* c;
        if (i % 2) {
            auto* b = go->addComponent<BoxCollider>();
            b->size = {1, 1, 1};
            c = b;
        } else {
            auto* s = go->addComponent<SphereCollider>();
            s->radius = 0.6f;
            c = s;
        }
        c->isTrigger = true;
        go->addComponent<ContactCounter>();
        Vec3 center{rng.range(0.0f, 36.0f), 0, rng.range(0.0f, 36.0f)};
        movers.push_back({&go->transform(), center, rng.range(0.0f, 6.28f)});
    }
    return movers;
}

void BM_FixedStep200MovingTriggersVs100Static(benchmark::State& state) {
    Log::setPrintEnabled(false);
    World world;
    addShop(world);
    auto movers = addMovers(world);
    PhysicsSystem& physics = world.ensureSystem<PhysicsSystem>();
    float t = 0;
    double contacts = 0;
    long steps = 0;
    for (auto _ : state) {
        t += 0.02f;
        for (auto& m : movers)
            m.t->setPosition(m.center + Vec3{std::cos(t + m.phase) * 2.0f, 0, std::sin(t + m.phase) * 2.0f});
        physics.onFixedStep();
        contacts += static_cast<double>(physics.contactCount());
        ++steps;
    }
    state.counters["contacts"] = contacts / static_cast<double>(std::max(steps, 1L));
}
BENCHMARK(BM_FixedStep200MovingTriggersVs100Static)->Unit(benchmark::kMicrosecond);

// The runner's floor check: four rays down per leg, two legs, among the shop's solids and the
// movers' triggers (which rays skip).
void BM_EightFloorRays(benchmark::State& state) {
    Log::setPrintEnabled(false);
    World world;
    addShop(world);
    addMovers(world);
    PhysicsSystem& physics = world.ensureSystem<PhysicsSystem>();
    const std::uint32_t mask = ~(1u << 2);
    int hits = 0;
    for (auto _ : state) {
        for (int leg = 0; leg < 2; ++leg)
            for (int r = 0; r < 4; ++r) {
                Vec3 o{8.0f + leg * 0.5f + (r % 2) * 0.46f, 5, 8.0f + (r / 2) * 0.46f};
                if (physics.raycast(o, Vec3::down(), 30, mask)) ++hits;
            }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_EightFloorRays)->Unit(benchmark::kMicrosecond);

void BM_CharacterMoveAmongShelves(benchmark::State& state) {
    Log::setPrintEnabled(false);
    World world;
    addShop(world);
    GameObject* floor = world.createObject("Floor");
    floor->transform().setPosition({18, -0.5f, 18});
    floor->addComponent<BoxCollider>()->size = {40, 1, 40};
    GameObject* hero = world.createObject("Hero");
    auto* cc = hero->addComponent<CharacterController>();
    cc->center = {0, 1, 0};
    cc->radius = 0.4f;
    world.frame(0.02f);
    float t = 0;
    for (auto _ : state) {
        t += 0.02f;
        // Walks in a circle that runs into shelves.
        cc->move(Vec3{std::cos(t * 0.3f), 0, std::sin(t * 0.3f)} * 0.1f + Vec3{0, -0.02f, 0});
    }
}
BENCHMARK(BM_CharacterMoveAmongShelves)->Unit(benchmark::kMicrosecond);

void BM_FixedStepTwentyFallingCubes(benchmark::State& state) {
    Log::setPrintEnabled(false);
    World world;
    addShop(world);
    GameObject* floor = world.createObject("Floor");
    floor->transform().setPosition({18, -1.5f, 18});
    floor->addComponent<BoxCollider>()->size = {40, 1, 40};
    std::vector<PhysicsBody*> cubes;
    for (int i = 0; i < 20; ++i) {
        GameObject* go = world.createObject("DeadCube");
        go->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
        cubes.push_back(go->addComponent<PhysicsBody>());
    }
    PhysicsSystem& physics = world.ensureSystem<PhysicsSystem>();
    int n = 0;
    for (auto _ : state) {
        // Respawn a cube over a shelf now and then so some are always falling.
        PhysicsBody* b = cubes[static_cast<std::size_t>(n++ % 20)];
        if (n % 5 == 0) {
            b->transform().setPosition({static_cast<float>(n % 10) * 4.0f, 6, static_cast<float>(n % 7) * 4.0f});
            b->velocity = {1, 0, 0};
        }
        physics.onFixedStep();
    }
}
BENCHMARK(BM_FixedStepTwentyFallingCubes)->Unit(benchmark::kMicrosecond);

}  // namespace
