#pragma once
// The supermarket's process-wide state: money and diamonds, one record per building or area, the
// truck's load, the boxes on each box shelf, upgrade levels, the customers' wish pool and the fourth
// employee's flag. Loaded once at boot; each piece is written when its owner asks (the three scalar
// setters write at once). Also answers every upgrade value from the saved level and the table.
#include <map>
#include <optional>
#include <vector>

#include "foundation/singleton_base.h"
#include "platform/math/math.h"
#include "state/MartEnums.h"
#include "state/MartRecords.h"
#include "state/MartTuning.h"
#include "state/MartUpgradeDataScript.h"

class MartModel : public SingletonBase<MartModel>, public MartTuning {
    friend class SingletonBase<MartModel>;

public:
    // Value of a kind when the table has no row for the level (or the type is of another kind).
    static constexpr int FALLBACK_CARRY = 3;
    static constexpr float FALLBACK_SPEED = 5.0f;
    static constexpr int FALLBACK_SHELF_CAPACITY = 1;
    static constexpr int FALLBACK_PRICE = 0;
    static constexpr float FALLBACK_TIME = 1.0f;
    static constexpr int FALLBACK_BOX_COUNT = 3;

    // --- Values that save and notify at once ---------------------------------------------------

    int moneyCnt() const { return _moneyCnt; }
    // Reports the change to the visit counter, writes "money_cnt", raises MONEY_CHANGE.
    void setMoneyCnt(int value);
    // The visit counter lives in the supermarket layer above this one; it hooks itself in here.
    static inline void (*onMoneyDelta)(int delta) = nullptr;
    // Adds (or with a negative delta takes) money, saturating at the int range.
    void AddMoney(long long delta);

    int diamondCount() const { return _diamondCount; }
    // Writes "diamond_cnt", raises DIAMOND_CHANGE.
    void setDiamondCount(int value);
    void AddDiamond(long long delta);

    bool hasCustomerPacked() const { return _hasCustomerPacked; }
    void setHasCustomerPacked(bool value);

    // True from the first start; nothing changes it afterwards.
    bool unlockedVipEmployee() const { return _unlockedVipEmployee; }

    // --- State that changes in memory; the owner saves it with the matching Save ---------------

    std::map<int, MartBuildingInst> dicBuildingsInfo;            // building id -> record
    std::map<int, int> dicTruckItem;                             // MartItem -> boxes on the truck
    std::map<int, std::vector<BoxItemInfo>> dicShelfBoxInfo;     // box shelf id -> boxes in slot order
    std::map<int, MartUpgradeInfo> dicUpgradeInfo;               // MartUpgradeType -> level
    std::optional<CustomerWishItemPoolInfo> customerWishItemPoolInfo;  // none until the scene builds one
    std::optional<MartUpgradeDataScript> martUpgradeData;        // the upgrade table, once loaded
    MartItem convertOperatingItem = MartItem::NONE;               // product of the open conversion window
    std::map<MartUpgradeGroup, eng::Vec2> dicMainUpgradePosition;  // HUD upgrade buttons, global UI coords

    // The truck.
    int truckBoxCnt() const;
    int GetTruckItemCnt(MartItem item) const;
    void SetTruckItemCnt(MartItem item, int cnt);
    int truckTomotoCnt() const { return GetTruckItemCnt(MartItem::TOMATO); }
    void setTruckTomotoCnt(int v) { SetTruckItemCnt(MartItem::TOMATO, v); }
    int truckEggCnt() const { return GetTruckItemCnt(MartItem::EGG); }
    void setTruckEggCnt(int v) { SetTruckItemCnt(MartItem::EGG, v); }
    int truckSteakCnt() const { return GetTruckItemCnt(MartItem::STEAK); }
    void setTruckSteakCnt(int v) { SetTruckItemCnt(MartItem::STEAK, v); }
    int truckOrangeCnt() const { return GetTruckItemCnt(MartItem::ORANGE); }
    void setTruckOrangeCnt(int v) { SetTruckItemCnt(MartItem::ORANGE, v); }
    int truckFlourCnt() const { return GetTruckItemCnt(MartItem::FLOUR); }
    void setTruckFlourCnt(int v) { SetTruckItemCnt(MartItem::FLOUR, v); }
    int truckChickenCnt() const { return GetTruckItemCnt(MartItem::CHICKEN); }
    void setTruckChickenCnt(int v) { SetTruckItemCnt(MartItem::CHICKEN, v); }
    int truckLettuceCnt() const { return GetTruckItemCnt(MartItem::LETTUCE); }
    void setTruckLettuceCnt(int v) { SetTruckItemCnt(MartItem::LETTUCE, v); }
    int truckMilkCnt() const { return GetTruckItemCnt(MartItem::MILK); }
    void setTruckMilkCnt(int v) { SetTruckItemCnt(MartItem::MILK, v); }
    int truckSpaghettiCnt() const { return GetTruckItemCnt(MartItem::SPAGHETTI); }
    void setTruckSpaghettiCnt(int v) { SetTruckItemCnt(MartItem::SPAGHETTI, v); }

    // The boxes of a box shelf; a shelf without any gets a new empty list, stored, which the caller
    // may fill in place. The reference stays valid until the next LoadData.
    std::vector<BoxItemInfo>& GetShelfBoxInfoList(MartBuilding shelfId);
    std::vector<BoxItemInfo>& GetShelfBoxInfoList(int shelfId) { return GetShelfBoxInfoList(static_cast<MartBuilding>(shelfId)); }
    void SetShelfBoxInfoList(MartBuilding shelfId, std::vector<BoxItemInfo> list);

    // The record of a building; a new zeroed one (numSlot = the id) is stored when there is none, so
    // asking never fails. Edit it in place and call SaveBuildings. The reference stays valid until
    // the next LoadData.
    MartBuildingInst& GetMartBuildingInst(MartBuilding buildingId);
    MartBuildingInst& GetMartBuildingInst(int buildingId) { return GetMartBuildingInst(static_cast<MartBuilding>(buildingId)); }
    bool HasBuildingUnlock(MartBuilding buildingId);
    bool HasBuildingUnlock(int buildingId) { return HasBuildingUnlock(static_cast<MartBuilding>(buildingId)); }
    // Unlocked stands and tables (201..218).
    int GetProductionUnlockCnt() const;

    // --- Loading and saving ---------------------------------------------------------------------

    // Reads every key; a missing key gives its default, an unreadable one is logged and treated as
    // missing (its text stays in the store). Never throws. Runs once at boot: references handed out
    // before it do not survive it.
    void LoadData();
    void SaveBuildings() const;
    void SaveTruckItemInfo() const;
    void SaveShelfBoxInfo() const;
    void SaveUpgradeInfos() const;
    // Writes nothing while there is no pool.
    void SaveCustomerWishItemPool() const;

    // --- Upgrades ---------------------------------------------------------------------------------

    // Loads "Data/UpgradeData" once; a missing or unreadable table leaves an empty one (logged).
    void LoadUpgradeData();

    // The type's level record; a type never upgraded gets {0, 0}, kept in memory.
    MartUpgradeInfo& GetUpgradeInfo(MartUpgradeType type);
    int GetUpgradeLevel(MartUpgradeType type) { return GetUpgradeInfo(type).level; }
    // Sets the level (paid 0), writes "upgrade_info" at once, raises LEVEL_UPGRADE.
    void LevelUpgrade(MartUpgradeType type, int level);
    // Rows of the type in the table (0 without rows or outside 1..59).
    int GetTotalLevel(MartUpgradeType type) const;
    // Price of the next level, or -1 when there is none.
    int GetUpgradeNeedMoney(MartUpgradeType type);

    int GetUpCarry(MartUpgradeType type, int level) const;
    int GetCurUpCarry(MartUpgradeType type) { return GetUpCarry(type, GetUpgradeLevel(type)); }
    float GetUpSpeed(MartUpgradeType type, int level) const;
    float GetCurUpSpeed(MartUpgradeType type) { return GetUpSpeed(type, GetUpgradeLevel(type)); }
    int GetUpShelfCapacity(MartUpgradeType type, int level) const;
    // Goods one box holds on that box shelf at its current level; 1 for any other building.
    int GetUpShelfCapacity(MartBuilding buildingId);
    int GetUpBuildingPrice(MartUpgradeType type, int level) const;
    // Current selling price of a good; 0 for anything that is not a good.
    int GetUpItemPrice(MartItem item);
    float GetUpBuildingTime(MartUpgradeType type, int level) const;
    float GetUpBuildingTime(MartUpgradeType type) { return GetUpBuildingTime(type, GetUpgradeLevel(type)); }
    // Seconds a table takes per good of that product; 1.0 for anything else.
    float GetUpItemConvertTime(MartItem item);
    int GetUpShelfBoxCount(MartUpgradeType type, int level) const;
    // Box limit of a box shelf at its current level, -1 once its shelf-upgrade area is unlocked
    // (no limit); 1 for any other building.
    int GetUpShelfBoxCount(MartBuilding buildingId);

    static int SaturatingAdd(int a, long long b);

private:
    MartModel() = default;

    int _moneyCnt = 0;
    int _diamondCount = 0;
    bool _hasCustomerPacked = false;
    bool _unlockedVipEmployee = true;
};
