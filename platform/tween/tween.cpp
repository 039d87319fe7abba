/*
 * Plays tweens and sequences by moving a timeline to a position. render finds the loop and eased
 * progress there, then either applies a value through the driver or passes the position down
 * through renderContent, renderChildren and renderChild, which calls render on nested tweens. User
 * callbacks go through fire; a false result means the root died, and callers must unwind at once.
 * entered, completed, seqCycle and seqPos remember what the last render reached, so that callbacks
 * run once per pass.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/slot_table.h"
#include "platform/log/log.h"
#include "platform/tween/tween_system.h"

namespace eng {

// ---------------------------------------------------------------- slot table

namespace {
// Tweens are named in their own table, like engine objects, so a kept TweenRef reads as inactive
// once its tween is gone.
SlotTable<Tween>& table() {
    static SlotTable<Tween> t;
    return t;
}
}  // namespace

TweenId TweenTable::add(Tween* tween) {
    SlotId id = table().add(tween);
    return {id.index, id.generation};
}

void TweenTable::remove(TweenId id) { table().remove({id.slot, id.generation}); }

Tween* TweenTable::get(TweenId id) { return table().get({id.slot, id.generation}); }

// ---------------------------------------------------------------- tween

Tween::Tween(TweenSystem& sys, TweenKind k) : id(TweenTable::add(this)), system(&sys), kind(k) {
    // A sequence's own timeline runs straight unless asked otherwise.
    if (kind != TweenKind::Value) ease = Easing(Ease::Linear);
}

Tween::~Tween() { TweenTable::remove(id); }

double Tween::playSpan() const {
    if (kind == TweenKind::Callback) return 0;
    // Until capture, the duration of a speed-based tween holds a speed, so no length can be worked
    // out from it.
    if (endless() || (speedBased && !captured)) return std::numeric_limits<double>::infinity();
    return duration * loops;
}

double Tween::span() const { return delay + playSpan(); }

// With duration 0.5 and 3 loops, p = 1.2 gives 2 and p = 1.5 gives 3. The end test comes first so
// that a finite tween of zero duration counts all its loops and never divides by zero.
int Tween::cyclesDone(double p) const {
    if (p < 0) return 0;
    if (!endless() && p >= playSpan()) return loops;
    if (duration <= 0) return 0;
    return static_cast<int>(std::floor(p / duration));
}

float Tween::cycleProgress(double p, int& cycle) const {
    double t;
    // The end belongs to the last loop at progress 1; the division would start a new loop at 0.
    // With duration 0.5 and 3 loops, p = 0.5 is loop 1 at 0, but p = 1.5 is loop 2 at 1.
    if ((!endless() && p >= playSpan()) || duration <= 0) {
        cycle = std::max(loops - 1, 0);
        t = 1;
    } else {
        double c = std::floor(p / duration);
        cycle = static_cast<int>(c);
        t = std::clamp(p / duration - c, 0.0, 1.0);
    }
    if (loopMode == LoopMode::Yoyo && (cycle & 1)) t = 1 - t;
    return static_cast<float>(t);
}

Tween& Tween::root() {
    Tween* t = this;
    while (t->parent) t = t->parent;
    return *t;
}

bool Tween::linksAlive() const {
    if (!target.alive()) return false;
    return !driver || driver->alive();
}

// The tween's fields are read after the callback returns, so a kill from inside it must mark the
// tween dead and leave its memory in place until rendering unwinds.
bool Tween::fire(TweenCallback& callback, const char* name) {
    if (callback) {
        // Run a moved-out copy: the callback may replace itself (or the tween's other callbacks).
        std::uint32_t writes = callbackWrites;
        TweenCallback fn = std::move(callback);
        try {
            fn();
        } catch (const std::exception& e) {
            Log::error(std::string("tween ") + name + " callback threw: " + e.what());
        } catch (...) {
            Log::error(std::string("tween ") + name + " callback threw an unknown exception");
        }
        if (writes == callbackWrites && !dead) callback = std::move(fn);
    }
    return !rootDead();
}

bool Tween::render(double t, bool live) {
    if (dead) return !rootDead();
    t = std::clamp(t, 0.0, span());
    const double prev = time;
    const bool forward = t >= prev;
    time = t;

    if (t < delay) {
        // Before the start: only reached when a sequence plays backwards over this tween.
        if (captured) {
            if (kind == TweenKind::Value) driver->apply(ease.evaluate(0.0f));
            else if (kind == TweenKind::Sequence && !renderContent(0, live)) return false;
        }
        // Cleared so that playing forwards into the tween again fires onStart again; the captured
        // start value stays.
        entered = false;
        completed = false;
        return true;
    }

    bool justEntered = false;
    if (!entered) {
        entered = justEntered = true;
        if (live && !fire(onStart, "onStart")) return false;
        if (dead) return true;
        // Capture follows onStart, so a value the callback sets becomes the start value.
        if (!captured) {
            captured = true;
            if (driver) driver->capture(relative);
            if (speedBased) {
                float speed = static_cast<float>(duration);
                // The speed becomes a duration here: distance 10 at speed 4 gives 2.5 seconds. A
                // speed of zero gives duration 0, which ends at once.
                duration = speed > 0 && driver ? driver->distance() / speed : 0.0;
            }
            // The span was infinite when t was first clamped; it may now be shorter than t.
            t = std::min(t, span());
            time = t;
        }
    }

    const double p = t - delay;
    // On entry the count starts at 0, because a zero-length tween without delay already counts as
    // finished at its start and would otherwise report no steps.
    const int before = justEntered ? 0 : cyclesDone(prev - delay);
    const std::uint32_t rebases = rebaseCount;
    if (kind == TweenKind::Value) {
        int cycle = 0;
        float k = ease.evaluate(cycleProgress(p, cycle));
        // Whole loops add up: halfway through the third loop, a linear ease applies 2.5.
        driver->apply(loopMode == LoopMode::Incremental ? static_cast<float>(cycle) + k : k);
    } else if (!renderContent(p, live)) {
        return false;
    }
    if (dead) return true;
    if (live && !fire(onUpdate, "onUpdate")) return false;
    if (dead || rebaseCount != rebases) return true;  // killed, or changeEndValue restarted the timeline

    const bool atEnd = !endless() && p >= playSpan();
    // One long frame can cross several loops: with duration 0.5, going from p = 0.3 to 1.2 fires
    // onStepComplete twice.
    if (live && forward) {
        // Sequences report the loops they leave while rendering their content; the last one is here.
        int steps = kind == TweenKind::Value ? cyclesDone(p) - before : (atEnd && !completed ? 1 : 0);
        for (int i = 0; i < steps; ++i) {
            if (!fire(onStepComplete, "onStepComplete")) return false;
            if (dead) return true;
        }
    }
    if (atEnd && !completed) {
        completed = true;
        if (live && forward && !fire(onComplete, "onComplete")) return false;
    } else if (!atEnd) {
        completed = false;
    }
    return true;
}

bool Tween::renderContent(double p, bool live) {
    const double d = duration;
    int cycle = 0;
    float lt = cycleProgress(p, cycle);
    // The ease bends the playhead of the whole loop: OutQuad halfway through a 2 second loop puts
    // it at 1.5. The clamp keeps overshooting eases inside the content.
    const double pos = d > 0 ? std::clamp(static_cast<double>(ease.evaluate(lt)), 0.0, 1.0) * d : 0.0;
    const bool yoyo = loopMode == LoopMode::Yoyo;
    auto reversed = [&](int c) { return yoyo && (c & 1); };

    // Each loop left behind is played to its end first, so a long frame skips no child or
    // callback. Odd yoyo loops end at 0.
    while (seqCycle < cycle) {
        if (!renderChildren(reversed(seqCycle) ? 0.0 : d, live)) return false;
        if (live && !fire(onStepComplete, "onStepComplete")) return false;
        if (dead) return true;
        ++seqCycle;
        if (!yoyo) {
            // Last to first, so when two children drive the same value, the earlier one's start
            // value is written last and stands.
            for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->rewind();
            seqPos = 0;
        }
    }
    while (seqCycle > cycle) {
        // Played backwards by a yoyo parent: undo loops the same way they were done.
        if (!renderChildren(reversed(seqCycle) ? d : 0.0, live)) return false;
        --seqCycle;
        // Puts the content silently at the end of the previous loop, ready to be played backwards
        // from there.
        if (!yoyo && !renderChildren(d, false)) return false;
    }
    return renderChildren(pos, live);
}

bool Tween::renderChildren(double pos, bool live) {
    // An unchanged position counts as forward, so children and callbacks at time 0 start on the
    // first render.
    const bool forward = pos >= seqPos;
    seqPos = pos;
    if (forward) {
        for (auto& c : children)
            if (!renderChild(*c, pos, true, live)) return false;
    } else {
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (!renderChild(**it, pos, false, live)) return false;
    }
    return !rootDead();
}

bool Tween::renderChild(Tween& c, double pos, bool forward, bool live) {
    if (c.dead) return true;
    if (c.kind == TweenKind::Callback) {
        if (forward) {
            // For a callback, entered means already passed: with at = 1, moving from 0.8 to 1.2
            // runs it once, and going back below 1 arms it again. A silent pass marks it without
            // running it.
            if (!c.entered && pos >= c.at) {
                c.entered = true;
                if (live && !c.fire(c.action, "sequence")) return false;
            }
        } else if (pos < c.at) {
            c.entered = false;
        }
        return true;
    }
    if (!c.linksAlive()) {
        // Only this child is dropped; returning true lets the rest of the sequence play on.
        system->dropSilently(c);
        return true;
    }
    // With at = 1 and a span of 0.5, pos 1.2 gives 0.2 and pos 3 gives 0.5, so a child jumped over
    // still lands on its end.
    const double local = std::clamp(pos - c.at, 0.0, c.span());
    // Untouched: no change, or not reached yet (a child starts once the playhead is at its start).
    if (local == c.time && (c.entered || pos < c.at + c.delay)) return true;
    return c.render(local, live);
}

void Tween::rewind() {
    if (dead) return;
    if (kind == TweenKind::Sequence) {
        for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->rewind();
        seqPos = 0;
        seqCycle = 0;
    } else if (kind == TweenKind::Value && captured && linksAlive()) {
        driver->apply(ease.evaluate(0.0f));
    }
    time = 0;
    entered = false;
    completed = false;
}

}  // namespace eng
