/*
 * Checks sequences, which place tweens, gaps and callbacks on one shared timeline and play them as
 * a single tween. Append puts an item at the end, join starts it together with the last appended
 * one, and insert puts it at a given time. Children are stepped by their sequence and are no
 * longer found on their own. The tests read positions after quarter-second frames and record
 * callbacks with the world time at which they ran.
 */
#include <gtest/gtest.h>

#include "tween_test_util.h"

using namespace eng;
using tween_test::expectNear;

namespace {

class TweenSequence : public tween_test::TweenFixture {
protected:
    // Linear moves on x make positions easy to read.
    TweenRef moveX(float to, float duration) {
        // The end's y is read when this is called, not when the tween starts, so a move built
        // before the object has risen still aims at the old height.
        return tweenMove(tr(), {to, tr().position().y, 0}, duration).setEase(Ease::Linear);
    }
    void mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(world.time().time)); }
};

TEST_F(TweenSequence, AppendsIntervalsAndCallbacksPlayInOrder) {
    SequenceRef seq = tweenSequence(world);
    seq.append(moveX(4, 1.0f).onComplete([&] { mark("move"); }))
        .appendInterval(0.5f)
        .appendCallback([&] { mark("callback"); })
        .append(tweenMove(tr(), {4, 2, 0}, 0.5f).setEase(Ease::Linear).onStart([&] { mark("rise"); }))
        .onComplete([&] { mark("done"); });
    // 1 s of move, 0.5 s of interval and 0.5 s of rise; the callback takes no time.
    EXPECT_FLOAT_EQ(seq.duration(), 2.0f);

    frames(2);
    EXPECT_EQ(x(), 2.0f);
    frames(2);
    EXPECT_EQ(x(), 4.0f);
    frames(1);  // in the interval
    expectNear(tr().position(), {4, 0, 0});
    frames(1);
    frames(1);
    expectNear(tr().position(), {4, 1, 0});
    frames(1);
    expectNear(tr().position(), {4, 2, 0});
    EXPECT_FALSE(seq.isActive());
    // The callback and the rise both fall at 1.5 s and must run in the order they were appended.
    const std::vector<std::string> expected = {"move@1.000000", "callback@1.500000", "rise@1.500000",
                                               "done@2.000000"};
    EXPECT_EQ(trace, expected);
}

TEST_F(TweenSequence, JoinAndInsertOverlap) {
    GameObject* other = world.createObject("Other");
    SequenceRef seq = tweenSequence(world);
    seq.append(moveX(4, 1.0f))
        .join(tweenScale(tr(), 3.0f, 1.0f).setEase(Ease::Linear))
        .insert(0.5f, tweenMove(other->transform(), {0, 0, 2}, 0.5f).setEase(Ease::Linear))
        .insertCallback(0.75f, [&] { mark("cb"); });
    // The inserted move runs from 0.5 to 1.0 and so ends with the others without making the
    // sequence longer.
    EXPECT_FLOAT_EQ(seq.duration(), 1.0f);
    frames(2);
    EXPECT_EQ(x(), 2.0f);
    EXPECT_EQ(tr().localScale().x, 2.0f);
    EXPECT_EQ(other->transform().position().z, 0.0f);
    EXPECT_TRUE(trace.empty());
    frames(1);
    EXPECT_EQ(other->transform().position().z, 1.0f);
    EXPECT_EQ(trace, std::vector<std::string>{"cb@0.750000"});
}

TEST_F(TweenSequence, RestartLoopsReplayFromTheFirstStart) {
    int steps = 0;
    int callbacks = 0;
    SequenceRef seq = tweenSequence(world);
    seq.append(moveX(4, 1.0f)).appendCallback([&] { ++callbacks; }).setLoops(2).onStepComplete([&] { ++steps; });
    // At 1.25 s the second loop is a quarter done and x is 1. The child goes back to the start it
    // read in the first loop; reading it again at x 4 would leave nothing to move.
    frames(5);
    EXPECT_EQ(x(), 1.0f);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(callbacks, 1);
    frames(3);
    EXPECT_EQ(x(), 4.0f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(seq.isActive());
}

// One pass lasts 2 s. At 2.5 s the sequence is going back and shows its state at 1.5 s, which is
// (4, 2). The callback at 1.5 s is passed three times but runs only on the two forward passes.
TEST_F(TweenSequence, YoyoPlaysBackAndRunsCallbacksGoingForwardOnly) {
    int callbacks = 0;
    SequenceRef seq = tweenSequence(world);
    seq.append(moveX(4, 1.0f))
        .append(tweenMove(tr(), {4, 4, 0}, 1.0f).setEase(Ease::Linear))
        .insertCallback(1.5f, [&] { ++callbacks; })
        .setLoops(3, LoopMode::Yoyo);
    frames(8);
    expectNear(tr().position(), {4, 4, 0});
    frames(2);
    expectNear(tr().position(), {4, 2, 0});
    frames(4);
    expectNear(tr().position(), {2, 0, 0});
    frames(2);
    expectNear(tr().position(), {0, 0, 0});
    EXPECT_EQ(callbacks, 1);
    frames(8);
    expectNear(tr().position(), {4, 4, 0});
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(seq.isActive());
}

TEST_F(TweenSequence, NestedSequencesAndDelays) {
    SequenceRef inner = tweenSequence(world);
    inner.append(moveX(2, 0.5f)).append(moveX(4, 0.5f));
    SequenceRef outer = tweenSequence(world);
    outer.append(inner).append(moveX(8, 1.0f).setDelay(0.5f)).setDelay(0.25f);
    // The inner second, the child's delay of 0.5 and its move of 1 s. The outer sequence's own
    // delay of 0.25 is not part of its duration.
    EXPECT_FLOAT_EQ(outer.duration(), 2.5f);
    frames(3);  // 0.5 of content
    EXPECT_EQ(x(), 2.0f);
    frames(2);
    EXPECT_EQ(x(), 4.0f);
    frames(2);  // in the child's delay
    EXPECT_EQ(x(), 4.0f);
    frames(2);
    EXPECT_EQ(x(), 6.0f);
    frames(2);
    EXPECT_EQ(x(), 8.0f);
    EXPECT_FALSE(outer.isActive());
    EXPECT_FALSE(inner.isActive());
}

// The kill comes from a callback in the middle of a step. The callback after it, due at the same
// time, must not run, and the second move must not start although two more frames follow.
TEST_F(TweenSequence, KillingTheSequenceFromInsideStopsTheRest) {
    SequenceRef seq = tweenSequence(world);
    int killed = 0;
    seq.append(moveX(4, 0.5f))
        .appendCallback([&] { seq.kill(); })
        .appendCallback([&] { mark("never"); })
        .append(moveX(8, 0.5f))
        .onKill([&] { ++killed; });
    frames(4);
    EXPECT_EQ(x(), 4.0f);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(seq.isActive());
}

TEST_F(TweenSequence, ADestroyedChildObjectIsSkippedAndTheRestPlays) {
    GameObject* doomed = world.createObject("Doomed");
    int updates = 0;
    SequenceRef seq = tweenSequence(world);
    // The lost child keeps its place in time: the second move still starts at 0.5 s and reaches 4
    // at 1 s.
    seq.append(tweenMove(doomed->transform(), {4, 0, 0}, 0.5f).onUpdate([&] { ++updates; })).append(moveX(4, 0.5f));
    frames(1);
    EXPECT_EQ(updates, 1);
    world.destroy(doomed);
    frames(3);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(x(), 4.0f);
}

TEST_F(TweenSequence, RefusesTweensThatStartedOrAreEndless) {
    LogCapture log;
    TweenRef running = moveX(4, 1.0f);
    frames(1);
    SequenceRef seq = tweenSequence(world);
    seq.append(running);
    EXPECT_TRUE(log.contains("already started", LogLevel::Warning));
    EXPECT_FLOAT_EQ(seq.duration(), 0.0f);
    EXPECT_TRUE(running.isPlaying());  // still running on its own

    log.clear();
    seq.append(tweenScale(tr(), 2.0f, 0.5f).setLoops(-1));
    EXPECT_TRUE(log.contains("endless", LogLevel::Warning));
    // The endless tween is taken in, but counts with one loop of 0.5 s. The running tween above
    // was refused and added nothing.
    EXPECT_FLOAT_EQ(seq.duration(), 0.5f);

    log.clear();
    seq.append(seq);
    EXPECT_TRUE(log.contains("itself", LogLevel::Warning));
}

TEST_F(TweenSequence, ASequenceTargetAddressesTheWholeSequence) {
    auto* holder = world.createObject("Holder");
    SequenceRef seq = tweenSequence(world);
    seq.append(moveX(4, 1.0f)).setTarget(holder);
    frames(1);
    EXPECT_TRUE(tweens(world).isTweening(holder));
    EXPECT_FALSE(isTweening(*obj));  // the children are reached through their sequence
    // The whole sequence counts as one tween, and completing it also brings its child to the end
    // at x 4.
    EXPECT_EQ(killTweens(*holder, true), 1);
    EXPECT_EQ(x(), 4.0f);
    EXPECT_FALSE(seq.isActive());
}

}  // namespace
