#pragma once
// A handle to a sequence: tweens, intervals and callbacks laid out on one timeline that plays, loops
// and is killed as one tween.
//
//     tweenSequence(world)
//         .append(tweenScale(widget, 0.5f, 0.2f).from(Vec3::zero()))
//         .append(tweenScale(label, 2.0f, 0.2f))
//         .append(tweenScale(label, 1.0f, 0.2f))
//         .appendInterval(1.0f)
//         .appendCallback([&] { world.destroy(&gameObject()); })
//         .setTarget(this);
//
// Tweens are added before the sequence starts, and before they start themselves; once added they
// play only as part of it (their own pause and clock are not used; kill still works). A sequence's
// own ease is Linear unless set; Incremental loops play as Restart. Callbacks run when the playhead
// passes them going forwards.
#include "platform/tween/tween_ref.h"

namespace eng {

class SequenceRef : public TweenRef {
public:
    SequenceRef() = default;
    explicit SequenceRef(TweenId id) : TweenRef(id) {}

    // At the current end.
    SequenceRef& append(TweenRef tween);
    // At the start of the tween added last, so both play together.
    SequenceRef& join(TweenRef tween);
    // At a time from the sequence's start (its delay not counted).
    SequenceRef& insert(float atTime, TweenRef tween);
    SequenceRef& appendInterval(float seconds);
    // Moves everything added so far later by `seconds`.
    SequenceRef& prependInterval(float seconds);
    SequenceRef& appendCallback(TweenCallback fn);
    SequenceRef& insertCallback(float atTime, TweenCallback fn);

    // The tween options, returning the sequence for chaining.
    SequenceRef& setOptions(const TweenOptions& options) { TweenRef::setOptions(options); return *this; }
    SequenceRef& setEase(Easing ease) { TweenRef::setEase(std::move(ease)); return *this; }
    SequenceRef& setDelay(float seconds) { TweenRef::setDelay(seconds); return *this; }
    SequenceRef& setLoops(int count, LoopMode mode = LoopMode::Restart) { TweenRef::setLoops(count, mode); return *this; }
    SequenceRef& setUnscaledTime(bool on = true) { TweenRef::setUnscaledTime(on); return *this; }
    SequenceRef& setTarget(TweenTarget target) { TweenRef::setTarget(target); return *this; }
    SequenceRef& pause() { TweenRef::pause(); return *this; }
    SequenceRef& play() { TweenRef::play(); return *this; }
    SequenceRef& onStart(TweenCallback fn) { TweenRef::onStart(std::move(fn)); return *this; }
    SequenceRef& onUpdate(TweenCallback fn) { TweenRef::onUpdate(std::move(fn)); return *this; }
    SequenceRef& onStepComplete(TweenCallback fn) { TweenRef::onStepComplete(std::move(fn)); return *this; }
    SequenceRef& onComplete(TweenCallback fn) { TweenRef::onComplete(std::move(fn)); return *this; }
    SequenceRef& onKill(TweenCallback fn) { TweenRef::onKill(std::move(fn)); return *this; }

private:
    SequenceRef& add(double atTime, TweenRef tween);
    SequenceRef& addCallback(double atTime, TweenCallback fn);
};

}  // namespace eng
