/*
 * Implements the built-in tasks: composites run several children, decorators reshape the result of
 * a single child, and leaves wait, send events or work on blackboard variables. An onTick that
 * returns Running is continued on a later tick, while Success or Failure ends the task. The
 * onLoaded methods check settings and turn text into ready-to-use members, so bad input is
 * reported at load and ticking can rely on it. The registry registers all these types by name when
 * it is constructed.
 */
#include "platform/bt/bt_builtin_tasks.h"

#include "platform/bt/behaviour_tree.h"
#include "platform/bt/bt_task_registry.h"
#include "platform/core/game_object.h"

namespace eng {

namespace {
// Float steps summed over many frames fall a hair short of the wait they add up to.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// ---------------------------------------------------------------- composites

TaskStatus BtSequence::onTick() {
    // index_ stays on a running child. If the second of three children returns Running, the next
    // tick continues at index 1 and does not run the first again. With no children the result is
    // Success.
    while (index_ < childCount()) {
        TaskStatus s = child(index_).execute();
        if (s != TaskStatus::Success) return s;
        ++index_;
    }
    return TaskStatus::Success;
}

TaskStatus BtSelector::onTick() {
    // Mirrors BtSequence: a failed child moves on to the next, and earlier children are not
    // retried while a later one runs. With no children the result is Failure.
    while (index_ < childCount()) {
        TaskStatus s = child(index_).execute();
        if (s != TaskStatus::Failure) return s;
        ++index_;
    }
    return TaskStatus::Failure;
}

void BtParallel::onLoaded(BtLoadContext& ctx) {
    if (succeedOn != "all" && succeedOn != "any") {
        ctx.setting = "succeedOn";
        ctx.fail("expected \"all\" or \"any\", not \"" + succeedOn + "\"");
    }
    any_ = succeedOn == "any";
}

// Running here means the child still has to be executed, so one that has finished keeps its result
// and is not run again.
void BtParallel::onStart() { results_.assign(children().size(), TaskStatus::Running); }

TaskStatus BtParallel::onTick() {
    int successes = 0, failures = 0;
    // The one result that settles the outcome early: a single success for "any", a single failure
    // for "all".
    const TaskStatus decisive = any_ ? TaskStatus::Success : TaskStatus::Failure;
    for (int i = 0; i < childCount(); ++i) {
        if (results_[i] == TaskStatus::Running) results_[i] = child(i).execute();
        if (results_[i] == decisive) {
            // Children still running are ended, and later ones are not executed this tick. In
            // "all" mode, a failure of child 1 aborts a child 2 left running by an earlier tick.
            abortChildren();
            return decisive;
        }
        successes += results_[i] == TaskStatus::Success;
        failures += results_[i] == TaskStatus::Failure;
    }
    // With no children both counts match at 0, so "any" fails and "all" succeeds.
    if (any_ && failures == childCount()) return TaskStatus::Failure;
    if (!any_ && successes == childCount()) return TaskStatus::Success;
    return TaskStatus::Running;
}

// ---------------------------------------------------------------- decorators

TaskStatus BtRepeat::onTick() {
    TaskStatus s = child().execute();
    if (s == TaskStatus::Running) return s;
    // Without endOnFailure a failed run counts towards the total like a successful one.
    if (s == TaskStatus::Failure && endOnFailure) return TaskStatus::Failure;
    ++done_;
    // Read again after each finished run. A count of 3 gives Running twice and then Success; zero
    // or less repeats without limit.
    int n = count.get();
    if (n > 0 && done_ >= n) return TaskStatus::Success;
    // The next run starts with the next tick: a child that ends at once cannot lock the frame.
    return TaskStatus::Running;
}

TaskStatus BtUntilFailure::onTick() {
    TaskStatus s = child().execute();
    // A child that succeeds also yields Running, which makes it run again on the next tick. The
    // failure being waited for is reported as Success.
    return s == TaskStatus::Failure ? TaskStatus::Success : TaskStatus::Running;
}

TaskStatus BtUntilSuccess::onTick() {
    TaskStatus s = child().execute();
    // A failed child is tried again on the next tick, so this task never returns Failure itself.
    return s == TaskStatus::Success ? TaskStatus::Success : TaskStatus::Running;
}

TaskStatus BtWaitUntil::onTick() {
    // The tick that starts the wait adds no time, since its delta belongs to the frame before.
    if (!first_) elapsed_ += deltaTime();
    first_ = false;
    // Tested before the timeout, so a child that succeeds on the very tick the time runs out still
    // wins.
    if (child().execute() == TaskStatus::Success) return TaskStatus::Success;
    if (timeout > 0 && elapsed_ + kTimeSlack >= timeout) {
        // The child may still be running and has to be ended along with the wait. A timeout of
        // zero or less never gets here.
        child().abort();
        return TaskStatus::Failure;
    }
    return TaskStatus::Running;
}

TaskStatus BtForceSuccess::onTick() {
    TaskStatus s = child().execute();
    // Running must pass through unchanged, or the child would be cut off before it finished.
    return s == TaskStatus::Running ? s : TaskStatus::Success;
}

TaskStatus BtForceFailure::onTick() {
    TaskStatus s = child().execute();
    return s == TaskStatus::Running ? s : TaskStatus::Failure;
}

TaskStatus BtInverter::onTick() {
    switch (child().execute()) {
        case TaskStatus::Success: return TaskStatus::Failure;
        case TaskStatus::Failure: return TaskStatus::Success;
        default: return TaskStatus::Running;
    }
}

// ---------------------------------------------------------------- leaves

TaskStatus BtWait::onTick() {
    // The tick that starts the wait does not count: a wait started in frame N of 0.5 s ends in the
    // frame whose game time is 0.5 s later.
    if (!first_) elapsed_ += realTime ? unscaledDeltaTime() : deltaTime();
    first_ = false;
    // With 0.5 seconds and steps of 0.1, the starting tick adds nothing and the sixth tick
    // succeeds, even if the sum falls just short of 0.5. Zero seconds succeeds on the first tick.
    return elapsed_ + kTimeSlack >= seconds.get() ? TaskStatus::Success : TaskStatus::Running;
}

void BtSendEvent::onLoaded(BtLoadContext& ctx) {
    if (event.empty()) ctx.fail("needs an \"event\" name");
}

TaskStatus BtSendEvent::onTick() {
    // A target bound to a variable that is currently empty fails below instead of falling back to
    // this task's own tree, which is used only when no target is given.
    if (target.isBound() || target.get()) {
        GameObject* go = target.get().get();
        if (!go) return TaskStatus::Failure;
        auto trees = go->getComponents<BehaviourTree>();
        if (trees.empty()) return TaskStatus::Failure;
        // Every tree on the target object gets the event; the task succeeds whether or not
        // anything listens.
        for (BehaviourTree* t : trees) t->sendEvent(event);
        return TaskStatus::Success;
    }
    tree().sendEvent(event);
    return TaskStatus::Success;
}

void BtWaitEvent::onLoaded(BtLoadContext& ctx) {
    if (event.empty()) ctx.fail("needs an \"event\" name");
}

void BtWaitEvent::onStart() {
    // Reset before registering, so an event heard in an earlier run does not end this one.
    heard_ = false;
    // The handler captures this task, so onEnd must unregister it before the task can go away.
    listener_ = tree().registerEvent(event, [this] { heard_ = true; });
}

void BtWaitEvent::onEnd() {
    tree().unregisterEvent(listener_);
    listener_ = 0;
}

void BtIsNull::onLoaded(BtLoadContext& ctx) {
    if (!variable) ctx.fail("needs a \"variable\"");
    // A type without a null test is turned down at load.
    if (!variable->type->isNull)
        ctx.fail("variable \"" + variable->name + "\" is " + variable->type->name + ", which is never null");
}

void BtVariableValueTask::loadValue(BtLoadContext& ctx) {
    if (!variable) ctx.fail("needs a \"variable\"");
    if (!value.given) ctx.fail("needs a \"value\"");
    // Marks the setting that the failures below belong to; it is cleared again at the end.
    ctx.setting = "value";
    const BtVarType* type = variable->type;
    if (btIsVariableRef(value.data)) {
        if (!value.data["var"].is_string()) ctx.fail("{\"var\": name} needs a variable name");
        // Keeps a pointer to the other variable, not a copy of its value at load. Its type must be
        // identical, as no conversion is made.
        source_ = &ctx.variable(value.data["var"].get<std::string>());
        if (source_->type != type)
            ctx.fail("variable \"" + source_->name + "\" is " + source_->type->name + ", \"" + variable->name +
                     "\" is " + type->name);
    } else {
        try {
            // Literals are parsed once at load, so a wrong value is reported there and not in the
            // middle of a run.
            literal_ = type->parse(value.data);
        } catch (const std::exception& e) {
            ctx.fail("wrong value for " + type->name + " variable \"" + variable->name + "\" (" + e.what() + ")");
        }
    }
    ctx.setting.clear();
}

TaskStatus BtSetVariable::onTick() {
    // loadValue has already matched the types, so the assignment needs no check.
    variable->value = currentValue();
    return TaskStatus::Success;
}

void BtCompareVariable::onLoaded(BtLoadContext& ctx) {
    loadValue(ctx);
    static const std::pair<const char*, Op> ops[] = {{"==", Op::Eq}, {"!=", Op::Ne}, {"<", Op::Lt},
                                                     {"<=", Op::Le}, {">", Op::Gt},  {">=", Op::Ge}};
    bool found = false;
    for (auto& [text, o] : ops)
        if (op == text) {
            op_ = o;
            found = true;
        }
    ctx.setting = "op";
    if (!found) ctx.fail("expected ==, !=, <, <=, > or >=, not \"" + op + "\"");
    const BtVarType* type = variable->type;
    // Equality and ordering rest on separate functions that a type may lack. Checking for them
    // here lets onTick call them without null tests.
    if ((op_ == Op::Eq || op_ == Op::Ne) && !type->equals) ctx.fail(type->name + " values cannot be compared");
    if (op_ != Op::Eq && op_ != Op::Ne && !type->compare) ctx.fail(type->name + " values have no order");
    ctx.setting.clear();
}

TaskStatus BtCompareVariable::onTick() {
    const BtVarType* type = variable->type;
    const BtValue& other = currentValue();
    bool r = false;
    switch (op_) {
        case Op::Eq: r = type->equals(variable->value, other); break;
        case Op::Ne: r = !type->equals(variable->value, other); break;
        // compare gives a negative, zero or positive number. For a variable of 3 against a value
        // of 5 it is negative, so "<" succeeds and ">=" fails.
        case Op::Lt: r = type->compare(variable->value, other) < 0; break;
        case Op::Le: r = type->compare(variable->value, other) <= 0; break;
        case Op::Gt: r = type->compare(variable->value, other) > 0; break;
        case Op::Ge: r = type->compare(variable->value, other) >= 0; break;
    }
    return r ? TaskStatus::Success : TaskStatus::Failure;
}

// ---------------------------------------------------------------- registration

void registerBtBuiltinTasks(BtTaskRegistry& r) {
    r.add<BtSequence>("Sequence");
    r.add<BtSelector>("Selector");
    r.add<BtParallel>("Parallel").setting("succeedOn", &BtParallel::succeedOn);
    r.add<BtRepeat>("Repeat").setting("count", &BtRepeat::count).setting("endOnFailure", &BtRepeat::endOnFailure);
    r.add<BtUntilFailure>("UntilFailure");
    // A second name for the same task; both names behave identically in tree files.
    r.add<BtUntilFailure>("RepeatWhile");
    r.add<BtUntilSuccess>("UntilSuccess");
    r.add<BtWaitUntil>("WaitUntil").setting("timeout", &BtWaitUntil::timeout);
    r.add<BtForceSuccess>("ForceSuccess");
    r.add<BtForceFailure>("ForceFailure");
    r.add<BtInverter>("Inverter");
    r.add<BtWait>("Wait").setting("seconds", &BtWait::seconds).setting("realTime", &BtWait::realTime);
    r.add<BtSendEvent>("SendEvent").setting("event", &BtSendEvent::event).setting("target", &BtSendEvent::target);
    r.add<BtWaitEvent>("WaitEvent").setting("event", &BtWaitEvent::event);
    r.add<BtIsNull>("IsNull").setting("variable", &BtIsNull::variable);
    r.add<BtSetVariable>("SetVariable")
        .setting("variable", &BtSetVariable::variable)
        .setting("value", &BtSetVariable::value);
    r.add<BtCompareVariable>("CompareVariable")
        .setting("variable", &BtCompareVariable::variable)
        .setting("value", &BtCompareVariable::value)
        .setting("op", &BtCompareVariable::op);
}

// ---------------------------------------------------------------- registry

BtTaskRegistry& BtTaskRegistry::instance() {
    // Built on first use, so registrations that run during static initialization find it ready.
    static BtTaskRegistry r;
    return r;
}

// Passes itself along because calling instance() here would re-enter the initialization of the
// static that is still being constructed.
BtTaskRegistry::BtTaskRegistry() { registerBtBuiltinTasks(*this); }

const BtTaskTypeInfo* BtTaskRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    // An unknown name gives null, which the caller has to check.
    return it == types_.end() ? nullptr : &it->second;
}

}  // namespace eng
