#pragma once
// The employees' behaviour-tree tasks (BT/Employee), and two small steps the staff trees share:
// CheckHandHasItem (the hand or arms hold something) and GetObjectPosition (a scene object's
// position as a walking target). registerEmployeeTasks() registers them.
//
// Tree variables read by name from every employee tree: "workState" (int, a MartEmployeeWorkState),
// "targetProductBuild" (int), "aiCheckcount" (bool), "aiPutItemToProductArea" and "aiConvertItem"
// (SharedBuildingIdList), "EnteredMart" (bool), "moveSpeed" (float).
#include <vector>

#include "mart/MartEmployee.h"
#include "platform/bt/bt_task.h"
#include "platform/bt/bt_variable.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"

class ShelfControl;

// One building an idle employee could serve.
struct WorkContentBrief {
    int customerCnt = 0;
    bool putItem = false;
    bool convertItem = false;
    ShelfControl* productShelfCtrl = nullptr;
    ShelfControl* shelfCtrl = nullptr;
};

// Picks the next job; every 10th tick only, the others answer from "workState".
class DecideWorkContent : public eng::BtCondition {
public:
    eng::SharedVar<int> workState;
    eng::SharedVar<int> shelfBuildId;
    eng::SharedVar<int> productBuildId;
    int updateFrame = 0;
    eng::TaskStatus onTick() override;

    // Some employee other than an idle one is doing that job (see the .cpp).
    static bool HasOtherEmployeeDoing(MartEmployeeWorkState state, int productBuild, int shelfBuild);
    // Most waiting customers first; equal counts keep their order.
    static bool CompareCustomerCnt(const WorkContentBrief& l, const WorkContentBrief& r) {
        return l.customerCnt > r.customerCnt;
    }

private:
    eng::TaskStatus Decide();
    void SetJob(MartEmployeeWorkState state, int product, int shelf);
};

class CheckWorkState : public eng::BtCondition {
public:
    eng::SharedVar<int> workState;
    MartEmployeeWorkState targetState = MartEmployeeWorkState::IDLE;
    eng::TaskStatus onTick() override;
};

// The walking target of a building: the checkout's employee spot, a hire or porter area's host,
// the fourth employee's spot, a table's operator spot (getConvPos), or the area in front of a stand
// or shelf where goods change hands.
class GetTargetBuildPos : public eng::BtCondition {
public:
    eng::SharedVar<eng::Handle<eng::GameObject>> seekTarget;
    eng::SharedVar<eng::Vec3> targetPos;
    eng::SharedVar<int> targetBuild;
    bool getConvPos = false;
    void onStart() override;
    eng::TaskStatus onTick() override { return eng::TaskStatus::Success; }

    // The object to walk to for that building; none when the scene has no such building.
    static eng::Transform* TargetOf(MartBuilding building, bool getConvPos);
};

// At the box shelf: Success once done taking, Failure while there is more to take.
class CheckGetItemFinish : public eng::BtCondition {
public:
    eng::SharedVar<int> targetBuild;
    eng::SharedVar<int> targetProductBuild;
    eng::TaskStatus onTick() override;
};

// Running while the hand holds goods.
class CheckPushItemFinish : public eng::BtAction {
public:
    eng::TaskStatus onTick() override;
};

// Operates the table: Running until its job is done or another character operates it.
class CheckConvertItemFinish : public eng::BtCondition {
public:
    eng::SharedVar<int> productBuildId;
    void onStart() override;
    eng::TaskStatus onTick() override;
    void onEnd() override;

private:
    eng::Handle<ShelfControl> _table;
};

// Works the checkout as cashier: Running while customers queue, Failure once the queue is empty.
class CheckCollectingMoney : public eng::BtCondition {
public:
    void onStart() override;
    eng::TaskStatus onTick() override;
    void onEnd() override;
};

class FinishWorkContent : public eng::BtAction {
public:
    eng::SharedVar<int> workState;
    eng::SharedVar<int> shelfBuildId;
    eng::SharedVar<int> productBuildId;
    void onStart() override;
    eng::TaskStatus onTick() override { return eng::TaskStatus::Success; }
};

class EnterMart : public eng::BtAction {
public:
    eng::SharedVar<bool> enteredMart;
    void onStart() override { enteredMart = true; }
    eng::TaskStatus onTick() override { return eng::TaskStatus::Success; }
};

class CheckEnteredMart : public eng::BtCondition {
public:
    eng::SharedVar<bool> enteredMart;
    eng::TaskStatus onTick() override;
};

class CheckEmployeEnteredMart : public eng::BtCondition {
public:
    eng::SharedVar<eng::Handle<eng::GameObject>> employeeTrans;
    eng::TaskStatus onTick() override;
};

class CheckHasNotEnteredMartEmployee : public eng::BtCondition {
public:
    eng::SharedVar<eng::Handle<eng::GameObject>> employeeTrans;
    eng::TaskStatus onTick() override;
};

// Success while the character's hand (a porter's arms) holds anything.
class CheckHandHasItem : public eng::BtCondition {
public:
    eng::TaskStatus onTick() override;
};

// `targetPos` = the position of `target`; Failure when it is none.
class GetObjectPosition : public eng::BtCondition {
public:
    eng::SharedVar<eng::Handle<eng::GameObject>> target;
    eng::SharedVar<eng::Vec3> targetPos;
    eng::TaskStatus onTick() override;
};

void registerEmployeeTasks();
