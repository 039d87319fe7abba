/*
 * Feeds hand-picked frame times to the static TimeManager and checks when its timers fire, what a
 * callback may change while it runs, and which timers go with a throwing callback or an owner. The
 * timer table belongs to the whole process, so the fixture resets it before and after a test, and
 * the exact ids and counts expected here depend on that. Callbacks made by record append a name to
 * calls, and run turns the growth of that list into a number of firings per frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/time_manager.h"
#include "platform/core/engine.h"

namespace {

class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override { TimeManager::Reset(); }
    void TearDown() override { TimeManager::Reset(); }

    std::vector<std::string> calls;
    // The callback holds a raw this, so it must not outlive the fixture; the Reset in TearDown
    // drops timers that are still waiting.
    calleeVoid record(std::string name) {
        return calleeVoid([this, name] { calls.push_back(name); });
    }
    // Runs the frames and returns, per frame, how many calls happened.
    std::vector<int> run(const std::vector<float>& frames) {
        std::vector<int> perFrame;
        for (float dt : frames) {
            // The size is read before the update, so earlier calls left in the list do not count
            // towards this frame.
            std::size_t before = calls.size();
            TimeManager::Update(dt);
            perFrame.push_back(static_cast<int>(calls.size() - before));
        }
        return perFrame;
    }
};

// Gives timers an owner that a world can destroy, with a member function to bind.
class Owner : public eng::Component {
public:
    int ticks = 0;
    void tick() { ++ticks; }
};

}  // namespace

TEST_F(TimeManagerTest, FiringScheduleFollowsTheFrameTimes) {
    struct Case {
        const char* what;
        float interval;
        // 1 and 3 end the timer after that many firings; 0 and -1 both keep it going.
        int repeat;
        std::vector<float> frames;
        std::vector<int> expected;
        bool aliveAfter;
    };
    // In the one-shot row 0.4 + 0.4 = 0.8 is short of 1.0, and the third frame reaches 1.2. In the
    // loop row the 0.5 s frame leaves 0.4 s over; kept whole, that would also fire the third
    // frame, so the 0 there shows that part of it is dropped.
    const Case cases[] = {
        {"one-shot 1.0 s, frames of 0.4 s", 1.0f, 1, {0.4f, 0.4f, 0.4f, 0.4f}, {0, 0, 1, 0}, false},
        {"loop 0.1 s after a long frame: no catching up", 0.1f, 0, {0.5f, 0.01f, 0.05f, 0.05f, 0.1f},
         {1, 1, 0, 1, 1}, true},
        {"three repeats", 0.1f, 3, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, {1, 1, 1, 0, 0}, false},
        {"repeat -1 runs until removed", 0.1f, -1, {0.1f, 0.1f, 0.1f, 0.1f}, {1, 1, 1, 1}, true},
        {"a paused frame moves nothing", 0.1f, 1, {0.0f, 0.0f, 0.1f}, {0, 0, 1}, false},
    };
    for (const Case& c : cases) {
        // The reset restarts the id count too, which is why id 1 is expected in every row.
        TimeManager::Reset();
        calls.clear();
        std::uint32_t id = TimeManager::Add(c.interval, record("t"), c.repeat);
        EXPECT_EQ(id, 1u) << c.what;
        EXPECT_EQ(run(c.frames), c.expected) << c.what;
        EXPECT_EQ(TimeManager::Has(id), c.aliveAfter) << c.what;
    }
    TimeManager::Reset();
    TimeManager::Update(0);
    EXPECT_EQ(TimeManager::GetPlayingTime(), 0.0f);
    EXPECT_EQ(TimeManager::Add(1.0f, record("x"), false), 1u);
    EXPECT_EQ(TimeManager::CallLater(record("y")), 2u);
    // Ids start at 1, so 0 matches no timer and both stay.
    TimeManager::Remove(0u);
    EXPECT_EQ(TimeManager::Count(), 2u);
    // The CallLater timer is not due after 0.0005 s but is at 0.0015 s in total; the 1.0 s timer
    // stays silent.
    EXPECT_EQ(run({0.0005f, 0.001f}), (std::vector<int>{0, 1}));
}

TEST_F(TimeManagerTest, CallbacksRunAfterTheVisitAndMayChangeTheTable) {
    // The lambda captures these by reference, because the ids are known only after its own timer
    // has been added.
    std::uint32_t second = 0;
    std::uint32_t self = 0;
    TimeManager::Add(0.1f, calleeVoid([&] {
                         calls.push_back("first");
                         TimeManager::Remove(second);  // already collected this frame: still runs once
                         TimeManager::Add(0.0f, record("added"), false);
                         TimeManager::Remove(self);  // a spent one-shot: already gone, harmless
                     }),
                     false);
    // Timers due in the same frame run in the order they were added, as the list of calls below
    // checks.
    second = TimeManager::Add(0.1f, record("second"), true);
    self = TimeManager::Add(0.1f, record("self"), false);
    EXPECT_EQ(run({0.1f}), (std::vector<int>{3}));  // the added timer waits for the next visit
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "self"}));
    calls.clear();
    // An interval of 0 is due at the next update, however short. The second frame is silent
    // because "second" was a loop but has been removed.
    EXPECT_EQ(run({0.01f, 0.1f}), (std::vector<int>{1, 0}));
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
    EXPECT_EQ(TimeManager::Count(), 0u);
}

TEST_F(TimeManagerTest, AThrowingCallbackIsRemovedWithEveryTimerBoundToIt) {
    int bad = 0;
    calleeVoid thrower([&] {
        ++bad;
        throw std::runtime_error("broken timer");
    });
    TimeManager::Add(0.1f, thrower, true);
    // Not due within the two 0.1 s frames. It goes because it shares its callback with the timer
    // that throws, which leaves one of the three.
    TimeManager::Add(0.5f, thrower, true);
    TimeManager::Add(0.1f, record("after"), true);
    eng::LogCapture cap;
    run({0.1f, 0.1f});
    // The exception does not leave Update, and the looping timer is not called again in the second
    // frame.
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(calls.size(), 2u);  // the later callback ran in both frames
    EXPECT_TRUE(cap.contains("broken timer", eng::LogLevel::Error));
    EXPECT_EQ(TimeManager::Count(), 1u);
    EXPECT_EQ(TimeManager::Remove(thrower, true), 0);
}

TEST_F(TimeManagerTest, RemovalByCallbackAndByOwner) {
    eng::World world;
    Owner* a = world.createObject("a")->addComponent<Owner>();
    Owner* b = world.createObject("b")->addComponent<Owner>();
    TimeManager::Add(0.1f, calleeVoid::bind(a, &Owner::tick), true, a);
    TimeManager::Add(0.2f, calleeVoid::bind(a, &Owner::tick), true, a);
    TimeManager::Add(0.1f, calleeVoid::bind(b, &Owner::tick), true, b);
    TimeManager::Add(0.1f, record("free"), true);
    // Neither an empty target nor nullptr matches the timers filed without an owner, so "free"
    // stays.
    TimeManager::Remove(nullptr);
    TimeManager::Remove(TimerTarget{});
    EXPECT_EQ(TimeManager::Count(), 4u);
    TimeManager::Remove(a);
    EXPECT_EQ(TimeManager::Count(), 2u);

    TimeManager::Add(0.1f, calleeVoid::bind(b, &Owner::tick), true);
    // The result counts the timers that matched, not those removed: two are bound to b's tick, and
    // the count drops from 3 to 2. A newly made binding of the same object and method matches an
    // older one.
    EXPECT_EQ(TimeManager::Remove(calleeVoid::bind(b, &Owner::tick), false), 2);  // one goes
    EXPECT_EQ(TimeManager::Count(), 2u);
    EXPECT_EQ(TimeManager::Remove(calleeVoid::bind(b, &Owner::tick), true), 1);
    EXPECT_EQ(TimeManager::Count(), 1u);
}

TEST_F(TimeManagerTest, TimersOfADestroyedOwnerNeverRun) {
    eng::World world;
    Owner* a = world.createObject("a")->addComponent<Owner>();
    Owner* b = world.createObject("b")->addComponent<Owner>();
    Owner* c = world.createObject("c")->addComponent<Owner>();
    // A forgot to remove its timer; b's callback is bound to b but filed under no owner; c is freed by an
    // earlier callback of the same frame.
    TimeManager::Add(0.1f, calleeVoid([a] { a->tick(); }), true, a);
    TimeManager::Add(0.1f, calleeVoid::bind(b, &Owner::tick), true);
    // Must be added before c's timer: both come due in the same frame, and this one has to run
    // first.
    TimeManager::Add(0.1f, calleeVoid([&] { world.destroyImmediate(&c->gameObject()); }), false);
    TimeManager::Add(0.1f, calleeVoid([c] { c->tick(); }), true, c);
    world.destroy(&a->gameObject());
    world.destroy(&b->gameObject());
    // Carries out the two pending destroy calls before any timer comes due.
    world.frame(0.016f);
    run({0.1f, 0.1f});  // would touch freed memory if any of them ran
    EXPECT_EQ(TimeManager::Count(), 1u);  // only b's unowned timer stays, skipped each time
}
