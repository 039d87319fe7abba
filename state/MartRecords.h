#pragma once
// The small records the supermarket, the runner and the windows pass around, and the ones saved in
// preferences. Field order is the saved member order.
#include <map>
#include <vector>

#include "foundation/serialized_transform.h"
#include "platform/json/json_record.h"
#include "state/MartEnums.h"

// Saved state of one building or area. `payed` is the money put into its pay-in pad so far; `cnt0`
// the goods on a stand's or table's selling side (or the bills in the checkout's pile); `cnt1` the
// raw goods waiting on a conversion table.
struct MartBuildingInst {
    int numSlot = 0;  // a MartBuilding
    int payed = 0;
    int unlocked = 0;  // unlocked when > 0
    int cnt0 = 0;
    int cnt1 = 0;

    bool isUnlocked() const { return unlocked > 0; }
};
MART_RECORD(MartBuildingInst, numSlot, payed, unlocked, cnt0, cnt1)

// A kind of goods with a count (runner rewards, unlocked goods).
struct MartItemInfo {
    MartItem itemId = MartItem::NONE;
    int cnt = 0;

    MartItemInfo() = default;
    MartItemInfo(MartItem item, int count) : itemId(item), cnt(count) {}
    bool operator==(const MartItemInfo&) const = default;
};
MART_RECORD(MartItemInfo, itemId, cnt)

// One box of one good with the number of goods in it.
struct BoxItemInfo {
    int id = 0;  // a MartItem
    int cnt = 0;

    bool operator==(const BoxItemInfo&) const = default;
};
MART_RECORD(BoxItemInfo, id, cnt)

// One line of a customer's wish list: the good, how many are wanted, how many are taken so far.
struct CustomWishItem {
    int itemId = 0;
    int wishCnt = 0;
    int cnt = 0;

    bool finished() const { return cnt >= wishCnt; }
    bool operator==(const CustomWishItem&) const = default;
};
MART_RECORD(CustomWishItem, itemId, wishCnt, cnt)

// A customer in the shop: look, the wish being served, the wishes and the pose.
struct CustomerSaveInfo {
    int skinIdx = 0;
    int curWishIdx = 0;
    std::vector<CustomWishItem> wishList;
    SerializedTransform transform;
};
MART_RECORD(CustomerSaveInfo, skinIdx, curWishIdx, wishList, transform)

// The wish pool drawn for a runner map: how many of each good (keyed by MartItem value) customers
// may still wish for.
struct CustomerWishItemPoolInfo {
    int mapId = 0;
    std::map<int, int> dicWishItemCnt;

    CustomerWishItemPoolInfo() = default;
    explicit CustomerWishItemPoolInfo(int map) : mapId(map) {}
};
MART_RECORD(CustomerWishItemPoolInfo, mapId, dicWishItemCnt)

// The level reached by one upgrade type. `paid` is kept for the saved form and is always 0.
struct MartUpgradeInfo {
    int level = 0;
    int paid = 0;

    MartUpgradeInfo() = default;
    MartUpgradeInfo(int lv, int paidMoney) : level(lv), paid(paidMoney) {}
};
MART_RECORD(MartUpgradeInfo, level, paid)

// A pay-in slot's price and the slots that must be unlocked before it; authored per slot in the
// scene, never saved.
struct MartSlotInfo {
    MartBuilding slotId = MartBuilding::NONE;
    int cost = 0;
    std::vector<MartBuilding> arrPreSlot;
};
MART_RECORD(MartSlotInfo, slotId, cost, arrPreSlot)

// What a shelf, stand or table holds, and for a table its raw good (NONE otherwise).
struct ShelfData {
    ShelfType shelfType = ShelfType::SHELF;
    MartItem itemId = MartItem::NONE;
    MartItem matItemId = MartItem::NONE;

    ShelfData() = default;
    ShelfData(ShelfType type, MartItem item, MartItem material) : shelfType(type), itemId(item), matItemId(material) {}
    bool operator==(const ShelfData&) const = default;
};
