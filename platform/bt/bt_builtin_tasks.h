#pragma once
// The tasks every tree can use, registered under these names:
//
//   Sequence            children in order until one fails (Failure) or all succeed (Success)
//   Selector            children in order until one succeeds (Success) or all fail (Failure)
//   Parallel            every child each tick; "succeedOn": "all" (default: Failure on the first
//                       failure) or "any" (Success on the first success, Failure when all failed);
//                       the children still running are aborted when it decides
//   Repeat              runs the child "count" times (absent or <= 0: forever), one run per tick;
//                       "endOnFailure" ends it with Failure when the child fails
//   UntilFailure        runs the child again (next tick) while it succeeds; Success once it fails.
//   RepeatWhile         The same node under another name, for "repeat while X holds" trees.
//   UntilSuccess        runs the child again (next tick) while it fails; Success once it succeeds
//   WaitUntil           the child is a condition: Running until it succeeds; "timeout" seconds
//                       (0: none) ends it with Failure
//   ForceSuccess / ForceFailure / Inverter   decorators on the child's result
//   Wait                Running for "seconds" of game time ("realTime": true for real time)
//   SendEvent           "event" to this tree or, with "target" (a GameObject), to that object's tree
//   WaitEvent           Running until "event" is sent to this tree after the node started
//   IsNull              Success when "variable" (GameObject, Transform or a game type) is null
//   SetVariable         "variable" takes "value" (a literal of its type, or {"var": other})
//   CompareVariable     "variable" against "value" with "op" ==, !=, <, <=, >, >= (default ==)
#include <string>

#include "platform/bt/bt_task.h"
#include "platform/bt/bt_variable.h"

namespace eng {

class BtTaskRegistry;

class BtSequence : public BtComposite {
public:
    void onStart() override { index_ = 0; }
    TaskStatus onTick() override;

private:
    int index_ = 0;
};

class BtSelector : public BtComposite {
public:
    void onStart() override { index_ = 0; }
    TaskStatus onTick() override;

private:
    int index_ = 0;
};

class BtParallel : public BtComposite {
public:
    std::string succeedOn = "all";
    void onLoaded(BtLoadContext& ctx) override;
    void onStart() override;
    TaskStatus onTick() override;

private:
    bool any_ = false;
    std::vector<TaskStatus> results_;
};

class BtRepeat : public BtDecorator {
public:
    SharedVar<int> count{0};
    bool endOnFailure = false;
    void onStart() override { done_ = 0; }
    TaskStatus onTick() override;

private:
    int done_ = 0;
};

class BtUntilFailure : public BtDecorator {
public:
    TaskStatus onTick() override;
};

class BtUntilSuccess : public BtDecorator {
public:
    TaskStatus onTick() override;
};

class BtWaitUntil : public BtDecorator {
public:
    float timeout = 0;
    void onStart() override { elapsed_ = 0; first_ = true; }
    TaskStatus onTick() override;

private:
    double elapsed_ = 0;
    bool first_ = true;
};

class BtForceSuccess : public BtDecorator {
public:
    TaskStatus onTick() override;
};

class BtForceFailure : public BtDecorator {
public:
    TaskStatus onTick() override;
};

class BtInverter : public BtDecorator {
public:
    TaskStatus onTick() override;
};

class BtWait : public BtAction {
public:
    SharedVar<float> seconds{0};
    bool realTime = false;
    void onStart() override { elapsed_ = 0; first_ = true; }
    TaskStatus onTick() override;

private:
    double elapsed_ = 0;
    bool first_ = true;
};

class BtSendEvent : public BtAction {
public:
    std::string event;
    SharedVar<Handle<GameObject>> target;
    void onLoaded(BtLoadContext& ctx) override;
    TaskStatus onTick() override;
};

class BtWaitEvent : public BtAction {
public:
    std::string event;
    void onLoaded(BtLoadContext& ctx) override;
    void onStart() override;
    TaskStatus onTick() override { return heard_ ? TaskStatus::Success : TaskStatus::Running; }
    void onEnd() override;

private:
    int listener_ = 0;
    bool heard_ = false;
};

class BtIsNull : public BtCondition {
public:
    BtVarRef variable;
    void onLoaded(BtLoadContext& ctx) override;
    TaskStatus onTick() override { return variable->isNull() ? TaskStatus::Success : TaskStatus::Failure; }
};

// Shared by SetVariable and CompareVariable: "variable" and a "value" of its type.
class BtVariableValueTask {
public:
    BtVarRef variable;
    BtRawSetting value;

protected:
    void loadValue(BtLoadContext& ctx);
    const BtValue& currentValue() const { return source_ ? source_->value : literal_; }

private:
    BtVariable* source_ = nullptr;
    BtValue literal_;
};

class BtSetVariable : public BtAction, public BtVariableValueTask {
public:
    void onLoaded(BtLoadContext& ctx) override { loadValue(ctx); }
    TaskStatus onTick() override;
};

class BtCompareVariable : public BtCondition, public BtVariableValueTask {
public:
    std::string op = "==";
    void onLoaded(BtLoadContext& ctx) override;
    TaskStatus onTick() override;

private:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge } op_ = Op::Eq;
};

void registerBtBuiltinTasks(BtTaskRegistry& registry);

}  // namespace eng
