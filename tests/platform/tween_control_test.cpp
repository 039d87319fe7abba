/*
 * Checks what can happen to a tween after it has been created: killing, completing, pausing,
 * re-aiming, losing its target or its world. A tween is made through a free function, stepped by
 * world frames and controlled through a TweenRef, which has to read inactive once the tween is
 * gone. Frames last 0.25 s unless a test says otherwise, so the expected positions can be worked
 * out by hand. Several callbacks capture their own handle by reference, which is why those handles
 * are declared before the tween is assigned to them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tween_test_util.h"

using namespace eng;
using tween_test::expectNear;

namespace {

using TweenControl = tween_test::TweenFixture;

// A fade target outside the object and component system, so its lifetime is not known to the
// world.
struct Panel : Fadeable {
    float alpha = 1;
    float getAlpha() const override { return alpha; }
    void setAlpha(float a) override { alpha = a; }
};

// The same fade interface on a component, which can also be used as a tween target in place of its
// object.
struct FadingWidget : Component, Fadeable {
    float alpha = 1;
    float getAlpha() const override { return alpha; }
    void setAlpha(float a) override { alpha = a; }
};

// After two frames the linear move is half done at x 4. The scale uses the default OutQuad, which
// gives 0.75 at half time, so it reads 1.75. Killing with completion jumps both to their end
// values first and runs onComplete before onKill; a plain kill leaves the values where they are.
TEST_F(TweenControl, KillByTargetWithAndWithoutCompleting) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "plain kill");
        tr().setPosition({0, 0, 0});
        std::vector<std::string> calls;
        TweenRef t = tweenMove(tr(), {8, 0, 0}, 1.0f)
                         .setEase(Ease::Linear)
                         .onComplete([&] { calls.push_back("complete"); })
                         .onKill([&] { calls.push_back("kill:" + std::to_string(t.isActive())); });
        tweenScale(tr(), 2.0f, 1.0f);
        frames(2);
        EXPECT_EQ(killTweens(*obj, complete), 2);
        EXPECT_EQ(x(), complete ? 8.0f : 4.0f);
        EXPECT_EQ(tr().localScale().x, complete ? 2.0f : 1.75f);
        EXPECT_FALSE(t.isActive());
        EXPECT_FALSE(isTweening(*obj));
        // The handle already reads inactive inside onKill.
        const std::vector<std::string> expected =
            complete ? std::vector<std::string>{"complete", "kill:0"} : std::vector<std::string>{"kill:0"};
        EXPECT_EQ(calls, expected);
        frames(4);
        EXPECT_EQ(x(), complete ? 8.0f : 4.0f);
        // The plain kill round left the scale at 1.75, or the completed one at 2, so it is put
        // back to one for the next round.
        tr().setLocalScale(Vec3::one());
    }
}

// The target is the key for lookups and kills, and setTarget replaces the default one. The scale
// is filed under the component, so only the move is found under the object, and after the token's
// tween is killed two remain active.
TEST_F(TweenControl, TargetsAddressTheSameTweensThroughObjectTransformAndHandle) {
    auto& sys = tweens(world);
    tweenMove(tr(), {1, 0, 0}, 1.0f);
    EXPECT_TRUE(sys.isTweening(obj));
    EXPECT_TRUE(sys.isTweening(&tr()));
    EXPECT_TRUE(sys.isTweening(obj->handle()));
    EXPECT_EQ(sys.playingTweens(tr()).size(), 1u);

    // A plain id, and a component standing in for the object it moves.
    int token = 0;
    float v = 0;
    auto* owner = obj->addComponent<FadingWidget>();
    sys.value([&] { return v; }, [&](float nv) { v = nv; }, 1.0f, 1.0f).setTarget(&token);
    tweenScale(tr(), 2.0f, 1.0f).setTarget(owner);
    EXPECT_TRUE(sys.isTweening(&token));
    EXPECT_TRUE(isTweening(*owner));
    EXPECT_EQ(sys.playingTweens(obj).size(), 1u);
    EXPECT_EQ(sys.killAll(&token), 1);
    EXPECT_FALSE(sys.isTweening(&token));
    EXPECT_EQ(sys.activeCount(), 2);
}

// A paused tween is still active but not playing, and the default lookup skips it; passing true
// includes it. Time spent paused does not count: one frame before and one after the pause give x 4
// and 0.5 s elapsed, in spite of the four frames between.
TEST_F(TweenControl, PauseAndPlay) {
    TweenRef t = tweenMove(tr(), {8, 0, 0}, 1.0f).setEase(Ease::Linear);
    frames(1);
    t.pause();
    EXPECT_TRUE(t.isActive());
    EXPECT_FALSE(t.isPlaying());
    EXPECT_FALSE(isTweening(*obj));
    EXPECT_TRUE(tweens(world).isTweening(obj, true));
    EXPECT_TRUE(tweens(world).playingTweens(obj).empty());
    frames(4);
    EXPECT_EQ(x(), 2.0f);
    t.play();
    frames(1);
    EXPECT_EQ(x(), 4.0f);
    EXPECT_FLOAT_EQ(t.elapsed(), 0.5f);
}

TEST_F(TweenControl, CompletingAnEndlessTweenEndsItsCurrentLoop) {
    int completes = 0;
    // After 1.25 s the second loop is a quarter done, going back. Its reversed position is 0.75,
    // OutQuad of that is 0.9375, and 8 times this is 7.5. Completing ends the loop in progress,
    // and since that one runs backwards the object lands at 0, not 8.
    TweenRef t = tweenMove(tr(), {8, 0, 0}, 1.0f).setLoops(-1, LoopMode::Yoyo).onComplete([&] { ++completes; });
    frames(5);
    EXPECT_EQ(x(), 7.5f);  // on the way back the ease runs in reverse: OutQuad(0.75) of the way
    t.complete();
    EXPECT_EQ(x(), 0.0f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenControl, HandlesGoInactiveAndStayInactiveWhenSlotsAreReused) {
    TweenRef done = tweenMove(tr(), {1, 0, 0}, 0.25f);
    TweenRef killed = tweenScale(tr(), 2.0f, 1.0f);
    killed.kill();
    EXPECT_FALSE(killed.isActive());
    frames(1);
    EXPECT_FALSE(done.isActive());
    std::vector<TweenRef> fresh;
    // Ten new tweens give the two freed slots a chance to be taken again. An old handle must not
    // come alive because another tween now sits in its place.
    for (int i = 0; i < 10; ++i) fresh.push_back(tweenMoveLocal(tr(), {0, 0, 1}, 1.0f));
    EXPECT_FALSE(done.isActive());
    EXPECT_FALSE(killed.isActive());
    for (auto& f : fresh) EXPECT_TRUE(f.isActive());
    // Calls on dead handles are harmless.
    done.kill(true);
    done.setLoops(3).changeEndValue(Vec3{5, 0, 0}, 1.0f).pause();
    EXPECT_FALSE(TweenRef{}.isActive());
}

TEST_F(TweenControl, ChangeEndValueContinuesFromTheCurrentValue) {
    TweenRef t = tweenMove(tr(), {8, 0, 0}, 1.0f).setEase(Ease::Linear);
    frames(2);
    EXPECT_EQ(x(), 4.0f);
    // The new leg starts at the current x 4 and has 16 to cover in a fresh second, so it moves 4 a
    // frame: 8 after one, 20 after four.
    t.changeEndValue(Vec3{20, 0, 0}, 1.0f);
    EXPECT_EQ(x(), 4.0f);  // no jump
    frames(1);
    EXPECT_EQ(x(), 8.0f);
    frames(3);
    EXPECT_EQ(x(), 20.0f);
    EXPECT_FALSE(t.isActive());

    // Without a duration it keeps the time that was left.
    tr().setPosition({0, 0, 0});
    TweenRef u = tweenMove(tr(), {8, 0, 0}, 1.0f).setEase(Ease::Linear);
    frames(2);
    // Half a second was left at x 4, so going back to 0 takes two frames, with x 2 in between.
    u.changeEndValue(Vec3{0, 0, 0});
    frames(1);
    EXPECT_EQ(x(), 2.0f);
    frames(1);
    EXPECT_EQ(x(), 0.0f);
    EXPECT_FALSE(u.isActive());
}

TEST_F(TweenControl, HomingOntoAMovingTargetFromOnUpdate) {
    // A flight that keeps re-aiming at a goal that walks away for a while, over what is left of 1 s.
    GameObject* goal = world.createObject("Goal");
    const double t0 = world.time().time;
    int completes = 0;
    TweenRef flight;
    flight = tweenMove(tr(), goal->transform().position(), 1.0f)
                 .onUpdate([&] {
                     float left = 1.0f - static_cast<float>(world.time().time - t0);
                     // Every re-aim starts a new leg lasting only the time left, which keeps the
                     // arrival at 1 s. The guard leaves the last leg alone when almost nothing is
                     // left, so it can finish and complete.
                     if (left > 0.01f) flight.changeEndValue(goal->transform().position(), left);
                 })
                 .onComplete([&] { ++completes; });
    float lastZ = 0;
    for (int i = 0; i < 12 && flight.isActive(); ++i) {
        // The goal moves in the first five frames only and then rests at z 5, well before the
        // flight ends.
        if (i < 5) goal->transform().setPosition(goal->transform().position() + Vec3{0, 0, 1});
        world.frame(0.1f);
        float z = tr().position().z;
        EXPECT_GE(z, lastZ);  // never jumps back
        EXPECT_LE(z, goal->transform().position().z + 1e-4f);
        lastZ = z;
    }
    EXPECT_FALSE(flight.isActive());
    EXPECT_EQ(completes, 1);
    EXPECT_NEAR(world.time().time, 1.0, 1e-4);
    expectNear(tr().position(), goal->transform().position());
}

TEST_F(TweenControl, ADestroyedTargetStopsSilently) {
    std::vector<std::string> calls;
    auto record = [&](const char* what) { return [&calls, what] { calls.push_back(what); }; };
    TweenRef t = tweenMove(tr(), {8, 0, 0}, 1.0f).onComplete(record("complete")).onKill(record("kill"));
    // The object moved is fine, the target goes.
    GameObject* holder = world.createObject("Holder");
    TweenRef u = tweenScale(tr(), 2.0f, 1.0f).setTarget(holder).onUpdate(record("update"));
    frames(1);
    // The first frame has already recorded an update, so the list is emptied to leave only what
    // happens after the objects are destroyed.
    calls.clear();
    world.destroy(obj);
    world.destroy(holder);
    frames(4);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(t.isActive());
    EXPECT_FALSE(u.isActive());
    EXPECT_EQ(tweens(world).activeCount(), 0);
}

// The tween has not been stepped when its object is marked for destruction. The next update must
// drop it without a single onUpdate call, even though the object still exists at that point.
TEST_F(TweenControl, DestroyedInTheSameFrameCountsAsGone) {
    int updates = 0;
    TweenRef t = tweenMove(tr(), {8, 0, 0}, 1.0f).onUpdate([&] { ++updates; });
    world.destroy(obj);  // goes at the end of the next frame; the tween must not touch it meanwhile
    frames(1);
    EXPECT_EQ(updates, 0);
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenControl, FadesAndPlainValues) {
    // Non-engine objects are followed through their life token.
    auto panel = std::make_unique<Panel>();
    TweenRef fade = tweenFade(*panel, 0.0f, 1.0f).setEase(Ease::Linear);
    frames(2);
    EXPECT_FLOAT_EQ(panel->alpha, 0.5f);
    EXPECT_TRUE(tweens(world).isTweening(panel.get()));
    // Deleting the panel leaves no world event to react to. The tween has to notice on its next
    // step that the target is gone and must not write to it.
    panel.reset();
    frames(1);
    EXPECT_FALSE(fade.isActive());

    auto* widget = obj->addComponent<FadingWidget>();
    tweenFade(*widget, 0.25f, 0.5f);
    EXPECT_TRUE(isTweening(*widget));
    Color c{1, 0, 0, 1};
    tweenValue(world, [&] { return c; }, [&](Color v) { c = v; }, Color{0, 0, 1, 0}, 1.0f).setEase(Ease::Linear);
    // The widget's half-second fade is finished after two frames, while the colour is halfway, so
    // its red, blue and alpha all read 0.5.
    frames(2);
    EXPECT_FLOAT_EQ(widget->alpha, 0.25f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST_F(TweenControl, RotationsTakeTheShortestWayOrTheWrittenAngles) {
    auto angleTo = [&](Vec3 euler) { return Quat::angle(tr().rotation(), Quat::euler(euler)); };
    // From 350 to 10 degrees the short way is 20 degrees forwards through 0, so a quarter of the
    // time gives 355. Interpolating the written numbers would turn back through 180 instead.
    tr().setEulerAngles({0, 350, 0});
    tweenRotate(tr(), {0, 10, 0}, 1.0f).setEase(Ease::Linear);
    frames(1);
    EXPECT_LT(angleTo({0, 355, 0}), 0.05f);
    frames(3);
    EXPECT_LT(angleTo({0, 10, 0}), 0.05f);

    // 720 is no turn at all the short way, two full turns written out.
    tr().setRotation(Quat::identity());
    tweenRotate(tr(), {0, 720, 0}, 1.0f).setEase(Ease::Linear);
    frames(2);
    EXPECT_LT(angleTo({0, 0, 0}), 0.05f);
    frames(2);
    tr().setRotation(Quat::identity());
    // Unwrapped covers the full 720 degrees: 180 after one frame, 360 after two, which looks like
    // 0, and 540 after three, which looks like 180 again.
    tweenRotateLocal(tr(), {0, 720, 0}, 1.0f, RotateMode::Unwrapped).setEase(Ease::Linear);
    frames(1);
    EXPECT_LT(angleTo({0, 180, 0}), 0.05f);
    frames(1);
    EXPECT_LT(angleTo({0, 0, 0}), 0.05f);
    frames(1);
    EXPECT_LT(angleTo({0, 180, 0}), 0.05f);
}

// The second tween is created during the update that finishes the first. It is not stepped in that
// same update, so x is still 4 after the first frame and 5, a quarter of the way to 8, after the
// second.
TEST_F(TweenControl, TweensMadeInCallbacksStartWithTheNextUpdate) {
    TweenRef second;
    tweenMove(tr(), {4, 0, 0}, 0.25f).onComplete([&] {
        second = tweenMove(tr(), {8, 0, 0}, 1.0f).setEase(Ease::Linear);
    });
    frames(1);
    EXPECT_EQ(x(), 4.0f);
    EXPECT_TRUE(second.isActive());
    frames(1);
    EXPECT_EQ(x(), 5.0f);
}

TEST_F(TweenControl, KillingAndCompletingFromCallbacksIsSafe) {
    GameObject* other = world.createObject("Other");
    int updates = 0, completes = 0, kills = 0;
    TweenRef self, later;
    // The first tween's only update kills both tweens. Its own position for that frame is already
    // applied, hence x 2, while the later one has not been stepped and stays at 0. The repeated
    // kill must not run onKill twice.
    self = tweenMove(tr(), {8, 0, 0}, 1.0f)
               .setEase(Ease::Linear)
               .onUpdate([&] {
                   ++updates;
                   later.kill();  // not yet stepped in this update
                   self.kill();
                   self.kill();
               })
               .onKill([&] { ++kills; });
    later = tweenMove(other->transform(), {8, 0, 0}, 1.0f);
    frames(3);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(x(), 2.0f);
    EXPECT_EQ(other->transform().position().x, 0.0f);

    TweenRef finishing;
    // Completing from inside its own onUpdate puts the value at the end at once, and the step
    // already under way must not complete it a second time.
    finishing = tweenMove(tr(), {0, 0, 0}, 1.0f).onUpdate([&] { finishing.complete(); }).onComplete([&] {
        ++completes;
    });
    frames(1);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(x(), 0.0f);
    EXPECT_FALSE(finishing.isActive());
}

TEST_F(TweenControl, CallbackExceptionsAreLoggedAndTheTweenGoesOn) {
    LogCapture log;
    // The callback throws on each update. The error goes to the log, and the tween still reaches 8
    // after its two frames.
    TweenRef t = tweenMove(tr(), {8, 0, 0}, 0.5f).onUpdate([] { throw std::runtime_error("bad update"); });
    frames(2);
    EXPECT_TRUE(log.contains("bad update", LogLevel::Error));
    EXPECT_EQ(x(), 8.0f);
    EXPECT_FALSE(t.isActive());
}

// The inner world and its tweens are destroyed at the end of the block while the handle lives on.
// Asking it for its state or killing it must not reach into the destroyed world.
TEST_F(TweenControl, HandlesOutliveTheirWorld) {
    TweenRef t;
    {
        World other;
        GameObject* o = other.createObject("O");
        t = tweenMove(o->transform(), {1, 0, 0}, 1.0f);
        other.frame(0.25f);
        EXPECT_TRUE(t.isActive());
    }
    EXPECT_FALSE(t.isActive());
    t.kill(true);
}

}  // namespace
