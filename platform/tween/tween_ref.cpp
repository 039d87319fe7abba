/*
 * Looks up a stored id whenever a handle is used, so a handle whose tween is gone reads as idle
 * and changes nothing. Options write straight into the tween, behind guards for what is already
 * fixed: the timing once it sits in a sequence, the start value once it was captured. Killing,
 * changing the end and adding to a sequence are passed to the tween's system. The sequence calls
 * derive a start time from the end of the content or the last insert position.
 */
#include "platform/tween/tween_ref.h"

#include <cmath>

#include "platform/log/log.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_system.h"

namespace eng {

namespace {
// Options that shape a timeline are fixed once the tween is inside a sequence.
bool timingLocked(const Tween& t, const char* what) {
    if (!t.parent) return false;
    Log::warning(std::string("tween: ") + what + " of a tween inside a sequence can't change; set it before adding");
    return true;
}
}  // namespace

bool TweenRef::isActive() const { return TweenTable::get(id_) != nullptr; }

bool TweenRef::isPlaying() const {
    Tween* t = TweenTable::get(id_);
    // Read from the root because the system steps only tweens without a parent: a nested one moves
    // when its outermost sequence does.
    return t && !t->root().paused;
}

float TweenRef::elapsed() const {
    Tween* t = TweenTable::get(id_);
    // The tween's time includes the delay: with a delay of 0.2 and a time of 0.5 this gives 0.3,
    // and during the delay the clamp gives 0.
    return t ? static_cast<float>(std::max(t->time - t->delay, 0.0)) : 0.0f;
}

float TweenRef::duration() const {
    Tween* t = TweenTable::get(id_);
    // Until the start is captured, the duration field of a speed-based tween holds a speed, not
    // seconds.
    if (!t || (t->speedBased && !t->captured)) return 0.0f;
    return static_cast<float>(t->duration);
}

int TweenRef::completedLoops() const {
    Tween* t = TweenTable::get(id_);
    return t ? t->cyclesDone(t->time - t->delay) : 0;
}

TweenTarget TweenRef::target() const {
    Tween* t = TweenTable::get(id_);
    return t ? t->target : TweenTarget{};
}

void TweenRef::kill(bool complete) {
    // A completion asked from one of the tween's own callbacks is put off until the current step
    // is over, so the tween can still be active on return.
    if (Tween* t = TweenTable::get(id_)) t->system->kill(*t, complete);
}

TweenRef& TweenRef::pause() {
    if (Tween* t = TweenTable::get(id_)) t->paused = true;
    return *this;
}

TweenRef& TweenRef::play() {
    if (Tween* t = TweenTable::get(id_)) t->paused = false;
    return *this;
}

// Delay, loops, relative and speed basing left at their defaults keep what was set before, while
// the ease and the unscaled flag are overwritten in any case.
TweenRef& TweenRef::setOptions(const TweenOptions& o) {
    // Only what differs from a fresh tween, so that no "too late" warning comes from defaults.
    setEase(o.ease);
    if (o.delay > 0) setDelay(o.delay);
    if (o.loops != 1 || o.loopMode != LoopMode::Restart) setLoops(o.loops, o.loopMode);
    setUnscaledTime(o.unscaledTime);
    if (o.relative) setRelative();
    if (o.speedBased) setSpeedBased();
    return *this;
}

TweenRef& TweenRef::setEase(Easing ease) {
    if (Tween* t = TweenTable::get(id_)) t->ease = std::move(ease);
    return *this;
}

TweenRef& TweenRef::setDelay(float seconds) {
    Tween* t = TweenTable::get(id_);
    if (!t || timingLocked(*t, "the delay")) return *this;
    if (t->entered) {
        Log::warning("tween: the delay of a tween that has started can't change");
    } else {
        // A NaN or infinite delay would spread into every time computed from it, so it becomes 0,
        // as a negative one does.
        t->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    }
    return *this;
}

TweenRef& TweenRef::setLoops(int count, LoopMode mode) {
    Tween* t = TweenTable::get(id_);
    if (!t || timingLocked(*t, "the loops")) return *this;
    // Any negative count means endless and 0 is raised to one play: -5 gives -1, 0 gives 1, 3
    // stays 3.
    t->loops = count < 0 ? -1 : std::max(count, 1);
    t->loopMode = mode;
    if (t->kind == TweenKind::Sequence && mode == LoopMode::Incremental) t->loopMode = LoopMode::Restart;
    // A speed-based tween passes because its duration may still be a speed, and a sequence because
    // its length can still grow as children are added.
    if (t->endless() && t->duration <= 0 && !t->speedBased && t->kind == TweenKind::Value) {
        // Would loop forever within one step.
        Log::warning("tween: endless loops of a tween without duration play once");
        t->loops = 1;
    }
    return *this;
}

TweenRef& TweenRef::setRelative(bool on) {
    Tween* t = TweenTable::get(id_);
    if (!t) return *this;
    // The driver folds the offset into the end value at capture, so the flag means nothing
    // afterwards.
    if (t->captured) Log::warning("tween: setRelative after the start has no effect");
    else t->relative = on;
    return *this;
}

TweenRef& TweenRef::setSpeedBased(bool on) {
    Tween* t = TweenTable::get(id_);
    if (!t || timingLocked(*t, "speed basing")) return *this;
    if (t->kind != TweenKind::Value) Log::warning("tween: a sequence can't be speed-based");
    else if (t->captured) Log::warning("tween: setSpeedBased after the start has no effect");
    else t->speedBased = on;
    return *this;
}

TweenRef& TweenRef::setUnscaledTime(bool on) {
    if (Tween* t = TweenTable::get(id_)) t->unscaled = on;
    return *this;
}

TweenRef& TweenRef::setTarget(TweenTarget target) {
    // The driver still writes to the object it was made for, whatever target is set here.
    if (Tween* t = TweenTable::get(id_)) t->target = target;
    return *this;
}

TweenRef& TweenRef::setFrom(const TweenValue& value, bool applyNow) {
    Tween* t = TweenTable::get(id_);
    if (!t) return *this;
    if (t->kind != TweenKind::Value) Log::warning("tween: a sequence has no start value");
    else if (t->captured) Log::warning("tween: from() after the start has no effect");
    else if (!t->driver->setFrom(value, applyNow)) Log::warning("tween: from() with a value of the wrong type; ignored");
    return *this;
}

TweenRef& TweenRef::from(float value, bool applyNow) { return setFrom(value, applyNow); }
TweenRef& TweenRef::from(Vec3 value, bool applyNow) { return setFrom(value, applyNow); }
TweenRef& TweenRef::from(Color value, bool applyNow) { return setFrom(value, applyNow); }

TweenRef& TweenRef::setCallback(TweenCallback fn, int which) {
    Tween* t = TweenTable::get(id_);
    if (!t) return *this;
    // The order has to match the indices passed by the five functions below, from 0 for onStart to
    // 4 for onKill.
    TweenCallback* slots[] = {&t->onStart, &t->onUpdate, &t->onStepComplete, &t->onComplete, &t->onKill};
    *slots[which] = std::move(fn);
    ++t->callbackWrites;
    return *this;
}

TweenRef& TweenRef::onStart(TweenCallback fn) { return setCallback(std::move(fn), 0); }
TweenRef& TweenRef::onUpdate(TweenCallback fn) { return setCallback(std::move(fn), 1); }
TweenRef& TweenRef::onStepComplete(TweenCallback fn) { return setCallback(std::move(fn), 2); }
TweenRef& TweenRef::onComplete(TweenCallback fn) { return setCallback(std::move(fn), 3); }
TweenRef& TweenRef::onKill(TweenCallback fn) { return setCallback(std::move(fn), 4); }

TweenRef& TweenRef::changeEnd(const TweenValue& value, float newRemainingDuration, bool keepRemaining) {
    if (Tween* t = TweenTable::get(id_)) t->system->changeEnd(*t, value, newRemainingDuration, keepRemaining);
    return *this;
}

TweenRef& TweenRef::changeEndValue(float v, float d) { return changeEnd(v, d, false); }
TweenRef& TweenRef::changeEndValue(Vec3 v, float d) { return changeEnd(v, d, false); }
TweenRef& TweenRef::changeEndValue(Color v, float d) { return changeEnd(v, d, false); }
// The 0 is only a filler: with keepRemaining set, the system works out the time left itself.
TweenRef& TweenRef::changeEndValue(float v) { return changeEnd(v, 0, true); }
TweenRef& TweenRef::changeEndValue(Vec3 v) { return changeEnd(v, 0, true); }
TweenRef& TweenRef::changeEndValue(Color v) { return changeEnd(v, 0, true); }

// ---------------------------------------------------------------- sequences

SequenceRef& SequenceRef::add(double atTime, TweenRef tween) {
    Tween* seq = TweenTable::get(id_);
    Tween* child = TweenTable::get(tween.id());
    if (!seq) return *this;
    if (!child) {
        Log::warning("tween sequence: the tween to add is not active; not added");
        return *this;
    }
    // The id stays the same, so the caller's handle still addresses the tween after the sequence
    // has taken it over.
    seq->system->adopt(*seq, *child, atTime);
    return *this;
}

SequenceRef& SequenceRef::addCallback(double atTime, TweenCallback fn) {
    if (Tween* seq = TweenTable::get(id_)) seq->system->addCallback(*seq, atTime, std::move(fn));
    return *this;
}

SequenceRef& SequenceRef::append(TweenRef tween) {
    Tween* seq = TweenTable::get(id_);
    // The content ends where the latest child ends, not the last one added: with children at 0 to
    // 2 and 0.5 to 1, the next append starts at 2. For an inactive sequence add() returns early,
    // so the 0.0 goes unused.
    return add(seq ? seq->contentEnd : 0.0, tween);
}

SequenceRef& SequenceRef::join(TweenRef tween) {
    Tween* seq = TweenTable::get(id_);
    // Callbacks move the last insert position too: after a tween at 2 and a callback at 3, a
    // joined tween starts at 3.
    return add(seq ? seq->lastInsertAt : 0.0, tween);
}

SequenceRef& SequenceRef::insert(float atTime, TweenRef tween) { return add(atTime, tween); }

SequenceRef& SequenceRef::appendInterval(float seconds) {
    Tween* seq = TweenTable::get(id_);
    if (!seq || !std::isfinite(seconds) || seconds <= 0) return *this;
    if (seq->entered) {
        Log::warning("tween sequence: the sequence has already started; interval not added");
        return *this;
    }
    // No child stands for the interval; the end just moves, from 2 to 2.5 for half a second. The
    // last insert position stays, so join() still lines up with the last child.
    seq->contentEnd += seconds;
    seq->duration = seq->contentEnd;
    return *this;
}

SequenceRef& SequenceRef::prependInterval(float seconds) {
    Tween* seq = TweenTable::get(id_);
    if (!seq || !std::isfinite(seconds) || seconds <= 0) return *this;
    if (seq->entered) {
        Log::warning("tween sequence: the sequence has already started; interval not added");
        return *this;
    }
    // Shifting all children by the same amount keeps them sorted by start time, which the binary
    // search in insertChild relies on. The insert position and the end move along, so join() and
    // append() keep their place relative to the children.
    for (auto& c : seq->children) c->at += seconds;
    seq->lastInsertAt += seconds;
    seq->contentEnd += seconds;
    seq->duration = seq->contentEnd;
    return *this;
}

SequenceRef& SequenceRef::appendCallback(TweenCallback fn) {
    Tween* seq = TweenTable::get(id_);
    return addCallback(seq ? seq->contentEnd : 0.0, std::move(fn));
}

SequenceRef& SequenceRef::insertCallback(float atTime, TweenCallback fn) { return addCallback(atTime, std::move(fn)); }

}  // namespace eng
