/*
 * Keeps the supermarket's state in memory, moves it to and from the preference store, and answers
 * upgrade questions. LoadData fills the fields and LoadUpgradeData the table; until the table is
 * there, the value getters answer with their fallbacks. Money, diamonds and the packed flag are
 * written by their setters, and LevelUpgrade saves by itself, but buildings, truck and shelf boxes
 * change in memory until the matching Save is called. Questions about a good or a shelf go through
 * kGoodLines to an upgrade type, then to its saved level, then to the table row at that position.
 */
#include "state/MartModel.h"

#include <algorithm>
#include <limits>
#include <string>

#include "foundation/msg_type.h"
#include "foundation/prefs_backup.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "state/PrefsDef.h"
#include "state/SavedJson.h"

namespace {

using T = MartUpgradeType;

// Each source good with its product, box shelf, shelf-upgrade area and the upgrade types of its
// buildings.
struct GoodLine {
    MartItem source;
    MartItem product;
    MartBuilding shelf;
    // Once this area is unlocked, GetUpShelfBoxCount reports no box limit for the shelf.
    MartBuilding upgradeArea;
    T capacity;
    // Sets the selling price of the source good; convTablePrice does the same for the product.
    T productionPrice;
    T convTablePrice;
    T convTableSpeed;
    T boxCount;
};

// Lookups compare fields and do not depend on row order. Each good, shelf and area appears in one
// row, so the first match is the sole one; a good left out here would get the default answers of
// the lookups below.
constexpr GoodLine kGoodLines[] = {
    {MartItem::TOMATO, MartItem::CANNED_TOMATO, MartBuilding::SHELF_TOMATO, MartBuilding::AREA_UPGRADE_SHELF_TOMATO,
     T::TOMATO_SHELF_CAPACITY, T::TOMATO_PRODUCTION_PRICE, T::TOMATO_CONV_TABLE_PRICE, T::TOMATO_CONV_TABLE_SPEED,
     T::TOMATO_SHELF_BOX_COUNT},
    {MartItem::EGG, MartItem::FRIED_EGG, MartBuilding::SHELF_EGG, MartBuilding::AREA_UPGRADE_SHELF_EGG,
     T::EGG_SHELF_CAPACITY, T::EGG_PRODUCTION_PRICE, T::EGG_CONV_TABLE_PRICE, T::EGG_CONV_TABLE_SPEED,
     T::EGG_SHELF_BOX_COUNT},
    {MartItem::STEAK, MartItem::FRIED_STEAK, MartBuilding::SHELF_STEAK, MartBuilding::AREA_UPGRADE_SHELF_STEAK,
     T::STEAK_SHELF_CAPACITY, T::STEAK_PRODUCTION_PRICE, T::STEAK_CONV_TABLE_PRICE, T::STEAK_CONV_TABLE_SPEED,
     T::STEAK_SHELF_BOX_COUNT},
    {MartItem::ORANGE, MartItem::ORANGE_JUICE, MartBuilding::SHELF_ORANGE, MartBuilding::AREA_UPGRADE_SHELF_ORANGE,
     T::ORANGE_SHELF_CAPACITY, T::ORANGE_PRODUCTION_PRICE, T::ORANGE_CONV_TABLE_PRICE, T::ORANGE_CONV_TABLE_SPEED,
     T::ORANGE_SHELF_BOX_COUNT},
    {MartItem::FLOUR, MartItem::BREAD, MartBuilding::SHELF_FLOUR, MartBuilding::AREA_UPGRADE_SHELF_FLOUR,
     T::FLOUR_SHELF_CAPACITY, T::FLOUR_PRODUCTION_PRICE, T::FLOUR_CONV_TABLE_PRICE, T::FLOUR_CONV_TABLE_SPEED,
     T::FLOUR_SHELF_BOX_COUNT},
    {MartItem::CHICKEN, MartItem::FRIED_CHICKEN, MartBuilding::SHELF_CHICKEN, MartBuilding::AREA_UPGRADE_SHELF_CHICKEN,
     T::CHICKEN_SHELF_CAPACITY, T::CHICKEN_PRODUCTION_PRICE, T::CHICKEN_CONV_TABLE_PRICE, T::CHICKEN_CONV_TABLE_SPEED,
     T::CHICKEN_SHELF_BOX_COUNT},
    {MartItem::LETTUCE, MartItem::SALAD, MartBuilding::SHELF_LETTUCE, MartBuilding::AREA_UPGRADE_SHELF_LETTUCE,
     T::LETTUCE_SHELF_CAPACITY, T::LETTUCE_PRODUCTION_PRICE, T::LETTUCE_CONV_TABLE_PRICE, T::LETTUCE_CONV_TABLE_SPEED,
     T::LETTUCE_SHELF_BOX_COUNT},
    {MartItem::MILK, MartItem::CAKE, MartBuilding::SHELF_MILK, MartBuilding::AREA_UPGRADE_SHELF_MILK,
     T::MILK_SHELF_CAPACITY, T::MILK_PRODUCTION_PRICE, T::MILK_CONV_TABLE_PRICE, T::MILK_CONV_TABLE_SPEED,
     T::MILK_SHELF_BOX_COUNT},
    {MartItem::SPAGHETTI, MartItem::COOKED_SPAGHETTI, MartBuilding::SHELF_SPAGHETTI,
     MartBuilding::AREA_UPGRADE_SHELF_SPAGHETTI, T::SPAGHETTI_SHELF_CAPACITY, T::SPAGHETTI_PRODUCTION_PRICE,
     T::SPAGHETTI_CONV_TABLE_PRICE, T::SPAGHETTI_CONV_TABLE_SPEED, T::SPAGHETTI_SHELF_BOX_COUNT},
};

// Matches box shelf ids such as SHELF_EGG (302). A product stand or an upgrade area gives null,
// which callers must handle.
const GoodLine* lineOfShelf(MartBuilding shelf) {
    for (const auto& l : kGoodLines)
        if (l.shelf == shelf) return &l;
    return nullptr;
}

// The row at position `level` of a typed list, or null.
template <class Rec>
const Rec* rowAt(const std::vector<Rec>* list, int level) {
    // Level 0 is the first row, so a list of 5 rows answers levels 0 to 4, and level 5 gives null.
    if (!list || level < 0 || static_cast<std::size_t>(level) >= list->size()) return nullptr;
    return &(*list)[static_cast<std::size_t>(level)];
}

int clampToInt(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

// Adds in 64 bits and then clamps to int: 2,000,000,000 + 500,000,000 gives 2,147,483,647 instead
// of wrapping to a negative balance.
int MartModel::SaturatingAdd(int a, long long b) {
    // Any delta beyond twice the int range saturates the same way; clamping it first keeps the sum
    // itself from overflowing.
    constexpr long long kSpan = 1LL << 33;
    b = std::clamp(b, -kSpan, kSpan);
    return clampToInt(static_cast<long long>(a) + b);
}

// --- Scalars ------------------------------------------------------------------------------------

void MartModel::setMoneyCnt(int value) {
    // The old value is kept because the hook needs the difference, and the field is set before the
    // hook runs, so a hook that reads moneyCnt() sees the new amount. The subtraction is done in
    // long long since two ints can lie further apart than an int can hold. The message goes out
    // last, after the store has been given the value.
    const int old = _moneyCnt;
    _moneyCnt = value;
    if (onMoneyDelta) onMoneyDelta(clampToInt(static_cast<long long>(value) - old));
    eng::Prefs::instance().setInt(PrefsDef::MONEY_CNT, value);
    MsgType::MONEY_CHANGE(value);
}

// Going through the setter means the hook hears the change really made: adding 100 to
// 2,147,483,600 stops at 2,147,483,647 and reports 47.
void MartModel::AddMoney(long long delta) { setMoneyCnt(SaturatingAdd(_moneyCnt, delta)); }

void MartModel::setDiamondCount(int value) {
    _diamondCount = value;
    eng::Prefs::instance().setInt(PrefsDef::DIAMOND_CNT, value);
    MsgType::DIAMOND_CHANGE(value);
}

void MartModel::AddDiamond(long long delta) { setDiamondCount(SaturatingAdd(_diamondCount, delta)); }

// Raises no message, unlike the money and diamond setters. The flag is stored as 1 or 0, and
// LoadData takes just 1 as true.
void MartModel::setHasCustomerPacked(bool value) {
    _hasCustomerPacked = value;
    eng::Prefs::instance().setInt(PrefsDef::HAS_CUSTOMER_PACKED, value ? 1 : 0);
}

// --- Truck, shelves, buildings -------------------------------------------------------------------

int MartModel::truckBoxCnt() const {
    long long sum = 0;
    for (const auto& [item, cnt] : dicTruckItem) sum += cnt;
    return clampToInt(sum);
}

// Uses find rather than operator[], so asking about a good never adds a zero entry that would
// later be saved.
int MartModel::GetTruckItemCnt(MartItem item) const {
    auto it = dicTruckItem.find(static_cast<int>(item));
    return it == dicTruckItem.end() ? 0 : it->second;
}

void MartModel::SetTruckItemCnt(MartItem item, int cnt) { dicTruckItem[static_cast<int>(item)] = cnt; }

// operator[] creates the missing list. Adding other shelves does not move it, because std::map
// nodes keep their address.
std::vector<BoxItemInfo>& MartModel::GetShelfBoxInfoList(MartBuilding shelfId) {
    return dicShelfBoxInfo[static_cast<int>(shelfId)];
}

// Replaces the contents of the stored list. References to the list itself stay valid, but
// references or iterators to its former boxes do not.
void MartModel::SetShelfBoxInfoList(MartBuilding shelfId, std::vector<BoxItemInfo> list) {
    dicShelfBoxInfo[static_cast<int>(shelfId)] = std::move(list);
}

MartBuildingInst& MartModel::GetMartBuildingInst(MartBuilding buildingId) {
    const int id = static_cast<int>(buildingId);
    auto [it, added] = dicBuildingsInfo.try_emplace(id);
    // The id must be in the record itself: SaveBuildings writes the records without their map
    // keys, and LoadData files them again by numSlot.
    if (added) it->second.numSlot = id;
    return it->second;
}

// Not const, because asking about an unknown building stores a new record for it.
bool MartModel::HasBuildingUnlock(MartBuilding buildingId) { return GetMartBuildingInst(buildingId).isUnlocked(); }

int MartModel::GetProductionUnlockCnt() const {
    // The range is tested on the record's numSlot, not on the map key, and leaves out the markers
    // 200 and 219.
    int n = 0;
    for (const auto& [id, inst] : dicBuildingsInfo)
        if (inst.isUnlocked() && inst.numSlot >= 201 && inst.numSlot <= 218) ++n;
    return n;
}

// --- Loading and saving ----------------------------------------------------------------------------

void MartModel::LoadData() {
    // The fields are assigned directly instead of through the setters, so loading writes nothing
    // back, raises no message and reports no money change.
    _moneyCnt = PrefsBackup::GetInt(PrefsDef::MONEY_CNT, 0);
    _diamondCount = PrefsBackup::GetInt(PrefsDef::DIAMOND_CNT, 0);
    _hasCustomerPacked = PrefsBackup::GetInt(PrefsDef::HAS_CUSTOMER_PACKED, 0) == 1;

    // Emptied first so that records from an earlier load cannot remain beside the saved ones or
    // outlive a failed read.
    dicBuildingsInfo.clear();
    std::vector<MartBuildingInst> buildings;
    if (SavedJson::Read(PrefsDef::BUILDINGS_INFO, buildings))
        for (const auto& b : buildings) dicBuildingsInfo[b.numSlot] = b;  // a later record of a building wins

    dicTruckItem.clear();
    SavedJson::Read(PrefsDef::TRUCK_BOX_INFO, dicTruckItem);

    dicShelfBoxInfo.clear();
    SavedJson::Read(PrefsDef::SHELF_BOX_INFO, dicShelfBoxInfo);

    dicUpgradeInfo.clear();
    SavedJson::Read(PrefsDef::UPGRADE_INFO, dicUpgradeInfo);
    bool negativeLevel = false;
    for (auto& [type, info] : dicUpgradeInfo) {
        // Levels only ever rise from 0; a negative one can only be damage.
        if (info.level < 0) {
            eng::Log::warning("@MartModel saved level " + std::to_string(info.level) + " of upgrade " +
                              EnumName(static_cast<MartUpgradeType>(type)) + " read as 0");
            info.level = 0;
            negativeLevel = true;
        }
    }
    // Called once after the loop, however many levels were negative. It has to come before the
    // next SaveUpgradeInfos, which writes the corrected levels under the same key.
    if (negativeLevel) PrefsBackup::KeepAside(PrefsDef::UPGRADE_INFO, "a negative level");

    // Without a saved pool the field keeps what it holds (none at boot).
    CustomerWishItemPoolInfo pool;
    // Read into a local first, so a failed read cannot leave the model's own pool half filled.
    if (SavedJson::Read(PrefsDef::CUSTOMER_WISH_ITEN_POOL, pool)) customerWishItemPoolInfo = std::move(pool);

    // The default is 1 here, while the other integer keys default to 0.
    _unlockedVipEmployee = PrefsBackup::GetInt(PrefsDef::UNLOCKED_VIP_EMPLOYEE, 1) == 1;
}

// Writes a plain list in ascending id order; the keys are dropped because each record carries its
// numSlot.
void MartModel::SaveBuildings() const {
    std::vector<MartBuildingInst> list;
    list.reserve(dicBuildingsInfo.size());
    for (const auto& [id, inst] : dicBuildingsInfo) list.push_back(inst);
    SavedJson::Write(PrefsDef::BUILDINGS_INFO, list);
}

void MartModel::SaveTruckItemInfo() const { SavedJson::Write(PrefsDef::TRUCK_BOX_INFO, dicTruckItem); }

void MartModel::SaveShelfBoxInfo() const { SavedJson::Write(PrefsDef::SHELF_BOX_INFO, dicShelfBoxInfo); }

void MartModel::SaveUpgradeInfos() const { SavedJson::Write(PrefsDef::UPGRADE_INFO, dicUpgradeInfo); }

void MartModel::SaveCustomerWishItemPool() const {
    // Returning early leaves a pool saved earlier untouched in the store.
    if (!customerWishItemPoolInfo) return;
    SavedJson::Write(PrefsDef::CUSTOMER_WISH_ITEN_POOL, *customerWishItemPoolInfo);
}

// --- Upgrades --------------------------------------------------------------------------------------

void MartModel::LoadUpgradeData() {
    if (martUpgradeData) return;
    auto text = eng::Resources::loadText("Data/UpgradeData");
    if (!text) {
        eng::Log::error("@MartModel the upgrade table \"Data/UpgradeData\" is missing; every upgrade uses its fallback");
        // The empty table marks loading as done, so later calls return at the top and neither
        // retry nor log again.
        martUpgradeData.emplace();
        return;
    }
    martUpgradeData = MartUpgradeDataScript::FromJson(*text);
}

MartUpgradeInfo& MartModel::GetUpgradeInfo(MartUpgradeType type) {
    // try_emplace leaves an existing record as it is. A new one stays in the map, so the next
    // SaveUpgradeInfos writes it too.
    return dicUpgradeInfo.try_emplace(static_cast<int>(type), 0, 0).first->second;
}

// Stores and saves before raising the message, so listeners that ask for the level already get the
// new one. The level is not compared with the table; one without a row makes the value getters use
// their fallbacks.
void MartModel::LevelUpgrade(MartUpgradeType type, int level) {
    GetUpgradeInfo(type) = MartUpgradeInfo(level, 0);
    SaveUpgradeInfos();
    MsgType::LEVEL_UPGRADE(static_cast<int>(type));
}

// Counts rows including the one for level 0, so the highest level is this count minus one.
int MartModel::GetTotalLevel(MartUpgradeType type) const {
    if (!martUpgradeData || !IsMartUpgradeType(static_cast<int>(type))) return 0;
    return martUpgradeData->RowCount(type);
}

int MartModel::GetUpgradeNeedMoney(MartUpgradeType type) {
    const int level = GetUpgradeLevel(type);
    // With 5 rows, level 3 goes on to the price in row 4, while level 4 is the last and gives -1.
    // Without a table the total is 0, so any level from 0 up also returns here, before
    // martUpgradeData is dereferenced below.
    if (level >= GetTotalLevel(type) - 1) return -1;
    const auto* row = martUpgradeData->GetUpgradeData(type, level + 1);
    return row ? row->upMoney : -1;
}

// Takes the level as an argument, so a caller can also ask about a level not yet bought;
// GetCurUpCarry passes the saved one.
int MartModel::GetUpCarry(MartUpgradeType type, int level) const {
    const auto* row = martUpgradeData ? rowAt(martUpgradeData->CarryList(type), level) : nullptr;
    return row ? row->carry : FALLBACK_CARRY;
}

float MartModel::GetUpSpeed(MartUpgradeType type, int level) const {
    const auto* row = martUpgradeData ? rowAt(martUpgradeData->SpeedList(type), level) : nullptr;
    return row ? row->speed : FALLBACK_SPEED;
}

int MartModel::GetUpShelfCapacity(MartUpgradeType type, int level) const {
    const auto* row = martUpgradeData ? rowAt(martUpgradeData->CapacityList(type), level) : nullptr;
    return row ? row->capacity : FALLBACK_SHELF_CAPACITY;
}

// For SHELF_EGG at level 2 this finds the EGG line, takes EGG_SHELF_CAPACITY and reads the third
// row of its list.
int MartModel::GetUpShelfCapacity(MartBuilding buildingId) {
    const GoodLine* line = lineOfShelf(buildingId);
    if (!line) return 1;
    return GetUpShelfCapacity(line->capacity, GetUpgradeLevel(line->capacity));
}

int MartModel::GetUpBuildingPrice(MartUpgradeType type, int level) const {
    const auto* row = martUpgradeData ? rowAt(martUpgradeData->PriceList(type), level) : nullptr;
    return row ? row->price : FALLBACK_PRICE;
}

// A source good is priced by its production upgrade and a product by its table's: MILK uses
// MILK_PRODUCTION_PRICE, CAKE uses MILK_CONV_TABLE_PRICE. NONE and MAX match no line and give 0.
int MartModel::GetUpItemPrice(MartItem item) {
    for (const auto& l : kGoodLines) {
        if (l.source == item) return GetUpBuildingPrice(l.productionPrice, GetUpgradeLevel(l.productionPrice));
        if (l.product == item) return GetUpBuildingPrice(l.convTablePrice, GetUpgradeLevel(l.convTablePrice));
    }
    return 0;
}

float MartModel::GetUpBuildingTime(MartUpgradeType type, int level) const {
    const auto* row = martUpgradeData ? rowAt(martUpgradeData->TimeList(type), level) : nullptr;
    return row ? row->rate : FALLBACK_TIME;
}

// Compares products alone, so CANNED_TOMATO reads TOMATO_CONV_TABLE_SPEED while TOMATO itself gets
// 1.0.
float MartModel::GetUpItemConvertTime(MartItem item) {
    for (const auto& l : kGoodLines)
        if (l.product == item) return GetUpBuildingTime(l.convTableSpeed);
    return 1.0f;
}

int MartModel::GetUpShelfBoxCount(MartUpgradeType type, int level) const {
    const auto* row = martUpgradeData ? rowAt(martUpgradeData->BoxCountList(type), level) : nullptr;
    return row ? row->boxCount : FALLBACK_BOX_COUNT;
}

int MartModel::GetUpShelfBoxCount(MartBuilding buildingId) {
    const GoodLine* line = lineOfShelf(buildingId);
    if (!line) return 1;
    // Checked before the level, so box-count upgrades no longer matter once the area is unlocked.
    // Callers must test for -1 before comparing it with a number of boxes. The lookup may store a
    // new record for the area, which is why this method is not const.
    if (GetMartBuildingInst(line->upgradeArea).unlocked == 1) return -1;
    return GetUpShelfBoxCount(line->boxCount, GetUpgradeLevel(line->boxCount));
}
