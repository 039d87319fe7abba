#pragma once
// A building that stores goods, keyed by its building id: a box shelf (301-309) holds boxes of one
// source good, a product stand (201-218) holds goods for customers and, for a conversion table's
// stand, also its raw goods. It registers itself by id, restores its stock from the saved game at
// scene start, saves it after every change made through it, counts the customers waiting at it, fills
// a newly unlocked stand (UNLOCK_BUILDING) and swaps a box shelf to the model of its new box count
// (LEVEL_UPGRADE).
//
// Scene data fields: "buildingId", "itemId", "matItemId" (ints of MartBuilding / MartItem),
// "lstShelfBoxes" (list of {"boxCount": int, "shelf": ref, "boxes": ref to a GamePackageBase}),
// "itemPos" (ref), "saleShelf" (ref), "salePackage" (ref), "matPackage" (ref), "waitingArea" (list
// of refs). The count widget is the child object named "ItemCnt", when there is one.
#include <map>
#include <string>
#include <vector>

#include "mart/GamePackageBase.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "state/MartEnums.h"

class ShelfControl : public eng::Component {
public:
    // One shelf model of a box shelf, per box count.
    struct ShelfBoxes {
        int boxCount = 0;  // -1: the model without boxes (no box limit)
        eng::Handle<eng::GameObject> shelf;
        eng::Handle<GamePackageBase> boxes;  // none on the -1 model
    };

    // --- registry of the current scene
    static std::map<MartBuilding, eng::Handle<ShelfControl>> shelfCtrls;
    // The registered component of the id, or none.
    static ShelfControl* GetShelfControl(MartBuilding buildingId);
    // Init on every registered component, in id order. An authoring error in one building is logged
    // and the others still start.
    static void InitAllShelfControl();
    // A registered stand or table (201-218) selling the good, chosen at random; none when there is none.
    static ShelfControl* GetProductShelfControlByItemId(MartItem item);

    // --- scene data
    MartBuilding buildingId = MartBuilding::NONE;
    MartItem itemId = MartItem::NONE;
    MartItem matItemId = MartItem::NONE;
    std::vector<ShelfBoxes> lstShelfBoxes;
    eng::Handle<eng::Transform> itemPos;
    eng::Handle<eng::GameObject> saleShelf;
    eng::Handle<GamePackageBase> salePackage;
    eng::Handle<GamePackageBase> matPackage;
    std::vector<eng::Handle<eng::Transform>> waitingArea;

    // --- state
    eng::Handle<eng::GameObject> itemCntUI;  // the "ItemCnt" child, the count widget over a box shelf
    std::string itemCntText;                 // what the count widget was last given ("x12")
    bool inited = false;
    std::vector<int> waitingCnt;

    // Picks the shelf model (box shelves) and restores the stock from the saved game. Throws on an
    // id that no rule handles (an authoring error).
    virtual void Init();

    // A new good of itemId at itemPos (world position and rotation, itemPos's local scale); none when
    // the good has no template.
    eng::Transform* CreateItem();
    // A new loose box of itemId holding as many new goods as the shelf's box capacity.
    eng::Transform* CreateShelfBox();
    // Saves the stock: the box list of a box shelf, or the building record of a stand.
    void SaveItemInfo();
    // Refreshes the count widget from the saved box list.
    void UpdateShelfItemCnt();
    // Boxes in the saved list of this shelf.
    int GetShelfItemBoxCnt();
    // The item in the highest occupied slot of salePackage (the box to take from next), or none.
    eng::Transform* GetLastBoxItem();

    // A waiting spot for a new customer: the first free one, or a random one when all are taken.
    // -1 (logged) when the building has no waiting spots.
    int DeployWaitingIdx();
    void LeaveWaitingIdx(int index);
    int GetWaitingCustomerCnt() const;

    // Empties a stand, or a box shelf with a box limit, and saves. Nothing calls it in play.
    void ClearSaleItems();

    void OnUnlockBuilding(int building);
    void OnLevelUpgrade(int upgradeType);
    // Swaps a box shelf to the model of its current box count, with a 0.3 s shrink and grow.
    void OnUpgradeShelfBoxCount();

    // True for the box shelves 301-309.
    bool IsBoxShelf() const;
    // The box shelf's box limit now (MartModel::GetUpShelfBoxCount); -1 means no limit.
    int CurrentBoxLimit() const;
    // The container inside a shelf box, or none.
    static GamePackageBase* BoxPackageOf(eng::Transform* box);

    // --- hooks
    void onCreate() override;
    void onDestroy() override;

private:
    void InitItemInfo();
    // Makes and snaps `count` goods into the container; returns false when the container refused one
    // (full) or could not be filled, after destroying what it refused.
    bool FillPackage(GamePackageBase* package, MartItem good, int count, float scale = -1.0f);
    // Makes the model of that box count the one in use and shows only it.
    void ShowShelfModel(int boxCount);
    // The second half of OnUpgradeShelfBoxCount, once the old model has shrunk.
    void SwapShelfModel(eng::GameObject* oldShelf, GamePackageBase* oldBoxes, int boxCount);
    void SetItemCntVisible(bool on);
    // "{1}: <text> {0}" with the object's name and the id's name, for authoring errors.
    std::string AuthoringError(const char* text) const;

    bool registered_ = false;
};
