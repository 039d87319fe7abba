/*
 * Runs a clip state machine: parameter setters write into one float array, each update takes at
 * most one transition and then advances the clip, and the events passed on the way go to receiver
 * components. Calls that need the controller go through ensureReady, which rebuilds the runtime
 * state when the controller pointer has changed. States are entered through enter, whose
 * generation counter lets a running advance notice that a handler has moved the state machine.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_event_receiver.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace eng {

namespace {
// A looping clip far shorter than a frame fires at most this many loops' events per update.
constexpr int kMaxLoopsPerUpdate = 16;

const char* paramTypeName(AnimParamType t) {
    switch (t) {
        case AnimParamType::Int: return "int";
        case AnimParamType::Float: return "float";
        case AnimParamType::Bool: return "bool";
        case AnimParamType::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

void FieldCodec<AnimControllerRef>::read(const Json& j, AnimControllerRef& out, LoadContext& ctx) {
    out = {};
    // Null is accepted and leaves the reference empty, so an animator can exist without a
    // controller.
    if (j.is_null()) return;
    std::string error;
    if (j.is_string()) {
        out.path = j.get<std::string>();
        out.controller = AnimController::load(out.path, &error);
    } else if (j.is_object()) {
        out.controller = AnimController::parse(j, "inline controller", &error);
    } else {
        ctx.fail("Animator.controller: expected an assets path or controller data");
    }
    if (!out.controller) ctx.fail("Animator.controller: " + error);
}

// ---------------------------------------------------------------- set-up

bool Animator::setController(const std::string& path) {
    std::string error;
    auto c = AnimController::load(path, &error);
    // controller_ is assigned only after this check, so a failed load leaves the old controller
    // playing.
    if (!c) {
        Log::error("Animator on \"" + gameObject().name() + "\": " + error);
        return false;
    }
    controller_ = {std::move(c), path};
    ensureReady();
    return true;
}

void Animator::setController(std::shared_ptr<const AnimController> controller) {
    controller_ = {std::move(controller), {}};
    // Enters the default state now rather than at the next update. Passing the controller already
    // in use keeps the state and parameter values, since ensureReady compares addresses.
    ensureReady();
}

// Compares the controller's address with the one the runtime state was built for. On a difference
// it resets the parameters to their defaults, forgets past warnings and enters the default state.
// It is const so that getters can trigger the rebuild, which is why the runtime fields are
// mutable. After it returns true, values_ has one entry per parameter in the controller's order.
bool Animator::ensureReady() const {
    const AnimController* c = controller_.controller.get();
    if (!c) {
        readyFor_ = nullptr;
        state_ = -1;
        return false;
    }
    if (readyFor_ == c) return true;
    // Must be set before enter, which reads the states through readyFor_.
    readyFor_ = c;
    values_.clear();
    for (const AnimParameter& p : c->parameters()) values_.push_back(p.defaultValue);
    warned_.clear();
    const_cast<Animator*>(this)->enter(c->defaultState(), 0);
    return true;
}

void Animator::onCreate() { ensureReady(); }

void Animator::onUpdate() {
    const Time& t = world().time();
    update(unscaledTime_ ? t.unscaledDeltaTime : t.deltaTime);
}

// ---------------------------------------------------------------- parameters

void Animator::warnOnce(const std::string& key, const std::string& text) const {
    // insert reports whether the key is new, so a mistake repeated every frame logs one line until
    // a controller change clears the set.
    if (warned_.insert(key).second) Log::warning(text);
}

// Turns a hash into an index for values_, or -1 when the parameter is unknown or of another type;
// an int is not accepted as a float. The name is used only for the message and is empty for calls
// made by hash.
int Animator::param(int hash, std::string_view name, AnimParamType type, const char* op) const {
    if (!ensureReady()) return -1;
    int i = readyFor_->parameterIndex(hash);
    if (i >= 0 && readyFor_->parameters()[i].type == type) return i;
    // Only the failure path builds text: parameters are set every frame.
    std::string label = name.empty() ? "hash " + std::to_string(hash) : "\"" + std::string(name) + "\"";
    std::string who = "Animator on \"" + gameObject().name() + "\": " + op + ": ";
    // The key joins operation and label, so setFloat and getFloat with the same bad name warn once
    // each.
    if (i < 0)
        warnOnce(std::string(op) + label, who + "no parameter " + label + " in " + readyFor_->label());
    else
        warnOnce(std::string(op) + label, who + "parameter " + label + " is a " +
                                              paramTypeName(readyFor_->parameters()[i].type) + ", not a " + paramTypeName(type));
    return -1;
}

void Animator::setValue(int hash, std::string_view name, AnimParamType type, float v, const char* op) {
    int i = param(hash, name, type, op);
    if (i >= 0) values_[i] = v;
}

float Animator::value(int hash, std::string_view name, AnimParamType type, const char* op) const {
    int i = param(hash, name, type, op);
    return i >= 0 ? values_[i] : 0.0f;
}

// The typed accessors below share one float per parameter: ints are cast to float and back, bools
// and triggers are stored as 1 or 0.
void Animator::setInteger(std::string_view n, int v) { setValue(stringToHash(n), n, AnimParamType::Int, float(v), "setInteger"); }
void Animator::setInteger(int h, int v) { setValue(h, {}, AnimParamType::Int, float(v), "setInteger"); }
int Animator::getInteger(std::string_view n) const { return int(value(stringToHash(n), n, AnimParamType::Int, "getInteger")); }
int Animator::getInteger(int h) const { return int(value(h, {}, AnimParamType::Int, "getInteger")); }
void Animator::setFloat(std::string_view n, float v) { setValue(stringToHash(n), n, AnimParamType::Float, v, "setFloat"); }
void Animator::setFloat(int h, float v) { setValue(h, {}, AnimParamType::Float, v, "setFloat"); }
float Animator::getFloat(std::string_view n) const { return value(stringToHash(n), n, AnimParamType::Float, "getFloat"); }
float Animator::getFloat(int h) const { return value(h, {}, AnimParamType::Float, "getFloat"); }
void Animator::setBool(std::string_view n, bool v) { setValue(stringToHash(n), n, AnimParamType::Bool, v ? 1.f : 0.f, "setBool"); }
void Animator::setBool(int h, bool v) { setValue(h, {}, AnimParamType::Bool, v ? 1.f : 0.f, "setBool"); }
bool Animator::getBool(std::string_view n) const { return value(stringToHash(n), n, AnimParamType::Bool, "getBool") != 0; }
bool Animator::getBool(int h) const { return value(h, {}, AnimParamType::Bool, "getBool") != 0; }
void Animator::setTrigger(std::string_view n) { setValue(stringToHash(n), n, AnimParamType::Trigger, 1, "setTrigger"); }
void Animator::setTrigger(int h) { setValue(h, {}, AnimParamType::Trigger, 1, "setTrigger"); }
void Animator::resetTrigger(std::string_view n) { setValue(stringToHash(n), n, AnimParamType::Trigger, 0, "resetTrigger"); }
void Animator::resetTrigger(int h) { setValue(h, {}, AnimParamType::Trigger, 0, "resetTrigger"); }
bool Animator::getTrigger(std::string_view n) const { return value(stringToHash(n), n, AnimParamType::Trigger, "getTrigger") != 0; }

// Logs nothing for an unknown name, so it can be used to probe for optional parameters.
bool Animator::hasParameter(std::string_view name) const {
    return ensureReady() && readyFor_->parameterIndex(name) >= 0;
}

// ---------------------------------------------------------------- states

void Animator::play(std::string_view state, float normalizedTime) {
    if (!ensureReady()) {
        Log::warning("Animator.play(\"" + std::string(state) + "\") without a controller");
        return;
    }
    int i = readyFor_->stateIndex(state);
    if (i < 0) {
        Log::error("Animator on \"" + gameObject().name() + "\": play: missing state \"" + std::string(state) +
                   "\" in " + readyFor_->label());
        return;
    }
    // A jump leaves parameters and set triggers untouched. Called from an event handler, it also
    // ends the running advance, because enter changes generation_.
    enter(i, normalizedTime);
}

void Animator::play(int stateHash, float normalizedTime) {
    if (!ensureReady()) return;
    int i = readyFor_->stateIndex(stateHash);
    if (i < 0) {
        Log::error("Animator on \"" + gameObject().name() + "\": play: no state with hash " +
                   std::to_string(stateHash) + " in " + readyFor_->label());
        return;
    }
    enter(i, normalizedTime);
}

const std::string& Animator::currentStateName() const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    return ensureReady() ? readyFor_->states()[state_].name : none;
}

int Animator::currentStateHash() const { return ensureReady() ? readyFor_->states()[state_].hash : 0; }

bool Animator::isInState(std::string_view state) const {
    return ensureReady() && readyFor_->states()[state_].hash == stringToHash(state);
}

// loops_ is the whole part and time_ / length the fraction: two finished loops of a 0.8 second
// clip plus 0.2 seconds give 2.25. A clip without length has no such ratio, so it reports 0 until
// it is finished and 1 afterwards.
float Animator::normalizedTime() const {
    if (!ensureReady()) return 0;
    const AnimState& st = readyFor_->states()[state_];
    if (st.length <= 0) return finished_ ? 1.0f : 0.0f;
    return static_cast<float>(loops_ + time_ / st.length);
}

// Starts the state's clock afresh, even when it is already the current state. A normalized time of
// 0.5 in a 0.8 second clip puts time_ at 0.4.
void Animator::enter(int state, float normalizedTime) {
    state_ = state;
    const AnimState& st = readyFor_->states()[state];
    double nt = std::clamp(static_cast<double>(normalizedTime), 0.0, 1.0);
    time_ = nt * st.length;
    // The end of a looping clip is the same point as its start, so entering at 1 begins at 0.
    if (st.loop && time_ >= st.length) time_ = 0;
    loops_ = 0;
    advanced_ = false;
    finished_ = false;
    // Changes even when the same state is re-entered, so advance can tell a restart from no
    // change.
    ++generation_;
}

bool Animator::evaluateTransitions() {
    const auto& params = readyFor_->parameters();
    for (const AnimTransition& t : readyFor_->transitions()) {
        // A listed source must be the current state. An any-state transition into the current
        // state is skipped unless allowed, since a lasting condition such as an int staying at 1
        // would otherwise restart the clip on every update.
        if (t.from >= 0 ? t.from != state_ : (t.to == state_ && !t.canTransitionToSelf)) continue;
        // The tolerance lets a time rounded to just below the exit time count as reached. Finished
        // loops count too, so an exit time of 1.0 on a looping clip holds from the end of its
        // first loop onwards.
        if (t.exitTime && normalizedTime() < *t.exitTime - 1e-6f) continue;
        // Stays true for an empty condition list, so a transition with only an exit time is taken
        // once that is reached.
        bool ok = true;
        for (const AnimCondition& c : t.conditions) {
            float v = values_[c.parameter];
            switch (c.op) {
                case AnimConditionOp::Equals: ok = v == c.value; break;
                case AnimConditionOp::NotEquals: ok = v != c.value; break;
                case AnimConditionOp::Greater: ok = v > c.value; break;
                case AnimConditionOp::Less: ok = v < c.value; break;
                case AnimConditionOp::IsTrue:
                case AnimConditionOp::Trigger: ok = v != 0; break;
                case AnimConditionOp::IsFalse: ok = v == 0; break;
            }
            if (!ok) break;
        }
        if (!ok) continue;
        // Triggers are cleared only once all conditions hold. One tested by a transition that
        // fails on another condition stays set for a later transition or update.
        for (const AnimCondition& c : t.conditions)
            if (params[c.parameter].type == AnimParamType::Trigger) values_[c.parameter] = 0;
        enter(t.to, 0);
        return true;
    }
    return false;
}

void Animator::update(float dt) {
    if (!ensureReady()) return;
    // Transitions go first, so parameters set since the last update act before the clip moves, and
    // a newly entered state already advances by this step. The state must therefore be looked up
    // after this call.
    evaluateTransitions();
    const AnimState& st = readyFor_->states()[state_];
    // With speed_ 1, a state speed of 1.2 and a speed parameter of 0.5, a dt of 0.1 moves the clip
    // by 0.06 seconds.
    double rate = std::max(0.0f, speed_) * static_cast<double>(st.speed);
    if (st.speedParameter >= 0) rate *= std::max(0.0f, values_[st.speedParameter]);
    advance(std::max(0.0, static_cast<double>(dt)) * rate);
}

void Animator::advance(double delta) {
    const AnimState& st = readyFor_->states()[state_];
    // Remembered so that fireEvents can compare it after each handler.
    const unsigned generation = generation_;
    // The first step after entering a state includes its start, so events at time 0 fire too.
    bool inclusive = !advanced_;
    advanced_ = true;
    const double len = st.length;
    if (!st.loop) {
        if (finished_) return;
        double from = time_;
        // Clamping makes the last step end exactly at len, so events placed at the end are in
        // range. finished_ is set before the handlers run, so they see the clip as finished, and
        // the check above keeps later updates from firing them again.
        time_ = std::min(time_ + delta, len);
        finished_ = time_ >= len;
        fireEvents(st, from, time_, inclusive, generation);
        return;
    }
    // Each pass plays to the clip's end or until delta is used up. With len 1.0, time_ 0.9 and
    // delta 0.3, the first pass covers 0.9 to 1.0 and leaves 0.2, and the second covers 0 to 0.2.
    for (int loops = 0;; ++loops) {
        double end = time_ + delta;
        double from = time_;
        if (end < len) {
            time_ = end;
            fireEvents(st, from, end, inclusive, generation);
            return;
        }
        delta -= len - time_;
        time_ = len;
        // A handler that entered another state has already set time_ and loops_ for it, so stop
        // before they are overwritten.
        if (!fireEvents(st, from, len, inclusive, generation)) return;
        time_ = 0;
        ++loops_;
        // The new loop starts at 0, a point the previous pass did not cover, so events there must
        // be included.
        inclusive = true;
        if (loops + 1 >= kMaxLoopsPerUpdate) {
            // Skip the rest without events; keep the clip's phase.
            loops_ += static_cast<int>(delta / len);
            // With len 0.1 and 0.25 seconds left over, two more loops are counted and time_
            // becomes 0.05.
            time_ = std::fmod(delta, len);
            return;
        }
    }
}

// False when a handler changed the state (the old clip's remaining events are dropped).
bool Animator::fireEvents(const AnimState& st, double from, double to, bool inclusive, unsigned generation) {
    for (const AnimEvent& e : st.events) {
        double t = e.time;
        // Events are sorted by time, so none of the later ones can be in range either.
        if (t > to) break;
        // Normally the start is left out and the end included, so an event on the border of two
        // steps fires once: at 0.1 it belongs to the step from 0 to 0.1, not to the one from 0.1
        // to 0.2.
        if (inclusive ? t < from : t <= from) continue;
        dispatch(e.method);
        // The second test catches a controller_ field that was replaced without enter having run
        // yet.
        if (generation_ != generation || readyFor_ != controller_.controller.get()) return false;
    }
    return true;
}

void Animator::dispatch(const std::string& method) {
    // Receivers are gathered before any is called, because a handler may add or destroy components
    // and so change the lists being walked. The climb stops at the first object that has one.
    std::vector<Handle<Component>> receivers;
    for (Transform* t = &transform(); t && receivers.empty(); t = t->parent())
        for (auto& c : t->gameObject().components())
            if (!c->isBeingDestroyed() && dynamic_cast<AnimationEventReceiver*>(c.get()))
                receivers.emplace_back(c.get());
    if (receivers.empty()) {
        warnOnce("event:" + method, "Animator on \"" + gameObject().name() + "\": animation event \"" + method +
                                        "\" has no receiver");
        return;
    }
    for (auto& h : receivers) {
        // Resolved just before the call, since an earlier receiver's handler may have destroyed
        // this component.
        Component* c = h.get();
        if (!c) continue;
        World::safeCall(*c, "animation event", [&] { dynamic_cast<AnimationEventReceiver*>(c)->receiveAnimationEvent(method); });
    }
}

void registerAnimComponents() {
    ComponentRegistry::instance()
        .add<Animator>("Animator")
        .field("controller", &Animator::controller_)
        .field("speed", &Animator::speed_)
        .field("unscaledTime", &Animator::unscaledTime_);
}

}  // namespace eng
