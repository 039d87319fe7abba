#pragma once
// The customer's behaviour-tree tasks, the general ones the staff and guide trees share, the
// walking steps of the trees, and the game's shared-variable types "SharedBuildingId" (one
// MartBuilding; in a tree file its name, "CHECKOUT_COUNTER", or its number) and
// "SharedBuildingIdList" (a list of them). registerCustomerTasks() registers all of them.
//
// Tree variable set by code on every customer tree: "moveVelocity" (float), the walking speed.
#include <cstdint>
#include <vector>

#include "platform/bt/bt_task.h"
#include "platform/bt/bt_variable.h"
#include "platform/core/handle.h"
#include "platform/math/math.h"
#include "state/MartEnums.h"

class MartCustomer;
namespace eng {
class PathFollower;
}

using SharedBuildingId = eng::SharedVar<MartBuilding>;
using SharedBuildingIdList = eng::SharedVar<std::vector<MartBuilding>>;

// The building named by a tree file's text ("PRODUCT_TOMATO" or 201); NONE for an unknown name.
MartBuilding MartBuildingFromJson(const eng::Json& j);

// Walks into the shop: a random point of the scene manager's entry area.
class EnterMartAction : public eng::BtAction {
public:
    // The entry area's size in the ground plane (x by z), around its position.
    float areaWidth = 5.0f;
    float areaHeight = 2.0f;
    void onStart() override;
    eng::TaskStatus onTick() override;

private:
    eng::Vec3 enterMartPos{};
    eng::Handle<eng::PathFollower> _richAI;
};

// Success while the customer has a wish it can serve (refreshing its head widget).
class HasWishItemCond : public eng::BtCondition {
public:
    eng::TaskStatus onTick() override;
};

// Reserves a waiting spot at the current wish's stand and names its position.
class GetWishItemPosAction : public eng::BtAction {
public:
    eng::SharedVar<eng::Vec3> itemPos;
    eng::SharedVar<int> waitingIdx;
    eng::SharedVar<int> buildingId;
    void onStart() override;
    eng::TaskStatus onTick() override;
};

// Waits at the stand until the wish for its good is full, frees the spot, lingers 0.8 s.
class WaitTakeWishItem : public eng::BtCondition {
public:
    static constexpr float LINGER_SECONDS = 0.8f;
    eng::SharedVar<int> waitingIdx;
    eng::SharedVar<int> buildingId;
    void onStart() override;
    eng::TaskStatus onTick() override;

private:
    double finishTime = 0;
};

// Joins the checkout queue (once) and names the position of the customer's spot.
class JoinCheckoutQueue : public eng::BtAction {
public:
    eng::SharedVar<eng::Vec3> queuePos;
    void onStart() override;
    eng::TaskStatus onTick() override;

private:
    bool TryJoin();
    bool joined_ = false;
};

// Keeps the customer on its queue spot as the line moves up, turns it to face the counter, and
// succeeds once the checkout has packed it.
class WaitSettleItem : public eng::BtAction {
public:
    static constexpr float TURN_SECONDS = 0.55f;
    void onStart() override;
    eng::TaskStatus onTick() override;
    void onEnd() override;

private:
    bool rotated = false;
    std::uint32_t timerId = 0;
};

class StopCharacterMove : public eng::BtAction {
public:
    eng::SharedVar<eng::Handle<eng::GameObject>> character;
    void onStart() override;
    eng::TaskStatus onTick() override { return eng::TaskStatus::Success; }
};

class RestoreCharacterSpeed : public eng::BtAction {
public:
    eng::SharedVar<eng::Handle<eng::GameObject>> character;
    void onStart() override;
    eng::TaskStatus onTick() override { return eng::TaskStatus::Success; }
};

// Turns the tree's object to the rotation of targetObj over 0.15 s.
class SyncRotationAction : public eng::BtAction {
public:
    static constexpr float TURN_SECONDS = 0.15f;
    eng::SharedVar<eng::Handle<eng::GameObject>> targetObj;
    void onStart() override;
    eng::TaskStatus onTick() override { return eng::TaskStatus::Success; }
};

// The trees' walking step: drives the object's path follower to `target` at `speed` and succeeds
// on arrival, leaving the follower stopped (canMove off) so the walker counts as standing.
class WalkToPosition : public eng::BtAction {
public:
    eng::SharedVar<eng::Vec3> target;
    eng::SharedVar<float> speed{4.0f};
    float arriveDistance = 0.3f;
    void onStart() override;
    eng::TaskStatus onTick() override;
    void onEnd() override;

private:
    bool arrived_ = false;
    eng::Handle<eng::PathFollower> ai_;  // taken at the start of each walk
};

// Names the point where customers leave the shop: the scene manager's customer entrance.
class GetCustomerExitPosAction : public eng::BtAction {
public:
    eng::SharedVar<eng::Vec3> exitPos;
    eng::TaskStatus onTick() override;
};

// Removes the tree's object from the scene.
class DestroySelfAction : public eng::BtAction {
public:
    eng::TaskStatus onTick() override;
};

void registerCustomerTasks();
