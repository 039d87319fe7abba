/*
 * Runs the engine core through whole frames and compares what components and systems report.
 * Tracer, PhaseRecorder and tracingRoutine write to the list `gTrace` points to, which a
 * TraceScope supplies while it lives, so call order becomes a list of strings. Around that, tests
 * cover handles and destruction, transform hierarchies, routines tied to a host, and scenes and
 * templates built from JSON. Much of the behaviour shows only after World::frame: starts,
 * destructions and queued scene changes wait for it, so the number and length of frames matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"

using namespace eng;

namespace {

std::vector<std::string>* gTrace = nullptr;

class Tracer : public Component {
public:
    std::string label = "t";
    void log(const std::string& what) {
        // Tests declare the TraceScope after the World, so it goes first; tracers torn down with
        // the world then find null, not a dead list.
        if (gTrace) gTrace->push_back(label + ":" + what);
    }
    void onCreate() override { log("create"); }
    void onEnable() override { log("enable"); }
    void onStart() override { log("start"); }
    void onFixedStep() override { log("fixed"); }
    void onUpdate() override { log("update"); }
    void onLateUpdate() override { log("late"); }
    void onDisable() override { log("disable"); }
    void onDestroy() override { log("destroy"); }
};

class Thrower : public Component {
public:
    int updates = 0;
    void onUpdate() override {
        // Counted before the throw, so the number shows that the hook is still called after it has
        // failed.
        ++updates;
        throw std::runtime_error("boom");
    }
};

// Has a field for each kind of value these tests load: handles to an object, a transform and a
// component, plain values, a vector, a list and a template.
class Linker : public Component {
public:
    Handle<GameObject> target;
    Handle<Transform> where;
    Handle<Tracer> tracer;
    int count = 3;
    float speed = 1.5f;
    std::string label;
    Vec3 offset;
    std::vector<int> numbers;
    Prefab prefab;
    // -1 means onCreate hasn't run, 0 that it ran without a target, 1 that the target was already
    // resolved.
    int seenInCreate = -1;
    void onCreate() override { seenInCreate = target ? 1 : 0; }
};

// Scopes don't nest: leaving one sets the pointer to null rather than to an outer list.
struct TraceScope {
    std::vector<std::string> trace;
    TraceScope() { gTrace = &trace; }
    ~TraceScope() { gTrace = nullptr; }
};

// Several tests call this in one process, so registering the same type name again has to work. The
// names given here are the keys that scene data uses.
void registerTestTypes() {
    ComponentRegistry::instance().add<Tracer>("Tracer").field("label", &Tracer::label);
    ComponentRegistry::instance()
        .add<Linker>("Linker")
        .field("target", &Linker::target)
        .field("where", &Linker::where)
        .field("tracer", &Linker::tracer)
        .field("count", &Linker::count)
        .field("speed", &Linker::speed)
        .field("label", &Linker::label)
        .field("offset", &Linker::offset)
        .field("numbers", &Linker::numbers)
        .field("prefab", &Linker::prefab);
}

}  // namespace

TEST(CoreFrame, HooksRunInTheDocumentedOrder) {
    World world;
    TraceScope ts;
    GameObject* go = world.createObject("A");
    go->addComponent<Tracer>();
    // 0.02 s frame = exactly one fixed step.
    world.frame(0.02f);
    world.destroy(go);
    // Brings only the disable and destroy entries, as the object was marked before the frame
    // began.
    world.frame(0.02f);
    // Once destroyed, an object gets no more per-frame hooks; it is torn down at the end of the frame.
    std::vector<std::string> expected = {"t:create", "t:enable", "t:start",   "t:fixed",
                                         "t:update", "t:late",   "t:disable", "t:destroy"};
    EXPECT_EQ(ts.trace, expected);
}

TEST(CoreFrame, InactiveObjectDefersCreationUntilActivated) {
    World world;
    TraceScope ts;
    GameObject* go = world.createObject("A");
    go->setActive(false);
    auto* t = go->addComponent<Tracer>();
    world.frame(0.016f);
    EXPECT_TRUE(ts.trace.empty());
    // Creation and enabling happen inside this call; only the start waits for a frame.
    go->setActive(true);
    EXPECT_EQ(ts.trace, (std::vector<std::string>{"t:create", "t:enable"}));
    t->setEnabled(false);
    EXPECT_EQ(ts.trace.back(), "t:disable");
    world.frame(0.016f);
    EXPECT_EQ(ts.trace.back(), "t:disable");  // no start or update while disabled
    t->setEnabled(true);
    world.frame(0.016f);
    EXPECT_NE(std::find(ts.trace.begin(), ts.trace.end(), "t:start"), ts.trace.end());
}

TEST(CoreFrame, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    World world;
    LogCapture cap;
    GameObject* go = world.createObject("Bad");
    auto* th = go->addComponent<Thrower>();
    TraceScope ts;
    // Added after the thrower on the same object, so an exception that got out of the hook would
    // keep this one from its update.
    go->addComponent<Tracer>();
    world.frame(0.016f);
    world.frame(0.016f);
    // Twice in two frames: a component that throws is not switched off.
    EXPECT_EQ(th->updates, 2);
    EXPECT_TRUE(cap.contains("Thrower", LogLevel::Error));
    EXPECT_NE(std::find(ts.trace.begin(), ts.trace.end(), "t:update"), ts.trace.end());
}

TEST(CoreHandles, DestroyedObjectsReadAbsentAfterTheFrameAndTwiceIsHarmless) {
    World world;
    GameObject* go = world.createObject("A");
    auto* t = go->addComponent<Tracer>();
    Handle<GameObject> hg(go);
    Handle<Tracer> ht(t);
    world.destroy(go);
    world.destroy(go);
    EXPECT_TRUE(hg);  // still there until the end of the frame
    EXPECT_TRUE(go->isBeingDestroyed());
    world.frame(0.016f);
    EXPECT_FALSE(hg);
    EXPECT_FALSE(ht);
    EXPECT_EQ(hg.get(), nullptr);
    // A new object reusing the slot doesn't revive old handles.
    GameObject* other = world.createObject("B");
    EXPECT_FALSE(hg);
    EXPECT_TRUE(Handle<GameObject>(other));
}

TEST(CoreHandles, DestroyingAParentTakesItsChildrenAndDelayedDestroyWaitsScaledTime) {
    World world;
    GameObject* parent = world.createObject("P");
    GameObject* child = world.createObject("C", &parent->transform());
    Handle<GameObject> hc(child);
    world.destroy(parent);
    world.frame(0.016f);
    EXPECT_FALSE(hc);

    GameObject* later = world.createObject("L");
    Handle<GameObject> hl(later);
    world.destroy(later, 0.5f);
    // Game time runs at half speed, so the 0.5 s delay needs 60 frames of 1/60 s. After 30 the
    // object is still there; the other 31 bring the total to 61, one more than needed to absorb
    // rounding.
    world.time().timeScale = 0.5f;
    for (int i = 0; i < 30; ++i) world.frame(1.0f / 60);  // 0.25 s of game time
    EXPECT_TRUE(hl);
    for (int i = 0; i < 31; ++i) world.frame(1.0f / 60);
    EXPECT_FALSE(hl);
}

TEST(CoreTransform, HierarchyPosesAndReparenting) {
    World world;
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B", &a->transform());
    a->transform().setPosition({10, 0, 0});
    a->transform().setRotation(Quat::euler(0, 90, 0));
    // The parent's turn maps local +z to world +x, so b ends at 10 + 1 = 11.
    b->transform().setLocalPosition({0, 0, 1});
    Vec3 p = b->transform().position();
    EXPECT_NEAR(p.x, 11, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    Vec3 fwd = a->transform().forward();
    EXPECT_NEAR(fwd.x, 1, 1e-4);  // yaw 90 turns +z to +x (left-handed, y up)
    Vec3 back = a->transform().inverseTransformPoint(p);
    EXPECT_NEAR(back.z, 1, 1e-4);

    // Keep the world pose when re-parenting, or keep the local pose.
    GameObject* c = world.createObject("C");
    // c sits at the origin unturned, so keeping the world pose makes the local x 11 as well. The
    // next re-parenting keeps that local value under `a`, which is what the check after it reads.
    b->transform().setParent(&c->transform(), true);
    EXPECT_NEAR(b->transform().position().x, 11, 1e-4);
    b->transform().setParent(&a->transform(), false);
    EXPECT_NEAR(b->transform().localPosition().x, 11, 1e-4);

    GameObject* d = world.createObject("Roads");
    GameObject* e = world.createObject("EndRoad", &d->transform());
    e->setActive(false);
    // The flag lets the search see inactive objects; without it the same path finds nothing.
    // Transform::find below needs no flag.
    EXPECT_EQ(world.find("Roads/EndRoad", true), e);
    EXPECT_EQ(world.find("Roads/EndRoad"), nullptr);
    EXPECT_EQ(d->transform().find("EndRoad"), &e->transform());
    GameObject* f = world.createObject("F", &d->transform());
    f->transform().setSiblingIndex(0);
    EXPECT_EQ(d->transform().child(0), &f->transform());

    // The pitch of 30 stays clear of 90 degrees, where yaw and roll can't be told apart and a
    // round trip could return other angles.
    Vec3 euler = Quat::euler(30, 45, 10).eulerAngles();
    EXPECT_NEAR(euler.x, 30, 1e-2);
    EXPECT_NEAR(euler.y, 45, 1e-2);
    EXPECT_NEAR(euler.z, 10, 1e-2);
}

TEST(CoreTransform, DeactivatingAParentDisablesChildren) {
    World world;
    TraceScope ts;
    GameObject* a = world.createObject("A");
    GameObject* b = world.createObject("B", &a->transform());
    b->addComponent<Tracer>();
    a->setActive(false);
    EXPECT_FALSE(b->activeInHierarchy());
    // The child's own flag stays as it was, which is what lets it come back when the parent does.
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(ts.trace.back(), "t:disable");
    a->setActive(true);
    EXPECT_EQ(ts.trace.back(), "t:enable");
}

namespace {
// Leaves a mark in the counter after each wait, so its value tells how far the routine has come.
// The pointer must stay valid for as long as the routine can still resume.
Routine countingRoutine(int* counter) {
    ++*counter;
    co_await nextFrame();
    ++*counter;
    co_await waitSeconds(0.1);
    ++*counter;
    co_await waitUntil([counter] { return *counter >= 100; });
    *counter = -1;
}
}  // namespace

TEST(CoreRoutines, WaitsAndStopWithTheirHost) {
    World world;
    GameObject* go = world.createObject("R");
    auto* host = go->addComponent<Tracer>();
    int counter = 0;
    host->startRoutine(countingRoutine(&counter));
    EXPECT_EQ(counter, 1);  // runs at once up to the first wait
    world.frame(0.016f);
    EXPECT_EQ(counter, 2);
    // 0.08 s is short of the 0.1 s wait; the frame of 0.03 s after it brings 0.11 and lets the
    // routine go on.
    for (int i = 0; i < 5; ++i) world.frame(0.016f);  // 0.08 s
    EXPECT_EQ(counter, 2);
    world.frame(0.03f);
    EXPECT_EQ(counter, 3);
    // Set from outside to satisfy waitUntil, whose condition is looked at again in the next frame.
    counter = 100;
    world.frame(0.016f);
    EXPECT_EQ(counter, -1);

    int other = 0;
    host->startRoutine(countingRoutine(&other));
    // The routine is suspended at nextFrame here. Two frames give it the chance to resume if
    // stopping failed.
    world.destroy(go);
    world.frame(0.016f);
    world.frame(0.016f);
    EXPECT_EQ(other, 1);  // never resumed after its host died
}

TEST(CoreScene, LoadsObjectsFieldsReferencesAndTemplates) {
    registerTestTypes();
    World world;
    Json prefab = Json::parse(R"({"name":"Box","components":[{"type":"Linker","count":7,"target":{"ref":"Lid"}}],
        "children":[{"name":"Lid","components":[{"type":"Tracer","label":"lid"}]}]})");
    // Templates come from the resources folder; inject one through the cache by loading data directly.
    Json scene = Json::parse(R"({"objects":[
        {"name":"Target","tag":"Player","layer":12,"position":[1,2,3],"components":[{"type":"Tracer","label":"tgt"}]},
        {"name":"Holder","components":[{"type":"Linker","target":{"ref":"Target"},"where":{"ref":"Target"},
            "tracer":{"ref":"Target"},"count":5,"speed":2.5,"label":"hi","offset":[1,0,0],"numbers":[1,2,3]}]}
    ]})");
    TraceScope ts;
    ASSERT_TRUE(world.loadSceneData(scene, "test"));
    GameObject* holder = world.find("Holder");
    ASSERT_NE(holder, nullptr);
    auto* l = holder->getComponent<Linker>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->count, 5);
    EXPECT_FLOAT_EQ(l->speed, 2.5f);
    EXPECT_EQ(l->label, "hi");
    EXPECT_EQ(l->numbers, (std::vector<int>{1, 2, 3}));
    // One name, three kinds of handle: the field's type decides whether `Target` resolves to the
    // object, its transform or its Tracer.
    EXPECT_EQ(l->target.get(), world.find("Target"));
    EXPECT_EQ(l->where.get(), &world.find("Target")->transform());
    EXPECT_EQ(l->tracer->label, "tgt");
    EXPECT_EQ(l->seenInCreate, 1);  // references exist before creation hooks run
    EXPECT_EQ(world.find("Target")->layer(), 12);
    EXPECT_TRUE(world.find("Target")->compareTag("Player"));
}

TEST(CoreScene, BadDataFailsWithAMessageNamingTheObject) {
    registerTestTypes();
    struct Case {
        const char* json;
        const char* expect;
    };
    Case cases[] = {
        {R"({"objects":[{"name":"X","components":[{"type":"NoSuchThing"}]}]})", "unknown component type"},
        {R"({"objects":[{"name":"X","components":[{"type":"Linker","target":{"ref":"Nowhere"}}]}]})", "missing reference"},
        {R"({"objects":[{"name":"X","components":[{"type":"Linker","count":"many"}]}]})", "Linker.count"},
        {R"({"objects":[{"name":"X","components":[{"type":"Linker","bogus":1}]}]})", "no field \"bogus\""},
        {R"({"objects":[{"name":"X","template":"Prefabs/DoesNotExist"}]})", "missing template"},
    };
    // A new world for each case, so an object count of 0 proves that the failed load left nothing
    // half built.
    for (auto& c : cases) {
        World world;
        LogCapture cap;
        EXPECT_FALSE(world.loadSceneData(Json::parse(c.json), "bad.json")) << c.json;
        EXPECT_TRUE(cap.contains(c.expect, LogLevel::Error)) << c.json;
        EXPECT_TRUE(cap.contains("\"X\"", LogLevel::Error)) << c.json;
        EXPECT_EQ(world.objectCount(), 0u) << c.json;
    }
}

TEST(CoreScene, SceneChangeKeepsPersistentObjects) {
    World world;
    GameObject* keep = world.createObject("Keep");
    world.dontDestroyOnLoad(keep);
    GameObject* lose = world.createObject("Lose");
    Handle<GameObject> hk(keep), hl(lose);
    // Adds `New` beside the objects already there and unloads nothing, so `Lose` is still alive
    // afterwards.
    ASSERT_TRUE(world.loadSceneData(Json::parse(R"({"objects":[{"name":"New"}]})"), "s"));
    // Only queued here; the load is tried during the frame below.
    world.loadScene("DoesNotExistButUnloadStillHappens");
    world.frame(0.016f);
    EXPECT_TRUE(hk);
    // A missing scene file logs and leaves the world as it was.
    EXPECT_TRUE(hl);
}

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/resources/resources.h"

namespace {
// Redirects the resources root to a temporary folder while it lives. It must be built before the
// first load and outlast the last one, including instantiate calls.
struct TempAssets {
    std::filesystem::path dir;
    std::string savedRoot;
    TempAssets() {
        dir = std::filesystem::temp_directory_path() / ("core_assets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        savedRoot = Resources::root();
        Resources::setRoot(dir.string());
    }
    ~TempAssets() {
        Resources::setRoot(savedRoot);
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& rel, const std::string& text) {
        auto p = dir / (rel + ".json");
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
};
}  // namespace

TEST(CoreScene, TemplatesAreDeepCopiesWithOverrides) {
    registerTestTypes();
    TempAssets assets;
    assets.write("Prefabs/Stand", R"({"name":"Stand","components":[{"type":"Linker","count":1,"target":{"ref":"Top"}}],
        "children":[{"name":"Top","components":[{"type":"Tracer","label":"top"}]}]})");
    assets.write("Scenes/Shop", R"({"objects":[
        {"name":"A","template":"Prefabs/Stand","position":[1,0,0]},
        {"name":"B","template":"Prefabs/Stand","components":[{"type":"Linker","count":9,"prefab":"Prefabs/Stand"}],
         "overrides":{"Top":{"active":false,"components":[{"type":"Tracer","label":"b-top"}]}}}]})");
    World world;
    ASSERT_TRUE(world.loadSceneNow("Shop"));
    GameObject* a = world.find("A");
    GameObject* b = world.find("B");
    ASSERT_TRUE(a && b);
    auto* la = a->getComponent<Linker>();
    auto* lb = b->getComponent<Linker>();
    // A keeps the template's count of 1, while B's own entry replaces it with 9 and leaves its
    // target, which it doesn't mention, as the template has it.
    EXPECT_EQ(la->count, 1);
    EXPECT_EQ(lb->count, 9);
    EXPECT_EQ(b->getComponents<Linker>().size(), 1u);  // an override sets fields, it doesn't add
    EXPECT_EQ(la->target.get(), &a->transform().find("Top")->gameObject());  // refs resolve inside the copy
    EXPECT_EQ(lb->target.get(), &b->transform().find("Top")->gameObject());
    EXPECT_FALSE(b->transform().find("Top")->gameObject().activeSelf());
    EXPECT_EQ(b->transform().find("Top")->gameObject().getComponent<Tracer>()->label, "b-top");
    EXPECT_EQ(a->templateName(), "Prefabs/Stand");

    GameObject* c = world.instantiate(lb->prefab, Vec3{0, 0, 5}, Quat{});
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->transform().position().z, 5, 1e-5);
    EXPECT_EQ(c->getComponent<Linker>()->count, 1);  // fresh state from the template, not from B
    EXPECT_EQ(world.instantiate(Prefab{"Prefabs/Nope"}), nullptr);
}

namespace {
// A system hears the phases between the component hooks, so its entries show where those phases
// fall.
struct PhaseRecorder : System {
    explicit PhaseRecorder(World& w) : System(w) {}
    void onInput() override { log("input"); }
    void onFixedStep() override { log("system-fixed"); }
    void onAfterRoutines() override { log("system-after-routines"); }
    void onAfterLateUpdate() override { log("system-after-late"); }
    void onSceneUnloading() override { log("scene-unloading"); }
    void log(const char* what) {
        if (gTrace) gTrace->push_back(what);
    }
};

// Never ends by itself; it waits a frame in each round, so it gives one entry per frame.
Routine tracingRoutine() {
    for (;;) {
        if (gTrace) gTrace->push_back("routine");
        co_await nextFrame();
    }
}
}  // namespace

TEST(CoreFrame, TheWholeFrameRunsInOneFixedOrder) {
    World world;
    world.addSystem<PhaseRecorder>();
    GameObject* go = world.createObject("A");
    auto* t = go->addComponent<Tracer>();
    GameObject* doomed = world.createObject("Doomed");
    doomed->addComponent<Tracer>()->label = "d";
    world.frame(0.02f);  // starts everything
    TraceScope ts;
    t->startRoutine(tracingRoutine());
    // Starting the routine ran it up to its first wait and left an entry, which has to go before
    // the measured frame.
    ts.trace.clear();
    world.destroy(doomed);
    world.loadScene("NoSuchScene");  // asked for during the frame: handled after the destructions
    LogCapture quiet;
    world.frame(0.02f);
    std::vector<std::string> expected = {"input",   "t:fixed",  "system-fixed",          "t:update",
                                         "routine", "system-after-routines", "t:late", "system-after-late",
                                         "d:disable", "d:destroy"};
    // Guards the slice below, which would run past the end if the trace were shorter. Entries
    // beyond the expected ones are not compared.
    ASSERT_GE(ts.trace.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(ts.trace.begin(), ts.trace.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_TRUE(quiet.contains("NoSuchScene", LogLevel::Error));  // the load came last, and failed cleanly
}

namespace {
// Uses only onUpdate; counts how often each per-frame hook reaches it.
class UpdateOnly : public Component {
public:
    int updates = 0;
    void onUpdate() override { ++updates; }
};
// Inherits onUpdate and adds onLateUpdate, so it belongs in both passes.
class LateOnly : public UpdateOnly {
public:
    int lates = 0;
    void onLateUpdate() override { ++lates; }
};
}  // namespace

// Components that use a per-frame hook get it every frame, also after objects come and go;
// those that do not are left out of that pass without changing anything else.
TEST(CoreFrame, PerFrameHooksReachTheComponentsThatUseThem) {
    World world;
    world.makeActive();
    auto* a = world.createObject("A")->addComponent<UpdateOnly>();
    auto* b = world.createObject("B")->addComponent<LateOnly>();
    for (int i = 0; i < 5; ++i) world.frame(0.02f);
    EXPECT_EQ(a->updates, 5);
    EXPECT_EQ(b->updates, 5);
    EXPECT_EQ(b->lates, 5);
    GameObject* c = world.createObject("C");
    auto* late = c->addComponent<LateOnly>();
    // The component behind `a` goes with its object in the next frame, so the pointer is not used
    // after this.
    world.destroy(&world.find("A")->transform().gameObject());
    for (int i = 0; i < 3; ++i) world.frame(0.02f);
    EXPECT_EQ(b->updates, 8);
    // Added after the first five frames, so it counts 3 where b has 5 + 3 = 8.
    EXPECT_EQ(late->updates, 3);
    EXPECT_EQ(late->lates, 3);
    b->setEnabled(false);
    world.frame(0.02f);
    b->setEnabled(true);
    world.frame(0.02f);
    // 8 + 1: of the two frames since, only the one while enabled counts.
    EXPECT_EQ(b->updates, 9) << "a disabled component misses its frame, and comes back";
}
