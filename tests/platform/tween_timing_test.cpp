/*
 * Checks when tweens start, move and end: easing over time, delays, loops, time scale, speed-based
 * lengths and unusual durations. A tween is created, the world is stepped by a known number of
 * frames, and position and callback counts are compared with values worked out from the elapsed
 * time. Creating a tween does not move the object by itself; the change comes with the following
 * updates, except that an explicit start value shows at once.
 */
#include <gtest/gtest.h>

#include "tween_test_util.h"

using namespace eng;
using tween_test::expectNear;

namespace {

using TweenTiming = tween_test::TweenFixture;

// The steps fall at 0.25, 0.5, 0.75 and 1. OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, which
// times 8 gives 3.5; InQuad there is 0.0625, which gives 0.5.
TEST_F(TweenTiming, OneSecondTweenAtQuarterStepsHitsExactValues) {
    struct Case {
        Ease ease;
        float expected[4];
    };
    const Case cases[] = {
        {Ease::Linear, {2.0f, 4.0f, 6.0f, 8.0f}},
        {Ease::OutQuad, {3.5f, 6.0f, 7.5f, 8.0f}},
        {Ease::InQuad, {0.5f, 2.0f, 4.5f, 8.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        tr().setPosition({0, 0, 0});
        int completes = 0;
        TweenRef t = tweenMove(tr(), {8, 0, 0}, 1.0f).setEase(c.ease).onComplete([&] { ++completes; });
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(t.isActive());
            world.frame(0.25f);
            EXPECT_EQ(x(), c.expected[i]) << "after frame " << i + 1;
        }
        EXPECT_FALSE(t.isActive());
        EXPECT_EQ(completes, 1);
        frames(2);
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(x(), 8.0f);
    }
}

// A sixtieth is not exact in binary, so sixty of them need not add up to exactly 1. The tween must
// still end on frame 60, neither one earlier nor one later.
TEST_F(TweenTiming, SixtyFramesOfASixtiethFinishAOneSecondTween) {
    TweenRef t = tweenMove(tr(), {1, 0, 0}, 1.0f);
    frames(59, 1.0f / 60.0f);
    EXPECT_TRUE(t.isActive());
    frames(1, 1.0f / 60.0f);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(x(), 1.0f);
}

TEST_F(TweenTiming, DelayHoldsTheStartAndOnStart) {
    bool started = false;
    tweenMove(tr(), {8, 0, 0}, 1.0f).setEase(Ease::Linear).setDelay(0.5f).onStart([&] {
        started = true;
        trace.push_back("start at x=" + std::to_string(static_cast<int>(x())));
    });
    frames(1);
    EXPECT_FALSE(started);
    tr().setPosition({4, 0, 0});  // the start value is read when the delay ends
    // This frame uses up the delay exactly, so the tween starts with no time played. It reads x 4
    // as its start and has 4 left to cover, which puts it at 6 after half a second.
    frames(1);
    EXPECT_TRUE(started);
    EXPECT_EQ(x(), 4.0f);
    frames(2);
    EXPECT_EQ(x(), 6.0f);
    frames(2);
    EXPECT_EQ(x(), 8.0f);
    EXPECT_EQ(trace, std::vector<std::string>{"start at x=4"});
}

TEST_F(TweenTiming, UnscaledTweensRunWhileTheGameIsStopped) {
    GameObject* other = world.createObject("Other");
    TweenRef real = tweenMove(tr(), {8, 0, 0}, 1.0f).setEase(Ease::Linear).setUnscaledTime();
    TweenRef game = tweenMove(other->transform(), {8, 0, 0}, 1.0f).setEase(Ease::Linear);
    // With the scale at 0 only the unscaled tween moves, to 4. At 0.5 two more frames finish it at
    // 8, while the scaled one has had 0.25 s of game time and stands at 2.
    world.time().timeScale = 0.0f;
    frames(2);
    EXPECT_EQ(x(), 4.0f);
    EXPECT_EQ(other->transform().position().x, 0.0f);
    world.time().timeScale = 0.5f;
    frames(2);
    EXPECT_EQ(x(), 8.0f);
    EXPECT_FALSE(real.isActive());
    EXPECT_EQ(other->transform().position().x, 2.0f);
    EXPECT_TRUE(game.isActive());
}

// A quarter into the second loop, restart is back at 2, yoyo is returning from 8 at 6, and
// incremental has added 2 to the 8 already covered. Yoyo ends at 0 after an even number of loops
// and at 8 after an odd one.
TEST_F(TweenTiming, LoopsEndWhereTheirModeSays) {
    struct Case {
        int loops;
        LoopMode mode;
        float at1_25;  // a quarter into the second loop
        float end;
    };
    const Case cases[] = {
        {2, LoopMode::Restart, 2.0f, 8.0f},     {3, LoopMode::Restart, 2.0f, 8.0f},
        {2, LoopMode::Yoyo, 6.0f, 0.0f},        {3, LoopMode::Yoyo, 6.0f, 8.0f},
        {2, LoopMode::Incremental, 10.0f, 16.0f}, {3, LoopMode::Incremental, 10.0f, 24.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loops) + " loops, mode " + std::to_string(static_cast<int>(c.mode)));
        tr().setPosition({0, 0, 0});
        int steps = 0, completes = 0;
        TweenRef t = tweenMove(tr(), {8, 0, 0}, 1.0f)
                         .setOptions({.ease = Ease::Linear, .loops = c.loops, .loopMode = c.mode})
                         .onStepComplete([&] { ++steps; })
                         .onComplete([&] { ++completes; });
        frames(5);
        EXPECT_EQ(x(), c.at1_25);
        EXPECT_EQ(steps, 1);
        // The rest of the frames at four per loop: 3 for two loops, 7 for three.
        frames(4 * c.loops - 5);
        EXPECT_EQ(x(), c.end);
        EXPECT_EQ(steps, c.loops);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(t.isActive());
    }
}

TEST_F(TweenTiming, EndlessYoyoKeepsGoingAndCountsLoops) {
    TweenRef t = tweenMove(tr(), {8, 0, 0}, 1.0f).setEase(Ease::Linear).setLoops(-1, LoopMode::Yoyo);
    frames(41);  // 10.25 s: eleventh loop, forwards
    EXPECT_TRUE(t.isActive());
    EXPECT_EQ(x(), 2.0f);
    EXPECT_EQ(t.completedLoops(), 10);
    EXPECT_FLOAT_EQ(t.elapsed(), 10.25f);
}

TEST_F(TweenTiming, OneStepCanCrossSeveralLoops) {
    int steps = 0;
    tweenMove(tr(), {8, 0, 0}, 0.1f).setEase(Ease::Linear).setLoops(5, LoopMode::Incremental).onStepComplete([&] {
        ++steps;
    });
    // A step of 0.25 s holds two and a half loops of 0.1 s. onStepComplete has to run once for
    // each loop finished inside the step, and the next step finishes the other three.
    frames(1, 0.25f);
    EXPECT_EQ(steps, 2);
    EXPECT_NEAR(x(), 20.0f, 1e-4f);  // two and a half changes of 8
    frames(1, 0.25f);
    EXPECT_EQ(steps, 5);
    EXPECT_NEAR(x(), 40.0f, 1e-4f);
}

// Each loop takes two frames. The update comes before the step callback in the frame that ends a
// loop, and the last frame adds complete and then kill. The fifth frame finds nothing left to run.
TEST_F(TweenTiming, CallbacksRunInOrder) {
    tweenMove(tr(), {8, 0, 0}, 0.5f)
        .setLoops(2)
        .onStart([&] { trace.push_back("start"); })
        .onUpdate([&] { trace.push_back("update"); })
        .onStepComplete([&] { trace.push_back("step"); })
        .onComplete([&] { trace.push_back("complete"); })
        .onKill([&] { trace.push_back("kill"); });
    frames(5);
    const std::vector<std::string> expected = {"start",  "update", "update", "step",     "update",
                                               "update", "step",   "complete", "kill"};
    EXPECT_EQ(trace, expected);
}

TEST_F(TweenTiming, SpeedBasedDurationComesFromTheDistance) {
    tr().setPosition({2, 0, 0});
    // The third argument is read as a speed here: 10 units at 5 a second take 2 s. The distance
    // depends on the start value, so the duration reads 0 until the tween has started.
    TweenRef t = tweenMove(tr(), {12, 0, 0}, 5.0f).setEase(Ease::Linear).setSpeedBased();
    EXPECT_EQ(t.duration(), 0.0f);  // not known before it starts
    frames(4);
    EXPECT_EQ(x(), 7.0f);
    EXPECT_EQ(t.duration(), 2.0f);
    frames(4);
    EXPECT_EQ(x(), 12.0f);
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTiming, RelativeAndExplicitStart) {
    tr().setPosition({1, 0, 0});
    // A relative end is added to the start: (1, 0, 0) plus (2, 1, 0) is (3, 1, 0).
    tweenMove(tr(), {2, 1, 0}, 1.0f).setRelative();
    frames(4);
    expectNear(tr().position(), {3, 1, 0});

    // An explicit start shows at once, through the delay.
    tweenScale(tr(), 1.0f, 1.0f).setEase(Ease::Linear).from(0.0f).setDelay(0.5f);
    expectNear(tr().localScale(), {0, 0, 0});
    frames(2);
    expectNear(tr().localScale(), {0, 0, 0});
    // The delay took the first two frames, so these two are half of the one-second scale from 0 to
    // 1.
    frames(2);
    expectNear(tr().localScale(), {0.5f, 0.5f, 0.5f});
}

TEST_F(TweenTiming, ZeroDurationLandsOnTheFirstUpdate) {
    int completes = 0;
    TweenRef t = tweenMove(tr(), {3, 0, 0}, 0.0f).onComplete([&] { ++completes; });
    // Even with no duration the value waits for the next update and is not set when the tween is
    // created.
    EXPECT_EQ(x(), 0.0f);
    frames(1);
    EXPECT_EQ(x(), 3.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.isActive());
}

// A negative or NaN duration is treated like zero with one warning each, so both moves land on the
// first frame.
TEST_F(TweenTiming, BadDurationsPlayInNoTimeWithAWarning) {
    LogCapture log;
    tweenMove(tr(), {3, 0, 0}, -1.0f);
    tweenMoveLocal(tr(), {3, 0, 0}, NAN);
    EXPECT_EQ(log.count(LogLevel::Warning), 2);
    frames(1);
    EXPECT_EQ(x(), 3.0f);
}

}  // namespace
