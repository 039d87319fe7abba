#pragma once
// The guide tree's tasks that mark and test steps, show the visual aids, move the camera and wait for
// the player, with the shared-variable types "SharedGuideId" (one GuideId; in a tree file its name,
// "GUIDE_CHECKOUT", or its number) and "SharedGuideIdList" (a list of them).
// registerGuideTasks() registers all of them.
#include <vector>

#include "mart/CustomerTasks.h"
#include "mart/GuideModel.h"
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

void registerGuideTasks();
