/*
 * Runs small behaviour trees and checks their control flow, timing, events, variables and life
 * cycle. The fixture parses a JSON tree and puts it on a new object, where it starts at once;
 * tests then drive it by ticking it directly or, where time or object life matters, through world
 * frames. Step tasks append their starts and ends to a shared trace, which shows the order of
 * execution and whether aborted tasks were ended. That trace is static, so it has to be cleared
 * between runs that are compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bt_test_tasks.h"

using namespace eng;
using bttest::trace;

namespace {

class BtTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        bttest::registerTestTasks();
        trace().clear();
    }
    // A running tree on a new object.
    BehaviourTree* make(const std::string& json, const std::string& name = "Agent") {
        // A parse error is reported with its message but does not stop the helper, because a
        // function returning a value cannot use ASSERT. setTree starts an enabled component, so
        // the tree is already running before its first tick.
        std::string error;
        auto asset = bttest::parseTree(json, &error);
        EXPECT_TRUE(asset) << error;
        GameObject* go = world.createObject(name);
        BehaviourTree* t = go->addComponent<BehaviourTree>();
        t->setTree(asset);
        EXPECT_TRUE(t->isRunning());
        return t;
    }
    // Ticks until the tree is no longer running (at most `limit` ticks); the number of ticks.
    int runToEnd(BehaviourTree* t, int limit = 100) {
        // A return value equal to `limit` can mean that the tree is still running, so callers
        // testing endless trees look at isRunning() as well.
        int n = 0;
        while (t->isRunning() && n < limit) {
            t->tick();
            ++n;
        }
        return n;
    }

    World world;
};

// Builds the JSON of a Step task, which takes `ticks` + 1 ticks in all: with 2 it answers Running
// twice and gives its result on the third. Name and result are inserted unescaped, so they must
// not contain quotes.
std::string step(const std::string& name, const std::string& result = "success", int ticks = 0) {
    return R"({"type": "Step", "name": ")" + name + R"(", "result": ")" + result + R"(", "ticks": )" +
           std::to_string(ticks) + "}";
}

}  // namespace

TEST_F(BtTreeTest, SequenceAndSelectorStopAtTheChildThatDecides) {
    BehaviourTree* t = make(R"({"root": {"type": "Selector", "children": [
        {"type": "Sequence", "children": [)" + step("A") + "," + step("B", "failure") + "," + step("C") + R"(]},
        )" + step("D") + "," + step("E") + "]}}");
    EXPECT_EQ(runToEnd(t), 1);
    EXPECT_EQ(t->lastResult(), TaskStatus::Success);
    EXPECT_EQ(t->state(), BtTreeState::Completed);
    // B's failure ends the sequence before C, and the selector moves on to D, whose success spares
    // E. None of these tasks stays running, so it all happens within one tick.
    EXPECT_EQ(trace(), (std::vector<std::string>{"A:start", "A:end", "B:start", "B:end", "D:start", "D:end"}));
}

TEST_F(BtTreeTest, RunningChildResumesWithoutRestartingEarlierSiblings) {
    BehaviourTree* t = make(R"({"root": {"type": "Sequence", "children": [)" + step("A") + "," +
                            step("B", "success", 2) + "," + step("C", "failure") + "]}}");
    // B runs in ticks 1 and 2 and succeeds in tick 3, where C starts and fails at once. A second
    // "A:start" in the trace would mean that the sequence had begun again from its first child.
    EXPECT_EQ(runToEnd(t), 3);
    EXPECT_EQ(t->lastResult(), TaskStatus::Failure);
    EXPECT_EQ(trace(), (std::vector<std::string>{"A:start", "A:end", "B:start", "B:end", "C:start", "C:end"}));
}

TEST_F(BtTreeTest, ConditionMayStayRunningUntilItHolds) {
    BehaviourTree* t = make(R"({"variables": {"ready": "bool"},
        "root": {"type": "Sequence", "children": [{"type": "Flag", "flag": {"var": "ready"}}, )" + step("Go") + "]}}");
    // The Flag condition answers Running while its variable is false, so the sequence waits on it
    // instead of failing.
    for (int i = 0; i < 5; ++i) t->tick();
    EXPECT_TRUE(t->isRunning());
    EXPECT_TRUE(trace().empty());
    ASSERT_TRUE(t->setVariable("ready", true));
    t->tick();
    EXPECT_EQ(t->lastResult(), TaskStatus::Success);
    EXPECT_EQ(trace(), (std::vector<std::string>{"Go:start", "Go:end"}));
}

TEST_F(BtTreeTest, ParallelDecidesOnAllOrAnyAndAbortsTheRest) {
    // The tick counts follow from a Step lasting `ticks` + 1 ticks. With "any", one success
    // decides but failure needs both: steps of 1 and 3 fail after 4 ticks. With "all" it is the
    // other way round. Where B has 5 extra ticks it is still running when A decides, so its
    // "B:end" comes from being aborted.
    struct Case {
        const char* policy;
        std::string a, b;
        TaskStatus result;
        int ticks;
        std::vector<std::string> trace;
    } cases[] = {
        {"any", step("A", "success", 1), step("B", "success", 5), TaskStatus::Success, 2,
         {"A:start", "B:start", "A:end", "B:end"}},
        {"any", step("A", "failure", 1), step("B", "failure", 3), TaskStatus::Failure, 4,
         {"A:start", "B:start", "A:end", "B:end"}},
        {"all", step("A", "failure", 1), step("B", "success", 5), TaskStatus::Failure, 2,
         {"A:start", "B:start", "A:end", "B:end"}},
        {"all", step("A", "success", 3), step("B", "success", 1), TaskStatus::Success, 4,
         {"A:start", "B:start", "B:end", "A:end"}},
    };
    for (const Case& c : cases) {
        // make() does not clear the trace, so the previous case's entries would still be in it.
        trace().clear();
        BehaviourTree* t = make(std::string(R"({"root": {"type": "Parallel", "succeedOn": ")") + c.policy +
                                R"(", "children": [)" + c.a + "," + c.b + "]}}");
        EXPECT_EQ(runToEnd(t), c.ticks) << c.policy << " " << c.a;
        EXPECT_EQ(t->lastResult(), c.result) << c.policy << " " << c.a;
        EXPECT_EQ(trace(), c.trace) << c.policy << " " << c.a;
    }
}

TEST_F(BtTreeTest, RepeatersRunOneIterationPerTick) {
    struct Case {
        std::string tree;
        int ticks;  // to the end, or the limit of 10 when it never ends
        TaskStatus result;
        int starts;
    } cases[] = {
        {R"({"type": "Repeat", "count": 3, "child": )" + step("S") + "}", 3, TaskStatus::Success, 3},
        {R"({"type": "Repeat", "child": )" + step("S", "failure") + "}", 10, TaskStatus::Running, 10},
        {R"({"type": "Repeat", "count": 5, "endOnFailure": true, "child": )" + step("S", "failure") + "}", 1,
         TaskStatus::Failure, 1},
        {R"({"type": "UntilSuccess", "child": )" + step("S", "failure") + "}", 10, TaskStatus::Running, 10},
        {R"({"type": "UntilFailure", "child": )" + step("S") + "}", 10, TaskStatus::Running, 10},
        // Repeat while the counter is below 4: the counter counts the child's runs.
        {R"({"type": "RepeatWhile", "child": {"type": "Sequence", "children": [
            {"type": "CompareVariable", "variable": {"var": "n"}, "op": "<", "value": 4},
            {"type": "Step", "starts": {"var": "n"}}]}})",
         5, TaskStatus::Success, 4},
    };
    for (const Case& c : cases) {
        BehaviourTree* t = make(R"({"variables": {"n": "int"}, "root": )" + c.tree + "}");
        int ticks = runToEnd(t, 10);
        EXPECT_EQ(ticks, c.ticks) << c.tree;
        // A tree stopped by the limit has no final result yet, so Running stands in for it.
        EXPECT_EQ(t->isRunning() ? TaskStatus::Running : t->lastResult(), c.result) << c.tree;
        int starts = 0;
        for (auto& s : trace()) starts += s.ends_with(":start");
        // Only the RepeatWhile case mentions "n", and there the Step counts its own starts in that
        // variable. It runs at n = 0, 1, 2 and 3; the fifth tick finds 4 < 4 false and ends the
        // loop with four starts.
        if (c.tree.find("\"n\"") != std::string::npos) starts = t->getVariable<int>("n");
        EXPECT_EQ(starts, c.starts) << c.tree;
        trace().clear();
    }
}

TEST_F(BtTreeTest, WaitCountsGameTimeOrRealTime) {
    // At half speed a frame of 0.1 s adds only 0.05 s of game time.
    world.time().timeScale = 0.5f;
    BehaviourTree* scaled = make(R"({"root": {"type": "Wait", "seconds": 1}})");
    BehaviourTree* real = make(R"({"root": {"type": "Wait", "seconds": 1, "realTime": true}})");
    world.frame(0.1f);  // both start
    int frames = 1;
    // The limit keeps a wait that never ends from hanging the test.
    while (real->isRunning() && frames < 100) {
        world.frame(0.1f);
        ++frames;
    }
    // The first frame only starts the wait; ten more make up one real second.
    EXPECT_EQ(frames, 11);
    EXPECT_TRUE(scaled->isRunning());
    while (scaled->isRunning() && frames < 100) {
        world.frame(0.1f);
        ++frames;
    }
    // One starting frame plus 1 / 0.05 = 20 frames of game time.
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(scaled->lastResult(), TaskStatus::Success);
}

TEST_F(BtTreeTest, WaitUntilTimesOut) {
    BehaviourTree* t = make(R"({"variables": {"ready": "bool"},
        "root": {"type": "WaitUntil", "timeout": 0.5, "child": {"type": "Flag", "flag": {"var": "ready"}}}})");
    // The timeout counts from the frame that starts the node, so after five frames 0.4 s have
    // passed, and the sixth reaches 0.5.
    for (int i = 0; i < 5; ++i) world.frame(0.1f);
    EXPECT_TRUE(t->isRunning());
    world.frame(0.1f);
    EXPECT_EQ(t->lastResult(), TaskStatus::Failure);
}

TEST_F(BtTreeTest, EventsGoOutToCodeAndComeInToWaitingNodes) {
    BehaviourTree* t = make(R"({"root": {"type": "Sequence", "children": [
        {"type": "SendEvent", "event": "DG_CameraStay"},
        {"type": "WaitEvent", "event": "Go"},
        {"type": "SendEvent", "event": "DG_CameraBack"}]}})");
    std::vector<std::string> heard;
    // The handler captures this id by reference. It is filled in when registerEvent returns,
    // before any tick can run the handler.
    int stay = 0;
    stay = t->registerEvent("DG_CameraStay", [&] {
        heard.push_back("stay");
        t->unregisterEvent(stay);  // a handler may drop itself while it runs
        t->registerEvent("DG_CameraStay", [&] { heard.push_back("late"); });
    });
    t->registerEvent("DG_CameraBack", [&] { heard.push_back("back"); });
    t->sendEvent("Go");  // before the WaitEvent started: not heard
    // The first tick sends the event and leaves WaitEvent running; the second shows that the early
    // "Go" was not stored for it.
    t->tick();
    t->tick();
    // The handler added while the event was being delivered must not hear that same delivery, so
    // "late" is absent here.
    EXPECT_EQ(heard, (std::vector<std::string>{"stay"}));
    EXPECT_TRUE(t->isRunning());
    t->sendEvent("Go");
    t->tick();
    EXPECT_EQ(heard, (std::vector<std::string>{"stay", "back"}));
    EXPECT_EQ(t->lastResult(), TaskStatus::Success);
    // Events reach handlers in code even after the tree has completed. Only "late" is still
    // registered for this one.
    t->sendEvent("DG_CameraStay");
    EXPECT_EQ(heard, (std::vector<std::string>{"stay", "back", "late"}));
}

TEST_F(BtTreeTest, SendEventReachesAnotherObjectsTree) {
    BehaviourTree* listener = make(R"({"root": {"type": "WaitEvent", "event": "Wake"}})", "Listener");
    BehaviourTree* caller = make(R"({"variables": {"other": "GameObject"},
        "root": {"type": "SendEvent", "event": "Wake", "target": {"var": "other"}}})",
                                 "Caller");
    // The listener's WaitEvent must be running before the caller sends, as an event sent earlier
    // is not heard.
    listener->tick();
    caller->tick();
    EXPECT_EQ(caller->lastResult(), TaskStatus::Failure) << "an empty target fails";
    ASSERT_TRUE(caller->setVariable("other", &listener->gameObject()));
    // The caller has already completed, so it needs a restart to send again. The variable set just
    // before survives that.
    caller->restart();
    caller->tick();
    EXPECT_EQ(caller->lastResult(), TaskStatus::Success);
    // The event is only noted when it arrives; the waiting tree completes on its own next tick.
    listener->tick();
    EXPECT_EQ(listener->lastResult(), TaskStatus::Success);
}

TEST_F(BtTreeTest, VariablesAreTypedAndSharedWithCodeAndOtherTrees) {
    BehaviourTree* a = make(R"({"variables": {
        "EnteredMart": "bool", "moveSpeed": {"type": "float", "value": 2.5}, "label": {"type": "string", "value": "x"},
        "pos": "Vec3", "who": "Transform", "building": {"type": "TestBuilding", "value": "SHELF"},
        "builds": {"type": "TestBuildingList", "value": ["SHELF", "CHECKOUT"]}, "unset": "TestBuilding"},
        "root": {"type": "Sequence", "children": [
            {"type": "SetVariable", "variable": {"var": "EnteredMart"}, "value": true},
            {"type": "AtCheckout", "building": {"var": "building"}}]}})",
                            "Employee");
    EXPECT_FLOAT_EQ(a->getVariable<float>("moveSpeed"), 2.5f);
    EXPECT_TRUE(a->setVariable("moveSpeed", 4.0));  // a double lands in the float
    EXPECT_FLOAT_EQ(a->getVariable<float>("moveSpeed"), 4.0f);
    // A string literal is accepted for a string variable.
    EXPECT_TRUE(a->setVariable("label", "shelf"));
    EXPECT_EQ(a->getVariable<std::string>("label"), "shelf");
    EXPECT_TRUE(a->setVariable("pos", Vec3{1, 2, 3}));
    EXPECT_EQ(a->getVariable<Vec3>("pos"), (Vec3{1, 2, 3}));
    EXPECT_EQ(a->getVariable<bttest::TestBuilding>("building"), bttest::TestBuilding::SHELF);
    EXPECT_EQ(a->getVariable<std::vector<bttest::TestBuilding>>("builds").size(), 2u);
    // A variable declared without a value counts as null, for the enum here as for the object
    // below.
    EXPECT_TRUE(a->isVariableNull("unset"));
    EXPECT_TRUE(a->isVariableNull("who"));
    EXPECT_TRUE(a->setVariable("who", &a->transform()));
    EXPECT_FALSE(a->isVariableNull("who"));

    {
        LogCapture capture;
        EXPECT_FALSE(a->setVariable("moveSpeed", 3));  // an int is not a float
        EXPECT_FALSE(a->setVariable("nothing", 3));
        // Reading with the wrong type gives the type's default value and a warning, the third
        // after the two rejected writes.
        EXPECT_EQ(a->getVariable<int>("moveSpeed"), 0);
        EXPECT_EQ(capture.count(LogLevel::Warning), 3);
        EXPECT_TRUE(capture.contains("variable \"moveSpeed\" is float, not int"));
        EXPECT_TRUE(capture.contains("no variable \"nothing\""));
        // The rejected writes left the earlier value in place.
        EXPECT_FLOAT_EQ(a->getVariable<float>("moveSpeed"), 4.0f);
    }

    // Another character reads and writes this tree through its object.
    BehaviourTree* b = BehaviourTree::of(world.find("Employee"));
    ASSERT_EQ(a, b);
    // The sequence first sets EnteredMart and then fails at AtCheckout, because the building is
    // still SHELF.
    a->tick();
    EXPECT_TRUE(b->getVariable<bool>("EnteredMart"));
    EXPECT_EQ(a->lastResult(), TaskStatus::Failure);
    b->setVariable("building", bttest::TestBuilding::CHECKOUT);
    a->restart();
    a->tick();
    EXPECT_EQ(a->lastResult(), TaskStatus::Success);

    // Variables are per tree, not per file.
    BehaviourTree* other = make(R"({"variables": {"EnteredMart": "bool"}, "root": {"type": "Wait"}})");
    // Same variable name, but the first tree's true must not show up here.
    EXPECT_FALSE(other->getVariable<bool>("EnteredMart"));
}

TEST_F(BtTreeTest, IsNullFollowsTheObjectsLife) {
    BehaviourTree* t = make(R"({"variables": {"target": "GameObject"},
        "root": {"type": "IsNull", "variable": {"var": "target"}}})");
    GameObject* target = world.createObject("Target");
    t->setVariable("target", target);
    t->tick();
    EXPECT_EQ(t->lastResult(), TaskStatus::Failure);
    world.destroy(target);
    world.frame(0.1f);  // gone at the end of this frame; the tree ticked before
    // The tree had completed with Failure, so it must run again to see that its handle no longer
    // leads to an object.
    t->restart();
    t->tick();
    EXPECT_EQ(t->lastResult(), TaskStatus::Success);
}

TEST_F(BtTreeTest, EnableDisablePauseRestartAndStop) {
    std::string error;
    auto asset = bttest::parseTree(R"({"variables": {"n": "int"},
        "root": {"type": "Step", "name": "Long", "ticks": 3, "starts": {"var": "n"}}})",
                                   &error);
    ASSERT_TRUE(asset) << error;
    GameObject* go = world.createObject("Porter");
    auto* t = go->addComponent<BehaviourTree>();
    // Disabled before the tree is set, because setTree would otherwise start it.
    t->setEnabled(false);
    t->restartWhenComplete_ = true;
    t->setTree(asset);
    EXPECT_EQ(t->state(), BtTreeState::Idle) << "a disabled tree waits to be enabled";
    t->setEnabled(true);
    EXPECT_TRUE(t->isRunning());
    world.frame(0.1f);
    t->setEnabled(false);
    EXPECT_EQ(t->state(), BtTreeState::Paused);
    // Frames while paused must not count. The Step needs four ticks: one came before the pause,
    // and the three after it complete the run.
    for (int i = 0; i < 5; ++i) world.frame(0.1f);
    t->setEnabled(true);
    for (int i = 0; i < 3; ++i) world.frame(0.1f);
    EXPECT_EQ(t->completedRuns(), 1);
    EXPECT_TRUE(t->isRunning()) << "restartWhenComplete";
    // The restarted tree starts its Step only on this tick, which raises the count to 2.
    world.frame(0.1f);
    EXPECT_EQ(t->getVariable<int>("n"), 2);
    t->stop();
    EXPECT_EQ(t->state(), BtTreeState::Idle);
    EXPECT_EQ(trace().back(), "Long:end") << "stopping ends the running task";
    t->start();
    world.frame(0.1f);
    // The third run adds to the old count, so neither stop() nor start() has reset the variables.
    EXPECT_EQ(t->getVariable<int>("n"), 3) << "variables survive a stop";
    world.destroy(go);
    world.frame(0.1f);
    // The last entry before the destruction was the "Long:start" of the third run, so this end is
    // a new one.
    EXPECT_EQ(trace().back(), "Long:end") << "destruction ends the running task";
}

TEST_F(BtTreeTest, ThrowingTaskStopsItsTreeWithTheNodeNamed) {
    // Long comes first and is still running when Explode throws in the same tick, so the test also
    // shows that a sibling of the failing node gets its onEnd.
    BehaviourTree* t = make(R"({"root": {"type": "Parallel", "children": [)" + step("Long", "success", 5) +
                            R"(, {"type": "Sequence", "name": "Work", "children": [{"type": "Explode"}]}]}})");
    LogCapture capture;
    t->tick();
    EXPECT_EQ(t->state(), BtTreeState::Idle);
    // The path uses the given name "Work", and type plus index for the unnamed Explode; the
    // exception's text closes the line.
    EXPECT_TRUE(capture.contains("node \"Parallel/Work/Explode#0\" (Explode): kaboom", LogLevel::Error));
    EXPECT_EQ(trace().back(), "Long:end");
    t->tick();  // idle: nothing more happens
    // Still a single error, so the idle tree did not run the throwing task again.
    EXPECT_EQ(capture.count(LogLevel::Error), 1);
}
