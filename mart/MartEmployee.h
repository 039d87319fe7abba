#pragma once
// A hired shop assistant. Its behaviour tree (BT/Employee) picks a job from the shop's state
// (DecideWorkContent) and walks it there; the goods themselves move here, while the employee stands
// still in a tagged area: from a box shelf's boxes into the hand ("ShelfArea"), and from the hand
// onto the stand or the raw side of the table it serves ("ProductArea"). A destination that stays
// full for PUSH_ITEMS_TO_THUCK_WAIT_TIME gets the goods back onto the truck as whole boxes. Walking
// speed and carry come from the employee's own upgrade types. The hand is saved by the scene
// manager under "employee_hand_items" after each change.
//
// Scene data fields: those of GameCharacter, plus "speedUpgradeType", "carryUpgradeType"
// (MartUpgradeType as int) and "employeeIndex" (the template index; the scene manager sets it too).
// The template also carries a PathFollower and a BehaviourTree (disabled until Init).
#include <vector>

#include "mart/GameCharacter.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/path/path_follower.h"
#include "platform/core/handle.h"

class ShelfControl;
namespace eng {
class BehaviourTree;
class Collider;
class GameObject;
}  // namespace eng

// The value of an employee tree's "workState".
enum class MartEmployeeWorkState : int { IDLE = 0, COLLECT_MONEY = 1, PUSH_ITEM = 2, CONVERT_ITEM = 3 };

class MartEmployee : public GameCharacter {
public:
    static constexpr float PUSH_ITEMS_TO_THUCK_WAIT_TIME = 5.0f;
    // A closed box finishes opening within this; the next take waits no longer.
    static constexpr double BOX_OPENING_WAIT = 3.0;

    // --- scene data
    MartUpgradeType speedUpgradeType = MartUpgradeType::EMPLOYEE1_SPEED;
    MartUpgradeType carryUpgradeType = MartUpgradeType::EMPLOYEE1_CARRY;
    int employeeIndex = 0;

    // --- state
    // Taken at creation: the path follower that walks it and its tree.
    eng::Handle<eng::PathFollower> _righAI;
    eng::Handle<eng::BehaviourTree> _behaviorTree;
    bool packing = false;
    bool enteredMart = false;
    float _pushItemWaitTime = 0;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void onUpdate() override;
    void onTriggerStay(eng::Collider& other) override;

    void Init() override;
    void OnMoving() override;
    void SetSpeed(float newSpeed) override;
    void RefreshSpeed() override;
    int GetHandStackMax() override;

    // The cashier's packing pose for CheckoutControl::lastPackItemTime seconds.
    void PlayPackAnimation();
    // The hand's goods as MartItem values, slot order, empty slots skipped.
    std::vector<int> GetHandItems();
    // Before Init: one new good per value, snapped into the hand in order.
    void RecoverHandPackage(const std::vector<int>& items);

    eng::BehaviourTree* behaviorTree() const { return _behaviorTree.get(); }
    eng::PathFollower* RighAI() const { return _righAI.get(); }
    // The spot the employee goes back to when idle: its hire area, or 114 for the fourth employee.
    MartBuilding HomeBuilding() const;
    static MartBuilding HomeBuildingOf(int employeeIndex);

    // --- the transfers
    void TakeFromShelf(ShelfControl& shelf);
    void PutOnProduct(ShelfControl& product);

private:
    // Standing still: not walking and the follower switched off.
    bool Standing() const;
    void TakeFromBox(eng::Handle<ShelfControl> shelf, eng::Handle<eng::Transform> box, double stayTime);
    // The goods go back to the truck as whole boxes; the rest is lost.
    void GiveBackToTruck();
    void SaveHands();
    double Now() const;
};
