#pragma once
// A porter: its behaviour tree (BT/Porter) walks it to the truck while boxes wait there, and then
// from box shelf to box shelf. The boxes move here, while the porter stands still in a tagged
// area: at the truck's waiting area ("TruckArea") it takes as many empty boxes as it can carry,
// goods whose shelves hold the fewest boxes first, never more than the shelves have room for; at a
// box shelf ("ShelfArea") it puts one box of the shelf's good on the shelf and fills it. Its boxes
// are saved by the scene manager under "porter_hand_items".
//
// Scene data fields: those of GameCharacter, plus "speedUpgradeType", "carryUpgradeType"
// (MartUpgradeType as int) and "porterIndex" (the template index; the scene manager sets it too).
#include <string_view>
#include <vector>

#include "mart/GameCharacter.h"
#include "platform/bt/behaviour_tree.h"
#include "platform/path/path_follower.h"
#include "state/MartRecords.h"

class ShelfControl;
namespace eng {
class BehaviourTree;
class Collider;
class GameObject;
}  // namespace eng

class MartPorter : public GameCharacter {
public:
    // Gap between the flights of the boxes taken in one go.
    static constexpr float BOX_FLIGHT_GAP = 0.1f;

    MartUpgradeType speedUpgradeType = MartUpgradeType::PORTER_SPEED;
    MartUpgradeType carryUpgradeType = MartUpgradeType::PORTER_CARRY;
    int porterIndex = 0;

    // Taken at creation: the path follower that walks it and its tree.
    eng::Handle<eng::PathFollower> _righAI;
    eng::Handle<eng::BehaviourTree> _behaviorTree;
    // One entry per box carried, in the order taken: {good, 1}.
    std::vector<BoxItemInfo> lstItemInfo;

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

    const std::vector<BoxItemInfo>& GetHandItems() const { return lstItemInfo; }
    // Before Init: the list becomes lstItemInfo and one empty box per entry is snapped into the arms.
    void RecoverHandPackage(const std::vector<BoxItemInfo>& items);
    // Drops every box of that good (a shelf that no longer takes boxes).
    void ClearItem(MartItem itemId);
    // Boxes held with that box tag.
    int BoxCnt(std::string_view boxTag);

    eng::BehaviourTree* behaviorTree() const { return _behaviorTree.get(); }
    MartBuilding HomeBuilding() const;

    // --- the transfers
    void LoadFromTruck();
    void DeliverToShelf(ShelfControl& shelf);

    // The box slots of a shelf, the boxes on it and in every porter's arms for its good.
    static int ShelfRoom(ShelfControl& shelf);

private:
    bool Standing() const;
    double Now() const;
};
