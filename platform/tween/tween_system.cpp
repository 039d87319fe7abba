/*
 * Owns the tweens of a world and steps them with the scaled or unscaled frame time. New tweens
 * wait in a pending list and join the roots at the next update, so callbacks can make tweens
 * without disturbing the running loop. A step advances the time, renders the tween and then
 * finishes it if it reached its end. Ending first marks a tween dead and frees its handle, while
 * the object itself is erased later by an update. A sequence takes its children out of these lists
 * and owns them from then on.
 */
#include "platform/tween/tween_system.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/tween/tween.h"

namespace eng {

namespace {
// Frame steps are floats summed in doubles; a tween this close to its end is at its end, so that
// e.g. 60 steps of 1/60 s finish a 1 s tween on the 60th frame.
constexpr double kEndSlack = 1e-6;

float checkedDuration(float d, const char* what) {
    // NaN compares false with everything, so d < 0 alone would let it through.
    if (!std::isfinite(d) || d < 0) {
        Log::warning(std::string("tween: ") + what + " with a bad duration (" + std::to_string(d) +
                     "); it plays in no time");
        return 0;
    }
    return d;
}

// Marks a tween and everything inside it dead and frees their handles; collects the ones that
// were alive, parents last.
void release(Tween& t, std::vector<Tween*>* released) {
    // Also keeps a child that ended earlier out of the list, so its onKill can't be fired again
    // from here.
    if (t.dead) return;
    t.dead = true;
    TweenTable::remove(t.id);
    for (auto& c : t.children) release(*c, released);
    if (released) released->push_back(&t);
}

void clearCallbacks(Tween& t) {
    t.onStart = t.onUpdate = t.onStepComplete = t.onComplete = t.onKill = t.action = nullptr;
    ++t.callbackWrites;
}
}  // namespace

TweenSystem::TweenSystem(World& world) : System(world) {}

// Tweens go without callbacks; their destructors free their handles.
TweenSystem::~TweenSystem() = default;

void TweenSystem::onAfterRoutines() {
    update(world_.time().deltaTime, world_.time().unscaledDeltaTime);
}

void TweenSystem::update(float deltaTime, float unscaledDeltaTime) {
    // A nested call would add to the roots and erase from them while the outer loop is still
    // indexing into them.
    if (updating_) {
        Log::warning("tween: update called from inside a tween update; ignored");
        return;
    }
    // An empty entry was moved into a sequence, and a dead one ended before its first update; the
    // clear below destroys the latter.
    for (auto& p : pending_)
        if (p && !p->dead && !p->parent) roots_.push_back(std::move(p));
    pending_.clear();

    updating_ = true;
    const std::size_t count = roots_.size();  // tweens made from here on wait in pending_
    for (std::size_t i = 0; i < count; ++i) {
        // Can be empty when a callback earlier in this loop put a waiting tween into a sequence.
        // The slot stays until the erase after the loop, so the indices hold.
        Tween* t = roots_[i].get();
        if (!t || t->dead || t->paused || t->parent) continue;
        step(*t, t->unscaled ? unscaledDeltaTime : deltaTime);
    }
    updating_ = false;
    std::erase_if(roots_, [](const std::unique_ptr<Tween>& t) { return !t || t->dead; });
}

void TweenSystem::step(Tween& t, double dt) {
    // Checked before rendering, because rendering writes through the driver to the object.
    if (!t.linksAlive()) return dropSilently(t);
    double next = t.time + dt;
    const double span = t.span();
    // Snaps a near miss to the exact end and cuts off any excess: with a span of 1, both 0.9999995
    // and 1.3 become 1.
    if (next >= span - kEndSlack) next = span;
    // Callbacks run while this is set; completeNow() sees it and waits instead of rendering again
    // from inside a render.
    t.rendering = true;
    const bool alive = t.render(next, true);
    t.rendering = false;
    if (!alive || t.dead) return;
    // A callback asked for completion during the step. This goes before the test for a normal end
    // because completeNow() finishes the tween as well.
    if (t.completePending) {
        t.completePending = false;
        completeNow(t);
    } else if (t.completed) {
        finish(t);
    }
}

// ---------------------------------------------------------------- making

Tween& TweenSystem::create(TweenKind kind) {
    // The list holds pointers, so the reference stays good when the list grows or the tween moves
    // to the roots or into a sequence.
    pending_.push_back(std::make_unique<Tween>(*this, kind));
    return *pending_.back();
}

// Nothing is read from the driven object here, so options chained onto the returned handle can
// still set the start value or make the end relative.
TweenRef TweenSystem::make(std::unique_ptr<TweenDriver> driver, TweenTarget target, float duration) {
    Tween& t = create(TweenKind::Value);
    t.driver = std::move(driver);
    t.target = target;
    t.duration = duration;
    return TweenRef(t.id);
}

TweenRef TweenSystem::move(Transform& t, Vec3 to, float duration) {
    using namespace tween_detail;
    return make(std::make_unique<BlendDriver<Vec3, TransformVecAccess>>(
                    TransformVecAccess{TransformLink(t), TransformVec::Position}, to),
                TweenTarget(&t), checkedDuration(duration, "move"));
}

TweenRef TweenSystem::moveLocal(Transform& t, Vec3 to, float duration) {
    using namespace tween_detail;
    return make(std::make_unique<BlendDriver<Vec3, TransformVecAccess>>(
                    TransformVecAccess{TransformLink(t), TransformVec::LocalPosition}, to),
                TweenTarget(&t), checkedDuration(duration, "local move"));
}

TweenRef TweenSystem::scale(Transform& t, Vec3 to, float duration) {
    using namespace tween_detail;
    return make(std::make_unique<BlendDriver<Vec3, TransformVecAccess>>(
                    TransformVecAccess{TransformLink(t), TransformVec::LocalScale}, to),
                TweenTarget(&t), checkedDuration(duration, "scale"));
}

namespace {
std::unique_ptr<TweenDriver> rotationDriver(Transform& t, bool local, Vec3 to, RotateMode mode) {
    using namespace tween_detail;
    // Blending the angles as written keeps whole turns: from 0 to 720 on one axis spins twice,
    // while the shortest turn between the two is none at all.
    if (mode == RotateMode::Unwrapped)
        return std::make_unique<BlendDriver<Vec3, EulerAccess>>(EulerAccess{TransformLink(t), local}, to);
    return std::make_unique<ShortestRotationDriver>(t, local, to);
}
}  // namespace

TweenRef TweenSystem::rotate(Transform& t, Vec3 eulerTo, float duration, RotateMode mode) {
    return make(rotationDriver(t, false, eulerTo, mode), TweenTarget(&t), checkedDuration(duration, "rotation"));
}

TweenRef TweenSystem::rotateLocal(Transform& t, Vec3 eulerTo, float duration, RotateMode mode) {
    return make(rotationDriver(t, true, eulerTo, mode), TweenTarget(&t),
                checkedDuration(duration, "local rotation"));
}

TweenRef TweenSystem::fade(Fadeable& target, float to, float duration) {
    using namespace tween_detail;
    // An engine object is addressed as such; anything else by its own address.
    TweenTarget key;
    // The cast to const void* yields the start of the whole object, so the key is the same
    // whichever base the reference came through.
    if (auto* obj = dynamic_cast<const EngineObject*>(&target)) key = TweenTarget(obj);
    else key = TweenTarget(dynamic_cast<const void*>(&target));
    // The driver holds the life token weakly: it notices that the target is gone without keeping
    // it alive.
    return make(std::make_unique<BlendDriver<float, FadeAccess>>(FadeAccess{&target, target.lifeToken()}, to), key,
                checkedDuration(duration, "fade"));
}

TweenRef TweenSystem::value(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    using namespace tween_detail;
    // Without a target, killAll can't find this tween until setTarget() gives it one. The function
    // access reports itself alive in any case, so the caller has to end the tween before anything
    // the two functions use goes away.
    return make(std::make_unique<BlendDriver<float, FunctionAccess<float>>>(
                    FunctionAccess<float>{std::move(get), std::move(set)}, to),
                {}, checkedDuration(duration, "value"));
}

TweenRef TweenSystem::value(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float duration) {
    using namespace tween_detail;
    return make(std::make_unique<BlendDriver<Vec3, FunctionAccess<Vec3>>>(
                    FunctionAccess<Vec3>{std::move(get), std::move(set)}, to),
                {}, checkedDuration(duration, "value"));
}

TweenRef TweenSystem::value(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration) {
    using namespace tween_detail;
    return make(std::make_unique<BlendDriver<Color, FunctionAccess<Color>>>(
                    FunctionAccess<Color>{std::move(get), std::move(set)}, to),
                {}, checkedDuration(duration, "value"));
}

SequenceRef TweenSystem::sequence() { return SequenceRef(create(TweenKind::Sequence).id); }

// ---------------------------------------------------------------- by target

template <class F>
void TweenSystem::forEachRoot(F&& fn) const {
    // Pending tweens are included, so one made earlier in the same frame is already found. `fn`
    // must not make tweens, since that could grow the pending list during the walk.
    for (auto* list : {&roots_, &pending_})
        for (auto& t : *list)
            if (t && !t->dead && !t->parent) fn(*t);
}

int TweenSystem::killAll(TweenTarget target, bool complete) {
    // Tweens made without a target share the empty one, so matching it would end unrelated tweens.
    if (target.empty()) return 0;
    // Completing runs callbacks, which may make or kill tweens: collect first, then act.
    std::vector<TweenId> ids;
    // Only roots are compared: a tween inside a sequence ends with the sequence, whatever its own
    // target is.
    forEachRoot([&](Tween& t) {
        if (t.target == target) ids.push_back(t.id);
    });
    int n = 0;
    // Looked up again by id because completing an earlier one may have ended this one too; such a
    // tween isn't counted.
    for (TweenId id : ids)
        if (Tween* t = TweenTable::get(id)) {
            kill(*t, complete);
            ++n;
        }
    return n;
}

// Tweens that callbacks make along the way are not among the collected ids and live on.
int TweenSystem::killEveryTween(bool complete) {
    std::vector<TweenId> ids;
    forEachRoot([&](Tween& t) { ids.push_back(t.id); });
    int n = 0;
    for (TweenId id : ids)
        if (Tween* t = TweenTable::get(id)) {
            kill(*t, complete);
            ++n;
        }
    return n;
}

bool TweenSystem::isTweening(TweenTarget target, bool includePaused) const {
    if (target.empty()) return false;
    bool found = false;
    forEachRoot([&](Tween& t) {
        if (t.target == target && (includePaused || !t.paused)) found = true;
    });
    return found;
}

std::vector<TweenRef> TweenSystem::playingTweens(TweenTarget target) const {
    std::vector<TweenRef> out;
    if (target.empty()) return out;
    forEachRoot([&](Tween& t) {
        if (t.target == target && !t.paused) out.emplace_back(t.id);
    });
    return out;
}

// A sequence counts as one, however many tweens it holds.
int TweenSystem::activeCount() const {
    int n = 0;
    forEachRoot([&](Tween&) { ++n; });
    return n;
}

// ---------------------------------------------------------------- ending

void TweenSystem::kill(Tween& t, bool complete) {
    if (t.dead) return;
    if (complete) {
        if (t.parent) {
            Log::warning("tween: a tween inside a sequence is completed with its sequence; killed instead");
        } else {
            completeNow(t);
            return;
        }
    }
    finish(t);
}

void TweenSystem::completeNow(Tween& t) {
    if (t.dead) return;
    if (t.rendering) {
        // Asked from one of its own callbacks: done once the current step is over.
        t.completePending = true;
        return;
    }
    if (!t.linksAlive()) return dropSilently(t);
    // An endless tween gets a last loop, the current one: with two loops done, the count becomes
    // 3.
    if (t.endless()) t.loops = std::max(t.cyclesDone(t.time - t.delay) + 1, 1);
    t.rendering = true;
    // Infinity lies past any finite span, so the delay and the loops still to play needn't be
    // added up here.
    const bool alive = t.render(std::numeric_limits<double>::infinity(), true);
    t.rendering = false;
    if (alive && !t.dead) finish(t);
}

void TweenSystem::finish(Tween& t) {
    std::vector<Tween*> released;
    // The whole tree is dead before the first onKill runs, so a callback that kills one of these
    // tweens again finds nothing to do.
    release(t, &released);
    // Children come before their sequence: with two children, the earlier one reports first, then
    // the later one, then the sequence.
    for (Tween* r : released) {
        r->fire(r->onKill, "onKill");
        // Frees what the callbacks captured now rather than when the tween is erased.
        clearCallbacks(*r);
    }
}

void TweenSystem::dropSilently(Tween& t) {
    std::vector<Tween*> released;
    release(t, &released);
    for (Tween* r : released) clearCallbacks(*r);
}

// ---------------------------------------------------------------- changing

void TweenSystem::changeEnd(Tween& t, const TweenValue& value, float newRemainingDuration, bool keepRemaining) {
    if (t.dead) return;
    if (t.kind != TweenKind::Value || t.parent) {
        Log::warning("tween: changeEndValue works on single tweens that are not inside a sequence");
        return;
    }
    if (!keepRemaining) newRemainingDuration = checkedDuration(newRemainingDuration, "changeEndValue");
    if (!t.captured) {
        // Not started: it will start from wherever the value is then.
        if (!t.driver->setEnd(value)) {
            Log::warning("tween: changeEndValue with a value of the wrong type; ignored");
            return;
        }
        // The new end is absolute. Left on, the flag would make capture add the start to it: a
        // start of 5 and an end of 8 would lead to 13.
        t.relative = false;
        if (!keepRemaining) {
            // A given duration is in seconds, so it replaces a speed. Without one, the speed or
            // duration set before stays in force.
            t.speedBased = false;
            t.duration = newRemainingDuration;
        }
        return;
    }
    const double p = std::max(t.time - t.delay, 0.0);
    const int done = t.cyclesDone(p);
    double remaining = newRemainingDuration;
    // Time left in the current loop: with a duration of 2, 5 seconds played and 2 loops done, 2 *
    // 3 - 5 leaves 1.
    if (keepRemaining) remaining = t.completed ? 0.0 : std::max(t.duration * (done + 1) - p, 0.0);
    // Comes before the timing fields are touched, so a value of the wrong type leaves the tween
    // playing as it was.
    if (!t.driver->rebase(value)) {
        Log::warning("tween: changeEndValue with a value of the wrong type; ignored");
        return;
    }
    t.relative = false;
    t.speedBased = false;
    // Loops already played are taken off, and the current one becomes the first of the rest: 5
    // loops with 2 done leave 3.
    if (!t.endless()) t.loops = std::max(t.loops - done, 1);
    t.duration = remaining;
    // The clock restarts at the new start value; with the delay kept, the tween would wait it out
    // once more.
    t.delay = 0;
    t.time = 0;
    // Keeps step() from finishing a tween that was given a new end by a callback during its last
    // step.
    t.completed = false;
    ++t.rebaseCount;
}

// ---------------------------------------------------------------- sequences

bool TweenSystem::adopt(Tween& seq, Tween& child, double at) {
    auto refuse = [](const char* why) {
        Log::warning(std::string("tween sequence: ") + why + "; not added");
        return false;
    };
    if (seq.dead || seq.kind != TweenKind::Sequence) return false;
    if (child.dead) return refuse("the tween is no longer active");
    if (seq.entered) return refuse("the sequence has already started");
    if (child.parent) return refuse("the tween is already in a sequence");
    if (child.entered || child.time > 0) return refuse("the tween has already started");
    if (child.system != this) return refuse("the tween belongs to another world");
    // Walks up through the parents, so an outer sequence can't be put into one it already holds,
    // which would make the ownership circular.
    for (Tween* s = &seq; s; s = s->parent)
        if (s == &child) return refuse("a sequence can't hold itself");
    // Later content is placed after the end of earlier content, and an endless child has no end.
    if (child.endless()) {
        Log::warning("tween sequence: an endless tween inside a sequence plays once");
        child.loops = 1;
    }
    // The length is needed now, but a speed turns into a duration only once the start value is
    // known. A speed of 5 thus becomes 5 seconds.
    if (child.speedBased) {
        Log::warning("tween sequence: a speed-based tween inside a sequence takes its speed as a duration");
        child.speedBased = false;
    }
    std::unique_ptr<Tween> owned;
    // Searched from the back of the pending list first, since a tween is mostly added right after
    // it was made. Moving it out leaves an empty slot, so neither list shifts under a running
    // loop.
    for (auto* list : {&pending_, &roots_}) {
        for (auto it = list->rbegin(); it != list->rend() && !owned; ++it)
            if (it->get() == &child) owned = std::move(*it);
        if (owned) break;
    }
    if (!owned) return refuse("the tween was not found");
    insertChild(seq, std::move(owned), at);
    return true;
}

void TweenSystem::addCallback(Tween& seq, double at, TweenCallback fn) {
    if (seq.dead || seq.kind != TweenKind::Sequence) return;
    if (seq.entered) {
        Log::warning("tween sequence: the sequence has already started; callback not added");
        return;
    }
    // Made directly rather than through create(), so a callback is never in the lists of roots and
    // plays only as part of its sequence.
    auto cb = std::make_unique<Tween>(*this, TweenKind::Callback);
    cb->action = std::move(fn);
    insertChild(seq, std::move(cb), at);
}

void TweenSystem::insertChild(Tween& seq, std::unique_ptr<Tween> child, double at) {
    if (!std::isfinite(at) || at < 0) at = 0;
    child->parent = &seq;
    child->at = at;
    seq.lastInsertAt = at;
    // A child that ends earlier doesn't shorten the sequence: 0.5 s inserted at 1 into 3 s of
    // content leaves 3. The span is read only here, so the child's delay and loops must be set
    // before it is added.
    seq.contentEnd = std::max(seq.contentEnd, at + child->span());
    seq.duration = seq.contentEnd;
    // Lands behind children with the same start, so equal times keep the order of adding: with
    // starts 0, 1 and 2, another 1 goes just before the 2.
    auto pos = std::upper_bound(seq.children.begin(), seq.children.end(), at,
                                [](double a, const std::unique_ptr<Tween>& c) { return a < c->at; });
    seq.children.insert(pos, std::move(child));
}

}  // namespace eng
