#pragma once
// A weak handle to a running tween, with chainable options:
//
//     tweenMove(item, slotPos, 0.4f).setEase(Ease::OutCubic).setDelay(0.2f).onComplete([&] { land(); });
//
// A handle reads as inactive once its tween finished, was killed or lost its target; every call on
// an inactive handle does nothing. Options are best set right after making the tween: the delay
// and the start value can't change once it has started, and a tween inside a sequence keeps the
// timing it had when it was added.
#include "platform/tween/ease.h"
#include "platform/tween/tween_target.h"
#include "platform/tween/tween_types.h"

namespace eng {

// Options that components often keep as data, set together with TweenRef::setOptions:
//     tweenMoveLocal(t, to, duration).setOptions({.ease = Ease::Linear, .loops = -1, .loopMode = mode});
struct TweenOptions {
    Easing ease;  // OutQuad
    float delay = 0;
    int loops = 1;
    LoopMode loopMode = LoopMode::Restart;
    bool unscaledTime = false;
    bool relative = false;
    bool speedBased = false;
};

class TweenRef {
public:
    TweenRef() = default;
    explicit TweenRef(TweenId id) : id_(id) {}

    // --- state
    // Not finished, not killed, and its target was alive at the last update.
    bool isActive() const;
    // Active and not paused (a tween waiting out its delay is playing). Inside a sequence: the
    // sequence's state.
    bool isPlaying() const;
    // Seconds played after the delay, over every loop.
    float elapsed() const;
    // Length of one loop (for a speed-based tween: 0 until it starts).
    float duration() const;
    int completedLoops() const;
    TweenTarget target() const;
    TweenId id() const { return id_; }
    explicit operator bool() const { return isActive(); }
    bool operator==(const TweenRef& other) const { return id_ == other.id_; }

    // --- control
    // Stops it; with `complete`, first jumps to the end with the end callbacks (an endless tween
    // ends with its current loop). onKill runs in either case.
    void kill(bool complete = false);
    void complete() { kill(true); }
    TweenRef& pause();
    TweenRef& play();

    // --- options
    // Every option of `options` at once, for a tween just made.
    TweenRef& setOptions(const TweenOptions& options);
    TweenRef& setEase(Easing ease);
    TweenRef& setDelay(float seconds);
    // count: number of plays, -1 endless. A yoyo of 2 goes there and back.
    TweenRef& setLoops(int count, LoopMode mode = LoopMode::Restart);
    // The end value is an offset from the start value.
    TweenRef& setRelative(bool on = true);
    // The duration given when the tween was made is a speed (units, or degrees, per second).
    TweenRef& setSpeedBased(bool on = true);
    // Runs on real time, unaffected by the time scale.
    TweenRef& setUnscaledTime(bool on = true);
    // What killAll / isTweening address it by. An object target also ends the tween (silently)
    // when the object is destroyed.
    TweenRef& setTarget(TweenTarget target);
    // An explicit start value instead of the value found at the start; with `applyNow` it is set at
    // once, so the object doesn't show its old value during a delay. For Vec3 tweens other than
    // rotations, a single number (here and in changeEndValue) means that number on every axis.
    TweenRef& from(float value, bool applyNow = true);
    TweenRef& from(Vec3 value, bool applyNow = true);
    TweenRef& from(Color value, bool applyNow = true);

    // --- callbacks (one of each; setting one again replaces it)
    TweenRef& onStart(TweenCallback fn);         // when it starts playing, after the delay
    TweenRef& onUpdate(TweenCallback fn);        // after every step that moved it
    TweenRef& onStepComplete(TweenCallback fn);  // at the end of each loop
    TweenRef& onComplete(TweenCallback fn);      // at the end of the last loop; not on kill
    TweenRef& onKill(TweenCallback fn);          // when it goes: finished or killed, not on target loss

    // --- while running
    // Plays on from the current value to a new (absolute) end over `newRemainingDuration`; without
    // a duration, over what was left of the current loop. Not for tweens inside a sequence.
    TweenRef& changeEndValue(float newEnd, float newRemainingDuration);
    TweenRef& changeEndValue(Vec3 newEnd, float newRemainingDuration);
    TweenRef& changeEndValue(Color newEnd, float newRemainingDuration);
    TweenRef& changeEndValue(float newEnd);
    TweenRef& changeEndValue(Vec3 newEnd);
    TweenRef& changeEndValue(Color newEnd);

protected:
    TweenId id_;

private:
    TweenRef& setFrom(const TweenValue& value, bool applyNow);
    TweenRef& changeEnd(const TweenValue& value, float newRemainingDuration, bool keepRemaining);
    TweenRef& setCallback(TweenCallback fn, int which);
};

}  // namespace eng
