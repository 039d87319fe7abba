// Behaviour-tree and animator costs per frame. Target: 50 trees of 20 nodes ticking once < 100 us.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/bt/bt_task_registry.h"
#include "platform/core/engine.h"

using namespace eng;

namespace {

// Walks the agent along x for `ticks` ticks, like a walking step would.
class Nudge : public BtAction {
public:
    SharedVar<float> speed{1.0f};
    int ticks = 3;
    // Each run of the node starts a fresh count, so a restarted tree walks the full distance
    // again.
    void onStart() override { left_ = ticks; }
    TaskStatus onTick() override {
        agent().transform().translate({speed.get() * deltaTime(), 0, 0}, Space::World);
        // With ticks at 5 the node returns Running four times and Success on the fifth; with 1 it
        // succeeds at once.
        return --left_ > 0 ? TaskStatus::Running : TaskStatus::Success;
    }

private:
    int left_ = 0;
};

// 20 nodes: a job decision, a wait, a parallel block and a walk, restarted when done.
const char* kTree = R"({
  "variables": {"workState": "int", "moveSpeed": {"type": "float", "value": 3}, "counter": "int",
                "target": "GameObject"},
  "root": {"type": "Sequence", "children": [
    {"type": "Selector", "children": [
      {"type": "Sequence", "children": [
        {"type": "CompareVariable", "variable": {"var": "workState"}, "value": 1},
        {"type": "Wait", "seconds": 0.25}]},
      {"type": "Sequence", "children": [
        {"type": "Inverter", "child": {"type": "IsNull", "variable": {"var": "target"}}},
        {"type": "CompareVariable", "variable": {"var": "moveSpeed"}, "op": ">", "value": 0},
        {"type": "SetVariable", "variable": {"var": "workState"}, "value": 1}]}]},
    {"type": "Parallel", "children": [
      {"type": "UntilSuccess", "child": {"type": "CompareVariable", "variable": {"var": "counter"}, "op": ">=", "value": 0}},
      {"type": "Sequence", "children": [
        {"type": "ForceSuccess", "child": {"type": "CompareVariable", "variable": {"var": "workState"}, "value": 2}},
        {"type": "SetVariable", "variable": {"var": "counter"}, "value": 1},
        {"type": "Repeat", "count": 2, "child": {"type": "CompareVariable", "variable": {"var": "counter"}, "value": 1}}]}]},
    {"type": "Nudge", "speed": {"var": "moveSpeed"}, "ticks": 5}]}
})";

// One int parameter picks the state from anywhere: 0 is Idle, 1 is Walk and 4 is Operate. The
// benchmark below sets only 0 and 1, so Operate is parsed but not entered.
const char* kController = R"({
  "parameters": {"state": "int", "speedMulti": {"type": "float", "value": 1}},
  "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Walk", "length": 0.8, "loop": true,
              "speedParameter": "speedMulti", "events": [{"method": "OnStep"}]},
             {"name": "Operate", "length": 0.5, "events": [{"method": "OnPackFinish"}]}],
  "transitions": [{"from": "any", "to": "Idle", "conditions": [{"param": "state", "equals": 0}]},
                  {"from": "any", "to": "Walk", "conditions": [{"param": "state", "equals": 1}]},
                  {"from": "any", "to": "Operate", "conditions": [{"param": "state", "equals": 4}]}]
})";

// Both bench trees are parsed here, so the Nudge type is known before a tree that names it is
// read. A failed parse prints its reason and returns null, which tickCrowd turns into a skipped
// benchmark.
std::shared_ptr<const BtTreeAsset> parseBenchTree(const Json& data) {
    static bool registered = false;
    if (!registered) {
        // Ties the JSON keys speed and ticks to the fields of Nudge; the static flag keeps a
        // second tree from registering the type again.
        BtTaskRegistry::instance().add<Nudge>("Nudge").setting("speed", &Nudge::speed).setting("ticks", &Nudge::ticks);
        registered = true;
    }
    std::string error;
    auto a = BtTreeAsset::parse(data, "bench", &error);
    if (!a) fprintf(stderr, "bench tree: %s\n", error.c_str());
    return a;
}

// Waits and walks over several ticks: most ticks resume a running node.
std::shared_ptr<const BtTreeAsset> benchTree() {
    // Parsed on the first call and shared afterwards, so the trees of a crowd use one asset.
    static auto asset = parseBenchTree(Json::parse(kTree));
    return asset;
}

// The same shape with nothing that runs over ticks: every tick is a whole run from the root.
std::shared_ptr<const BtTreeAsset> busyBenchTree() {
    static auto asset = [] {
        Json data = Json::parse(kTree);
        auto& root = data["root"]["children"];
        // These paths go by position in kTree: this one is the Wait, the next the Repeat and the
        // last the Nudge. A change in the order of its nodes must be followed here. Only settings
        // change, so the tree keeps its 20 nodes.
        root[0]["children"][0]["children"][1]["seconds"] = 0;
        root[1]["children"][1]["children"][2]["count"] = 1;
        root[2]["ticks"] = 1;
        return parseBenchTree(data);
    }();
    return asset;
}

// A world with n objects, each running its own tree from one shared asset. The world owns the
// trees; the pointers only let a benchmark tick them directly.
struct Crowd {
    World world;
    std::vector<BehaviourTree*> trees;
    explicit Crowd(int n, std::shared_ptr<const BtTreeAsset> asset = benchTree()) {
        for (int i = 0; i < n; ++i) {
            GameObject* go = world.createObject("Customer" + std::to_string(i));
            auto* t = go->addComponent<BehaviourTree>();
            // Without this a tree would stop after its first run and the benchmark would time idle
            // ticks.
            t->restartWhenComplete_ = true;
            t->setTree(asset);
            // Each object is its own target, so the IsNull test fails, its Inverter succeeds and
            // the second branch of the Selector can go on.
            t->setVariable("target", go);
            trees.push_back(t);
        }
        world.frame(1.0f / 60);  // gives the frame a time step and runs each tree's first tick
    }
};

void tickCrowd(benchmark::State& state, std::shared_ptr<const BtTreeAsset> asset) {
    // Guards the meaning of the result: the benchmark names promise 20 nodes, so an edited kTree
    // of another size is skipped rather than timed. The null test comes first because parsing may
    // have failed.
    if (!asset || asset->nodes().size() != 20) {
        state.SkipWithError("the bench tree must have 20 nodes");
        return;
    }
    Crowd crowd(50, asset);
    // One iteration is 50 ticks, one for each tree, so the reported time is for the whole crowd.
    for (auto _ : state)
        for (BehaviourTree* t : crowd.trees) t->tick();
    BehaviourTree* first = crowd.trees.front();
    if (!first->isRunning()) state.SkipWithError("the trees stopped running");
    // Shows how much work a tick did: near 1 means that almost every tick finished a run, and a
    // low value that most ticks resumed a running node. The first tree speaks for the others, as
    // all are set up alike.
    state.counters["runs_per_tick"] = double(first->completedRuns()) / double(state.iterations());
}

void BM_Bt50TreesOf20NodesTick(benchmark::State& state) { tickCrowd(state, benchTree()); }
BENCHMARK(BM_Bt50TreesOf20NodesTick)->Unit(benchmark::kMicrosecond);

void BM_Bt50TreesOf20NodesTickWholeRuns(benchmark::State& state) { tickCrowd(state, busyBenchTree()); }
BENCHMARK(BM_Bt50TreesOf20NodesTickWholeRuns)->Unit(benchmark::kMicrosecond);

// The same through the frame loop (hook dispatch included).
void BM_Bt50TreesWorldFrame(benchmark::State& state) {
    Crowd crowd(50);
    for (auto _ : state) crowd.world.frame(1.0f / 60);
}
BENCHMARK(BM_Bt50TreesWorldFrame)->Unit(benchmark::kMicrosecond);

// Cost of giving a new customer its tree (file already cached).
void BM_BtInstantiateTree(benchmark::State& state) {
    // Fetched before the timed loop, so parsing is not part of the cost.
    auto asset = benchTree();
    World world;
    GameObject* go = world.createObject("Spawn");
    for (auto _ : state) {
        auto* t = go->addComponent<BehaviourTree>();
        t->setTree(asset);
        benchmark::DoNotOptimize(t);
        world.destroy(t);
        // The destroy and this frame with a zero step are timed too, so the result covers the
        // whole life of a tree and not only its creation.
        world.frame(0);
    }
}
BENCHMARK(BM_BtInstantiateTree)->Unit(benchmark::kMicrosecond);

void BM_BtParseTree(benchmark::State& state) {
    // Called only for its side effect: it registers Nudge, without which the timed parse would
    // meet an unknown type. The JSON text is read once below, so the loop times only the building
    // of the asset.
    benchTree();
    Json data = Json::parse(kTree);
    for (auto _ : state) benchmark::DoNotOptimize(BtTreeAsset::parse(data, "bench"));
}
BENCHMARK(BM_BtParseTree)->Unit(benchmark::kMicrosecond);

// Steps the animators directly, without the frame loop, so the time is theirs alone.
void BM_Animator50Update(benchmark::State& state) {
    World world;
    auto controller = AnimController::parse(Json::parse(kController), "bench");
    std::vector<Animator*> animators;
    for (int i = 0; i < 50; ++i) {
        auto* a = world.createObject("Model" + std::to_string(i))->addComponent<Animator>();
        a->setController(controller);
        animators.push_back(a);
    }
    // Hashed once, so the loop does not pay for the string on each call.
    static const int stateHash = Animator::stringToHash("state");
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < animators.size(); ++i) {
            // What characters do each frame: set the pose parameter, then the animator steps.
            animators[i]->setInteger(stateHash, ((frame / 30) + static_cast<int>(i)) % 2);
            animators[i]->update(1.0f / 60);
        }
    }
}
BENCHMARK(BM_Animator50Update)->Unit(benchmark::kMicrosecond);

}  // namespace
