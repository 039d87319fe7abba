#pragma once
// The supermarket's static rule operations, shared by the supermarket, the runner and the windows:
// which goods are source goods or products, the building, tag and icon of each good and its box,
// making goods and boxes in the scene, stock counts, reference prices, the truck's load, the split of
// a runner reward, upgrade groups, the one scene change, the store page, haptics and one UI move.
//
// No state of its own: everything is read from MartModel, CommonModel, the shelf registry, the
// scene's MartResourcePool and the scene manager. Values an operation does not handle are logged
// ("<operation> unhandle item: <name>") and give a neutral result (NONE, "", none, 0); nothing
// throws. Main thread only.
#include <any>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/delegate_def.h"
#include "mart/MartSceneCounter.h"  // IdleLeaveType
#include "platform/math/math.h"
#include "state/MartEnums.h"
#include "state/MartRecords.h"

namespace eng {
class Transform;
}

class GameTool {
public:
    // --- Kinds of goods
    static bool IsSourceItem(MartItem item);
    static bool IsConvertedItem(MartItem item);
    // The product made from a source good; NONE for anything else.
    static MartItem GetConvertedItem(MartItem item);

    // --- Buildings of a good
    // 200 + the good for 1..18 (its stand, or its table for a product); NONE otherwise (logged).
    static MartBuilding GetProductBuildingIdByItem(MartItem item);
    // The box shelf of a source good; NONE otherwise (logged).
    static MartBuilding GetShelfBuildingIdByItem(MartItem item);
    // 201..218 ascending, then the box shelves 301..309.
    static std::vector<MartBuilding> GetItemBuildings();
    // The nine conversion tables: 204, 205, 206, 210, 211, 212, 214, 216, 218.
    static std::vector<MartBuilding> GetConvertTableBuildings();

    // --- Names, tags and icons
    // NONE gives "" without a log line.
    static std::string ItemIdToTag(MartItem item);
    // Exact, case-sensitive.
    static MartItem ItemTagToId(std::string_view tag);
    static std::string ItemIdToBoxTag(MartItem item);
    static std::string ItemIdToIconUrl(MartItem item);
    // The display name of the two products that have a manual table; "" for every other good.
    static std::string GetItemName(MartItem item);

    // --- Goods and boxes in the scene (from MartResourcePool's templates)
    // A new good, returned as its transform; none for a value without a template (logged).
    static eng::Transform* CreateItemObject(MartItem item);
    // A new box of a source good, returned as its transform; none otherwise (logged).
    static eng::Transform* CreateBoxObjectByItemId(MartItem item);

    // --- Stock counts
    // Goods in the saved boxes of the good's box shelf.
    static int GetShelfMartItemCnt(MartItem item);
    // What the shop can still sell of a source good: its stand (when unlocked and present), its
    // boxes on the truck, the goods of its tag in the player's and employees' hands and the porters'
    // boxes of it (one per box).
    static int GetCanSaleItemCntInScene(MartItem item);
    // What the customers in the shop still want of a good.
    static int GetCustomNeedItemCnt(MartItem item);
    // Tops every box of a box shelf up to the shelf's capacity, saves the shelf and adds what was
    // added to the customers' wish pool. Nothing when the shelf has no box limit.
    static void FillUpShelfBoxes(MartBuilding shelfId);

    // --- Reference prices
    // The unlocked good with the highest selling price (the later building wins a tie); NONE when
    // nothing is unlocked.
    static MartItem GetMostExpensiveUnlockItem();
    // The reference price of that good (3 when it has none) times `factor`, truncated toward zero.
    static int GetWatchAdMoney(float factor);

    // --- Orderings of MartItemInfo (negative, 0 or positive)
    static int SortItemInfo(const MartItemInfo& l, const MartItemInfo& r);
    static int SortItemInfoByCnt(const MartItemInfo& l, const MartItemInfo& r);

    // --- Truck load (boxes per source good). These never save: the caller saves with
    // MartModel::SaveTruckItemInfo.
    static int GetTruckMartItemCnt(MartItem item);
    // Adds (or takes, for a negative count) boxes; the total never goes below 0. A positive count for
    // a shelf without box limit adds nothing and raises nothing. Raises TRUCK_ITEM_CHANGE otherwise.
    static void AddTruckItemCnt(MartItem item, int cnt);
    // Empties that good's truck count; TRUCK_ITEM_CHANGE is raised whatever the good.
    static void ClearTruckItem(MartItem item);
    // The source goods the shop sells (unlocked stands and tables), in the order first seen, with a
    // weight each (1 or 2) and the number of unlocked stands and tables.
    static std::vector<MartItem> GetUnlockedMartItems(std::map<MartItem, int>& weights, int& total);
    // Splits `cnt` boxes over the goods the shop sells; {TOMATO, cnt} when it sells nothing.
    static std::vector<MartItemInfo> RandomUnlockedMartItems(int cnt);

    // --- Upgrades
    static std::vector<MartUpgradeType> GetUpgradeTypes(MartUpgradeGroup group);
    // NONE for the types that need no building and for values outside 2..59.
    static MartBuilding GetBuildingOfUpgradeType(MartUpgradeType type);
    // Some upgrade of the group can be bought now (with checkMoney, also afforded).
    static bool HasUpgradeContent(MartUpgradeGroup group, bool checkMoney);

    // --- Scenes, store page, haptics, UI
    // The only scene change after the boot: ends the supermarket visit when leaving "Idle", asks the
    // engine for the scene, and writes the game mode of "Idle" or "StanckGame".
    static void ChangeScene(const std::string& sceneName, IdleLeaveType leaveFrom = IdleLeaveType::NONE);
    // The app's page in the platform's store.
    static void OpenScorePage();
    static std::string ScorePageUrl();
    // Raises the pending haptic pulses to `vibrateTimes` when vibration is on; never lowers them.
    static void Vibrate(int vibrateTimes);
    // Moves a UI object so that its centre ends at endXY and scales it to endScale, both over
    // `duration`; onComplete runs when the scale ends. The UI object is the window layer's.
    static void MoveAndScaleUI(const std::any& uiObject, float duration, eng::Vec2 endXY, eng::Vec2 endScale,
                               calleeVoid onComplete = {});
    // The position MoveAndScaleUI moves an object to: endXY less the offset of the object's pivot
    // from its centre (the pivot counts only when the object uses it as anchor).
    static eng::Vec2 MoveAndScaleUIEndPosition(eng::Vec2 endXY, eng::Vec2 pivot, bool pivotAsAnchor,
                                               eng::Vec2 actualSize);
};
