/*
 * Steps an Animator through a small box controller and checks which state it is in, how far the
 * clip has run and which events were heard. A test sets parameters, advances time by update() or
 * by whole world frames, and then reads the animator and the log of a receiver on the same object.
 * A parameter acts only at the next step, so each change is followed by one before the checks. The
 * last tests feed the parser bad data and load controllers through scenes, from files in a
 * temporary folder and inline.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/anim/animation_event_receiver.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/resources/resources.h"

using namespace eng;

namespace {

// Records every event it hears; "OnPackFinish" goes through a registered handler, the rest through
// the virtual fallback.
class EventLog : public Component, public AnimationEventReceiver {
public:
    // In the order of firing. Entries from the registered handler carry the prefix "handler:",
    // which shows by which of the two ways an event came.
    std::vector<std::string> heard;
    // Lets a test act from inside the handler, in the middle of an animator step. Left empty, it
    // is skipped.
    std::function<void()> onPack;
    void onCreate() override {
        registerAnimationEvent("OnPackFinish", [this] {
            heard.push_back("handler:OnPackFinish");
            if (onPack) onPack();
        });
    }

protected:
    // Gets only the methods without a registered handler, so a bare "OnPackFinish" here would mean
    // that the handler was passed over.
    void onAnimationEvent(const std::string& method) override { heard.push_back(method); }
};

// An event without a "time" fires at the end of its clip. "Packing" is entered from any state
// while "state" is 4 and left when it is not, "Opening" leaves by itself at its end, and "open" is
// a trigger that only "Closed" tests. The clip times below rest on these lengths: 0.5 s for
// "Opening" and "Packing", with the middle event at 0.25 s.
const char* kBox = R"({
  "parameters": {"state": {"type": "int", "value": 1}, "open": "trigger", "speedMulti": {"type": "float", "value": 1}},
  "defaultState": "Closed",
  "states": [
    {"name": "Closed", "length": 1.0, "loop": true},
    {"name": "Opening", "length": 0.5, "events": [{"time": 0.0, "method": "OnOpenStart"}, {"method": "OnOpeningFinish"}]},
    {"name": "Open", "length": 1.0, "loop": true},
    {"name": "Packing", "length": 0.5, "loop": true, "speedParameter": "speedMulti",
     "events": [{"time": 0.25, "method": "OnHalfPack"}, {"method": "OnPackFinish"}]}
  ],
  "transitions": [
    {"from": "Closed", "to": "Opening", "conditions": [{"param": "open"}]},
    {"from": "Opening", "to": "Open", "exitTime": 1.0},
    {"from": "any", "to": "Packing", "conditions": [{"param": "state", "equals": 4}]},
    {"from": "Packing", "to": "Closed", "conditions": [{"param": "state", "notEquals": 4}]}
  ]
})";

// The world is never given a scene; the object is built by hand and starts in "Closed" with
// "state" at 1.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerAnimComponents();
        go = world.createObject("Box");
        log = go->addComponent<EventLog>();
        anim = go->addComponent<Animator>();
        std::string error;
        // The parser returns null on bad data and puts the reason in error, which the assertion
        // prints.
        auto c = AnimController::parse(Json::parse(kBox), "test box", &error);
        ASSERT_TRUE(c) << error;
        anim->setController(c);
    }
    // Compares whole strings, so "OnPackFinish" and "handler:OnPackFinish" are counted apart.
    int count(const std::string& e) const { return static_cast<int>(std::count(log->heard.begin(), log->heard.end(), e)); }
    // Steps the animator directly, without the world's frame loop, so only this animator advances
    // and by exactly the given time.
    void run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) anim->update(dt);
    }

    World world;
    GameObject* go = nullptr;
    EventLog* log = nullptr;
    Animator* anim = nullptr;
};

}  // namespace

TEST(AnimatorHash, IsStableAcrossRunsAndMatchesNames) {
    // Data and code store these numbers; a changed hash would silently break them.
    EXPECT_EQ(Animator::stringToHash("state"), 2016490230);
    EXPECT_EQ(Animator::stringToHash("speedMulti"), 1733848501);
    // Names differ by case, so a parameter written "State" is not "state".
    EXPECT_NE(Animator::stringToHash("state"), Animator::stringToHash("State"));
}

TEST_F(AnimatorTest, EndEventOfAClipThatDoesNotLoopFiresOnce) {
    anim->setTrigger("open");
    // The step that takes the transition also plays its 0.1 s in the new clip. That is why 1 + 3
    // steps reach 0.4 s and the fifth reaches the end.
    run(1, 0.1f);
    EXPECT_EQ(anim->currentStateName(), "Opening");
    EXPECT_EQ(count("OnOpenStart"), 1) << "an event at time 0 fires on entry";
    run(3, 0.1f);
    EXPECT_EQ(count("OnOpeningFinish"), 0);
    run(1, 0.1f);  // 0.5 s: the end
    EXPECT_EQ(count("OnOpeningFinish"), 1);
    EXPECT_TRUE(anim->isStateFinished());
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1.0f);
    // The clip rests at its end for the step that reached it; the exit transition is taken only on
    // the next one.
    run(1, 0.1f);  // exit time reached: on to Open
    EXPECT_EQ(anim->currentStateName(), "Open");
    run(20, 0.1f);
    EXPECT_EQ(count("OnOpeningFinish"), 1);
    EXPECT_EQ(count("OnOpenStart"), 1);
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventsOnEveryLoopEvenWhenAFrameSpansSeveral) {
    anim->setInteger("state", 4);
    // The first of the ten steps already counts for "Packing", so the clip passes 0.25, 0.5, 0.75
    // and 1.0 s: two middles and two ends.
    run(10, 0.1f);  // 1.0 s of a 0.5 s loop
    EXPECT_EQ(anim->currentStateName(), "Packing");
    EXPECT_EQ(count("handler:OnPackFinish"), 2);
    EXPECT_EQ(count("OnHalfPack"), 2);
    EXPECT_EQ(count("OnPackFinish"), 0) << "a registered handler replaces the fallback";
    // Normalized time keeps counting over the loops, 1.0 s / 0.5 s = 2, while stateTime below is
    // the time within the current loop.
    EXPECT_NEAR(anim->normalizedTime(), 2.0f, 1e-4f);
    // From 1.0 to 2.2 s the clip passes 1.25, 1.5, 1.75 and 2.0 s, and 0.2 s of the next loop
    // remain.
    anim->update(1.2f);  // crosses two more ends and two more middles in one step
    EXPECT_EQ(count("handler:OnPackFinish"), 4);
    EXPECT_EQ(count("OnHalfPack"), 4);
    EXPECT_NEAR(anim->stateTime(), 0.2f, 1e-4f);
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotReenterTheStateItIsIn) {
    // The hash reaches the same parameter as the name does.
    anim->setInteger(Animator::stringToHash("state"), 4);
    run(3, 0.1f);
    // Entering the state anew on each step would hold the time at 0.1 s and the end event would
    // never come.
    EXPECT_NEAR(anim->stateTime(), 0.3f, 1e-4f) << "the int condition still holds, yet the clip goes on";
    anim->setInteger("state", 1);
    run(1, 0.1f);
    EXPECT_EQ(anim->currentStateName(), "Closed");
    EXPECT_EQ(anim->getInteger("state"), 1);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatTestsIt) {
    // play() jumps straight to a state without any transition, so it neither tests nor consumes a
    // trigger.
    anim->play("Open");
    anim->setTrigger("open");
    run(3, 0.1f);
    EXPECT_EQ(anim->currentStateName(), "Open") << "no transition from Open tests the trigger";
    EXPECT_TRUE(anim->getTrigger("open")) << "so it stays set";

    anim->play("Closed");
    // The trigger set while in "Open" is still waiting, and "Closed" tests it on the first step. A
    // trigger that is set too early is kept, not lost.
    run(1, 0.1f);
    EXPECT_EQ(anim->currentStateName(), "Opening");
    EXPECT_FALSE(anim->getTrigger("open"));

    anim->play("Closed");
    anim->setTrigger("open");
    // Taken back before any step has seen it, so "Closed" finds nothing to act on.
    anim->resetTrigger("open");
    run(1, 0.1f);
    EXPECT_EQ(anim->currentStateName(), "Closed");
}

TEST_F(AnimatorTest, SpeedsMultiply) {
    anim->setInteger("state", 4);
    anim->setSpeed(2.0f);
    anim->setFloat("speedMulti", 0.5f);
    // The animator's own speed and the state's speed parameter are multiplied: 0.5 s at factor 1
    // gives one whole loop.
    run(5, 0.1f);  // 2 x 0.5: real time
    EXPECT_EQ(count("handler:OnPackFinish"), 1);
    anim->setFloat("speedMulti", 2.0f);
    // 0.5 s at factor 4 is 2 s of clip, four ends on top of the first one: 5.
    run(5, 0.1f);  // 2 x 2 = 4x: 2 s of clip, 4 loops
    EXPECT_EQ(count("handler:OnPackFinish"), 5);
    // At speed zero the clip stands still and no more events fire, however many steps follow.
    anim->setSpeed(0);
    run(10, 0.1f);
    EXPECT_EQ(count("handler:OnPackFinish"), 5);
    // A negative speed is held at zero; clips don't run backwards.
    anim->setSpeed(-3);
    EXPECT_EQ(anim->speed(), 0.0f);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsStateInTheFrameLoop) {
    anim->setInteger("state", 4);
    // This frame enters "Packing" and plays 0.1 s of it.
    world.frame(0.1f);
    EXPECT_EQ(anim->currentStateName(), "Packing");
    anim->setEnabled(false);
    // A whole second passes, enough for two loops if the animator were still running.
    for (int i = 0; i < 10; ++i) world.frame(0.1f);
    EXPECT_EQ(count("handler:OnPackFinish"), 0);
    anim->setEnabled(true);
    // 0.1 s from before plus these 0.4 s reach the end at 0.5 s. The single event shows that the
    // disabled time was neither played nor caught up later.
    for (int i = 0; i < 4; ++i) world.frame(0.1f);
    EXPECT_EQ(count("handler:OnPackFinish"), 1);
}

TEST_F(AnimatorTest, HandlerThatChangesStateStopsTheOldClipsEvents) {
    // The end handler jumps elsewhere: no further events of the old clip in the same step.
    log->onPack = [this] { anim->play("Open"); };
    anim->setInteger("state", 4);
    // Without the jump this step would pass two middles and two ends. The handler leaves at the
    // first end, 0.5 s, so only the middle at 0.25 s came before it.
    anim->update(1.2f);
    EXPECT_EQ(count("handler:OnPackFinish"), 1);
    EXPECT_EQ(count("OnHalfPack"), 1);
    EXPECT_EQ(anim->currentStateName(), "Open");
}

TEST_F(AnimatorTest, EventsReachTheNearestAncestorWithReceiversWhenTheModelHasNone) {
    // The model is a child of the box and has no receiver itself, so the log on the parent hears
    // its events.
    GameObject* model = world.createObject("Model", &go->transform());
    Animator* inner = model->addComponent<Animator>();
    inner->setController(AnimController::parse(Json::parse(kBox), "box"));
    inner->setInteger("state", 4);
    inner->update(0.5f);
    EXPECT_EQ(count("handler:OnPackFinish"), 1);

    // No receiver anywhere: a warning per method, once.
    GameObject* lone = world.createObject("Lone");
    Animator* a = lone->addComponent<Animator>();
    a->setController(AnimController::parse(Json::parse(kBox), "box"));
    LogCapture capture;
    a->setInteger("state", 4);
    a->update(1.0f);
    a->update(1.0f);
    // Each update of 1.0 s passes both events twice, so eight events went unheard, yet there is
    // only one warning for each of the two methods.
    EXPECT_EQ(capture.count(LogLevel::Warning), 2);
    EXPECT_TRUE(capture.contains("\"OnPackFinish\" has no receiver"));
    EXPECT_TRUE(capture.contains("\"OnHalfPack\" has no receiver"));
}

TEST_F(AnimatorTest, UnknownParametersAndStatesAreReportedOnceAndChangeNothing) {
    LogCapture capture;
    // Five calls with the same unknown name make one warning; the wrong type below makes the
    // second.
    for (int i = 0; i < 5; ++i) anim->setInteger("stat", 4);
    anim->setFloat("state", 4.0f);  // wrong type
    EXPECT_EQ(capture.count(LogLevel::Warning), 2);
    EXPECT_TRUE(capture.contains("\"stat\""));
    EXPECT_TRUE(capture.contains("is a int, not a float"));
    // The float meant for the int parameter was dropped, not converted.
    EXPECT_EQ(anim->getInteger("state"), 1);
    // A missing state is an error rather than a warning, and the animator stays where it was.
    anim->play("Nowhere");
    EXPECT_TRUE(capture.contains("missing state \"Nowhere\"", LogLevel::Error));
    EXPECT_EQ(anim->currentStateName(), "Closed");
}

TEST(AnimatorData, BadControllersAreRejectedWithTheReason) {
    // One broken controller and a piece of the message that must name its fault. Each is wrong in
    // one way only, so that another check can't reject it first.
    struct Case {
        const char* data;
        const char* expected;
    } cases[] = {
        {R"({"parameters": {"state": "int"}, "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "stat", "equals": 1}]}]})",
         "unknown parameter \"stat\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "missing state \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "C", "to": "A", "exitTime": 1}]})",
         "missing state \"C\""},
        {R"({"states": [{"name": "A"}], "defaultState": "Idle"})", "default state \"Idle\" is missing"},
        {R"({"states": [{"name": "A", "length": 1, "events": [{"time": 2, "method": "M"}]}]})",
         "event \"M\" lies outside the clip"},
        {R"({"parameters": {"t": "trigger"}, "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "t", "equals": 1}]}]})",
         "a trigger is tested alone"},
        {R"({"parameters": {"f": "float"}, "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "f", "equals": 1}]}]})",
         "greater or less"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A"}]})",
         "needs conditions or an exitTime"},
        {R"({"states": [{"name": "A", "loop": true, "length": 0}]})", "looping clip needs a length"},
        {R"({"states": [{"name": "A", "lenght": 1}]})", "unknown key \"lenght\""},
        {R"({"states": []})", "non-empty \"states\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimController::parse(Json::parse(c.data), "Anim/Bad", &error)) << c.data;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The message has to begin with the name given to parse(), so that a reader can tell which
        // controller is bad.
        EXPECT_EQ(error.rfind("Anim/Bad", 0), 0u) << error;
    }
}

TEST(AnimatorData, SceneLoadsControllersFromFilesAndFailsOnBadOnes) {
    namespace fs = std::filesystem;
    registerAnimComponents();
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("anim_test_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Anim");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the scene loads it.
    std::ofstream(dir / "Anim" / "Box.json") << kBox;
    std::ofstream(dir / "Anim" / "Broken.json")
        << R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Gone", "exitTime": 1}]})";
    std::string oldRoot = Resources::root();
    Resources::setRoot(dir.string());
    // Parsed controllers are cached, so the cache is emptied after the root changes and again
    // after it is put back. Otherwise "Anim/Box" could come from the wrong folder.
    AnimController::clearCache();

    World world;
    ASSERT_TRUE(world.loadSceneData(Json::parse(R"({"objects": [{"name": "Truck", "components": [
        {"type": "Animator", "controller": "Anim/Box", "speed": 2}]}]})"),
                                    "Scenes/Test"));
    Animator* a = world.find("Truck")->getComponent<Animator>();
    ASSERT_TRUE(a && a->controller());
    EXPECT_EQ(a->currentStateName(), "Closed");
    EXPECT_EQ(a->getInteger("state"), 1) << "the parameter's default from the file";
    EXPECT_EQ(a->speed(), 2.0f);

    {
        LogCapture capture;
        // One bad controller fails the whole scene. The error names the object as well as the
        // reason, and "Door" is not left behind in the world.
        EXPECT_FALSE(world.loadSceneData(Json::parse(R"({"objects": [{"name": "Door", "components": [
            {"type": "Animator", "controller": "Anim/Broken"}]}]})"),
                                         "Scenes/Test2"));
        EXPECT_TRUE(capture.contains("Door", LogLevel::Error));
        EXPECT_TRUE(capture.contains("missing state \"Gone\"", LogLevel::Error));
        EXPECT_FALSE(world.find("Door", true));
    }
    {
        LogCapture capture;
        // A controller file that doesn't exist fails the load in the same way as a broken one.
        EXPECT_FALSE(world.loadSceneData(Json::parse(R"({"objects": [{"name": "Door", "components": [
            {"type": "Animator", "controller": "Anim/Nothing"}]}]})"),
                                         "Scenes/Test3"));
        EXPECT_TRUE(capture.contains("missing animator controller \"Anim/Nothing\"", LogLevel::Error));
    }
    // Inline data works as well.
    ASSERT_TRUE(world.loadSceneData(Json::parse(R"({"objects": [{"name": "Chest", "components": [
        {"type": "Animator", "controller": {"parameters": {"isOpen": "bool"},
          "states": [{"name": "Shut"}, {"name": "Opened"}],
          "transitions": [{"from": "Shut", "to": "Opened", "conditions": [{"param": "isOpen"}]}]}}]}]})"),
                                    "Scenes/Test4"));
    Animator* chest = world.find("Chest")->getComponent<Animator>();
    // A bool condition without a comparison holds when the parameter is true. The two states give
    // no length, which is allowed for clips that don't loop.
    chest->setBool("isOpen", true);
    world.frame(0.1f);
    EXPECT_EQ(chest->currentStateName(), "Opened");

    Resources::setRoot(oldRoot);
    AnimController::clearCache();
    fs::remove_all(dir);
}
