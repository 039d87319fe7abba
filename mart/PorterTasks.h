#pragma once
// The porters' behaviour-tree tasks (BT/Porter). registerPorterTasks() registers them.
#include "platform/bt/bt_task.h"
#include "platform/bt/bt_variable.h"

// Success (workState PUSH_ITEM) while the porter carries boxes or some box shelf wants boxes that
// are on the truck; Failure (IDLE) otherwise.
class PorterWorkContent : public eng::BtCondition {
public:
    eng::SharedVar<int> workState;
    eng::TaskStatus onTick() override;
};

// At the truck: Success once done loading, Failure while a shelf still has room for boxes there.
class CheckGetTruckItemFinish : public eng::BtCondition {
public:
    eng::TaskStatus onTick() override;
};

// Names the box shelf of the last box carried: Success for a new target, Running while it stays
// the same (the porter waits there until that box is delivered), Failure with empty arms.
class PorterSelectTargetShelf : public eng::BtCondition {
public:
    eng::SharedVar<int> targetBuild;
    eng::TaskStatus onTick() override;
};

void registerPorterTasks();
