#pragma once
// The guide tree's tasks that mark and test steps, show the visual aids, move the camera and wait for
// the player, with the shared-variable types "SharedGuideId" (one GuideId; in a tree file its name,
// "GUIDE_CHECKOUT", or its number) and "SharedGuideIdList" (a list of them).
// registerGuideTasks() registers all of them.
#include <vector>

#include "mart/CustomerTasks.h"
#include "mart/GuideModel.h"
#include "state/MartRecords.h"
#include "platform/bt/bt_task.h"
#include "platform/bt/bt_variable.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

using SharedGuideId = eng::SharedVar<GuideId>;
using SharedGuideIdList = eng::SharedVar<std::vector<GuideId>>;
using SharedTransform = eng::SharedVar<eng::Handle<eng::Transform>>;

// The step named by a tree file's text; NONE (logged) for an unknown name.
GuideId GuideIdFromJson(const eng::Json& j);

// --- steps ---------------------------------------------------------------------------------------

class FinishGuide : public eng::BtAction {
public:
    SharedGuideId guideId;
    eng::TaskStatus onTick() override;
};
class UnGuided : public eng::BtCondition {
public:
    SharedGuideId guideId;
    eng::TaskStatus onTick() override;
};
class HasGuided : public eng::BtCondition {
public:
    SharedGuideIdList guideIdList;
    eng::TaskStatus onTick() override;
};
class InGuideEnvironment : public eng::BtCondition {
public:
    eng::TaskStatus onTick() override { return eng::TaskStatus::Success; }
};
class FinishNewBuildingGuide : public eng::BtAction {
public:
    SharedBuildingId buildId;
    eng::TaskStatus onTick() override;
};
class FinishUnlockBuildingGuide : public eng::BtAction {
public:
    SharedBuildingId buildId;
    eng::TaskStatus onTick() override;
};
class HasUnlockGuideFinish : public eng::BtCondition {
public:
    SharedBuildingId buildId;
    eng::TaskStatus onTick() override;
};
class FinishPickUpTomatoGuide : public eng::BtAction {
public:
    eng::TaskStatus onTick() override;
};
class HasPickUpTomatoGuideFinish : public eng::BtCondition {
public:
    eng::TaskStatus onTick() override;
};

// --- visual aids and camera ------------------------------------------------------------------------

class InitGuide : public eng::BtAction {
public:
    eng::TaskStatus onTick() override;
};
// Hides the aids each tick and runs for ever.
class Wait4Guide : public eng::BtAction {
public:
    eng::TaskStatus onTick() override;
};
class ShowGuideArrow : public eng::BtAction {
public:
    SharedTransform tlTarget;
    eng::TaskStatus onTick() override;
};
class PlayerPointer : public eng::BtAction {
public:
    SharedTransform tlTarget;
    void onStart() override;
    eng::TaskStatus onTick() override { return eng::TaskStatus::Success; }
};
// Flies the camera probe to tlTarget; running until the probe is done; failure without a probe or
// target (logged).
class CameraGuider : public eng::BtAction {
public:
    SharedTransform tlTarget;
    bool back = true;
    bool fromPlayerStart = true;
    SharedTransform tlCameraFollowOnEnd;
    void onStart() override;
    eng::TaskStatus onTick() override;

private:
    bool _started = false;
};
class CameraFollowTarget : public eng::BtAction {
public:
    SharedTransform target;
    eng::TaskStatus onTick() override;
};
class GetPlayerTrans : public eng::BtAction {
public:
    SharedTransform player;
    eng::TaskStatus onTick() override;
};
class SetSharedTransform : public eng::BtAction {
public:
    SharedTransform targetValue;
    SharedTransform targetVariable;
    eng::TaskStatus onTick() override;
};

// --- the shop's state ------------------------------------------------------------------------------

class HasMoney : public eng::BtCondition {
public:
    int checkMoney = 0;
    eng::TaskStatus onTick() override;
};
// Failure (logged) without a checkout or its money pile.
class HasMoneyInMatrix : public eng::BtCondition {
public:
    int checkMoney = 0;
    eng::TaskStatus onTick() override;
};
class HasBuildingsUnlocked : public eng::BtCondition {
public:
    SharedBuildingIdList buildingLst;
    eng::TaskStatus onTick() override;
};
class CheckPassParkourMap : public eng::BtCondition {
public:
    int mapId = 0;
    eng::TaskStatus onTick() override;
};

// --- waiting for the player ------------------------------------------------------------------------

// Running until the player stays in the area of `buildingId` (a shelf's or stand's area, the
// checkout's area for 101) or, with boParkour, in the runner door's area.
class WaitEnterBuildingArea : public eng::BtAction {
public:
    int buildingId = 0;
    bool boParkour = false;
    void onStart() override;
    eng::TaskStatus onTick() override;
    void onEnd() override;
    ~WaitEnterBuildingArea() override;

private:
    void OnStay(eng::GameObject* area);
    bool _entered = false;
    bool _listening = false;
};
// Running until the checkout finishes a packing after the task started, or, with waitAllFinish,
// until no customer with a full wish list waits to be packed.
class WaitFinishCheckout : public eng::BtAction {
public:
    bool waitAllFinish = false;
    void onStart() override;
    eng::TaskStatus onTick() override;
    void onEnd() override;
    ~WaitFinishCheckout() override;

private:
    void OnPacked() { _packed = true; }
    bool _packed = false;
    bool _listening = false;
};

// --- building hints --------------------------------------------------------------------------------

// The three hint checks: while `buildId` holds a building they succeed at once; otherwise they look
// at most once per `updateIntv` seconds of real time (failure in between) for the first candidate
// (stands and tables, then box shelves, then `addBuilds`) that is locked, offered and passes the
// kind's money test, and write it to `buildId` and its pad to `buildTrans`. A candidate without a
// slot or pad is skipped with one log line per task.
class GuideBuildingCheck : public eng::BtCondition {
public:
    SharedBuildingId buildId;
    SharedTransform buildTrans;
    SharedBuildingIdList addBuilds;
    float updateIntv = 1.0f;
    eng::TaskStatus onTick() override;

protected:
    enum class Money { Ignore, Covers, AfterTakeMoney };
    virtual Money money() const = 0;
    virtual bool withAddBuilds() const { return true; }

private:
    double _nextTime = 0;
    std::vector<MartBuilding> _logged;
};
// A building that can be bought next and has not had its new-building hint (never the egg stand).
class CheckGuideNewBuilding : public GuideBuildingCheck {
protected:
    Money money() const override { return Money::Ignore; }
    bool withAddBuilds() const override { return false; }
};
// A pad the balance covers now.
class CheckHasMoneyGuideUnlock : public GuideBuildingCheck {
protected:
    Money money() const override { return Money::Covers; }
};
// A pad the balance covers only with the checkout's money pile.
class CheckHasMoneyUnlockAfterTakeMoney : public GuideBuildingCheck {
protected:
    Money money() const override { return Money::AfterTakeMoney; }
};

// Success once `buildId` is unlocked; running while the balance covers the rest of its price;
// failure otherwise (or without a slot, logged). Both variables are cleared on either result.
class WaitBuildingUnlock : public eng::BtAction {
public:
    SharedBuildingId buildId;
    SharedBuildingId takeMoneyGuideBuildId;
    eng::TaskStatus onTick() override;
};
class CanUnlockBuildings : public eng::BtCondition {
public:
    SharedBuildingId _buildingId;
    eng::TaskStatus onTick() override;
};
// Shows or hides the slot's host object; nothing (logged) without slot or host.
class ActiveBuilding : public eng::BtAction {
public:
    int buildingId = 0;
    bool active = true;
    eng::TaskStatus onTick() override;
};
// Tops the checkout's money pile up by addMoney, to at most maxMoney when that is above 0.
class AddMoneyToMatrix : public eng::BtAction {
public:
    int addMoney = 0;
    int maxMoney = 0;
    eng::TaskStatus onTick() override;
};
class HasItemCnt : public eng::BtCondition {
public:
    int itemId = 0;
    int cnt = 0;
    eng::TaskStatus onTick() override;
};

// --- conversion and customers ----------------------------------------------------------------------

class CheckConvertOperating : public eng::BtCondition {
public:
    eng::TaskStatus onTick() override;
};
// Running while there is no customer; then the first one under the customers' container.
class GetFirstCustomer : public eng::BtAction {
public:
    eng::SharedVar<eng::Handle<eng::GameObject>> customer;
    eng::TaskStatus onTick() override;
};
class HasItemCntInHand : public eng::BtCondition {
public:
    int itemId = 0;
    int cnt = 0;
    eng::TaskStatus onTick() override;
};
// The first conversion table (in the tables' order) with raw goods waiting on it: its id in
// `buildId`, its operator's spot in `buildTrans`. A table without a shelf or spot is skipped (logged).
class HasCanConvertItem : public eng::BtCondition {
public:
    SharedBuildingId buildId;
    SharedTransform buildTrans;
    eng::TaskStatus onTick() override;
};
// Some conversion table's stand holds products.
class HasConvertedItem : public eng::BtCondition {
public:
    eng::TaskStatus onTick() override;
};
// The first customer in the checkout's queue stands ready at the counter; failure with an empty
// queue or no checkout (logged).
class CheckCustomerReadyForCheckout : public eng::BtCondition {
public:
    eng::TaskStatus onTick() override;
};
// No customer in the shop can get on with their visit without help: nothing they still wish for is
// on its stand, being made, on the truck or in anyone's hands. Looked at once per `updateIntv`
// seconds of real time; in between the last answer stands.
class CheckCustomerNothingToDo : public eng::BtCondition {
public:
    float updateIntv = 2.5f;
    eng::TaskStatus onTick() override;
    // One look, without the throttle.
    static bool NothingToDo();

private:
    double _nextTime = 0;
    bool _last = false;
};

// --- stock ---------------------------------------------------------------------------------------

// Adds `cnt` new boxes to an unlocked box shelf whose box count is limited (its shelf-upgrade area
// locked), or `cnt` new goods to an unlocked stand or table, placed at once; then saves the stock.
// Other ids, locked buildings and a missing shelf (logged) change nothing.
class AddItemToBuilding : public eng::BtAction {
public:
    int buildingId = 0;
    int cnt = 0;
    eng::TaskStatus onTick() override;
};
// Adds the listed boxes to the truck's load, saves it and sends the truck out again when it is done
// unloading.
class AddItemToTruck : public eng::BtAction {
public:
    std::vector<MartItemInfo> lstItems;
    eng::TaskStatus onTick() override;
};
// Shows or hides the whole screen interface.
class ChangeUIVisible : public eng::BtAction {
public:
    bool uiVisible = true;
    eng::TaskStatus onTick() override;
};
// The same, topping up to `ensureCnt` boxes or goods; saves only when it added.
class EnsureItemCnt : public eng::BtAction {
public:
    int buildingId = 0;
    int ensureCnt = 0;
    eng::TaskStatus onTick() override;
};

void registerGuideTasks();
