/*
 * Takes the shop model through loading, changing and saving against the preferences store, and
 * compares both the stored text and the reloaded state. Buildings, truck, shelves, upgrades and
 * the wish pool are edited in memory and reach the store through their own save calls, while
 * money, diamonds and the packed flag are written by their setters. Damaged text is put into the
 * store before LoadData to show how much of the state is lost with it. The model outlives a single
 * load, so tests that reload clear or replace old state first where it could hide a failure.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "StateFixture.h"
#include "foundation/msg_type.h"
#include "mart/MartSceneCounter.h"
#include "platform/log/log.h"
#include "state/PrefsDef.h"
#include "state/StateSummary.h"

using eng::LogCapture;

namespace {

class MartModelSave : public StateTest {};

TEST_F(MartModelSave, FreshInstallLoadsAnEmptyShop) {
    prefs().setInt(PrefsDef::CUR_GAME_MODE, 2);  // a store that knows only the mode
    mart().LoadData();
    CommonModel::inst().LoadData();
    ParkourModel::inst().LoadData();
    EXPECT_EQ(mart().moneyCnt(), 0);
    EXPECT_EQ(mart().diamondCount(), 0);
    EXPECT_FALSE(mart().hasCustomerPacked());
    // This flag is on by default, unlike the packed flag above it, so a store without the key must
    // not read as false.
    EXPECT_TRUE(mart().unlockedVipEmployee());
    EXPECT_TRUE(mart().dicBuildingsInfo.empty());
    EXPECT_EQ(mart().truckBoxCnt(), 0);
    EXPECT_FALSE(mart().customerWishItemPoolInfo.has_value());
    EXPECT_EQ(mart().GetUpgradeLevel(MartUpgradeType::PLAYER_CARRY), 0);
    EXPECT_EQ(CommonModel::inst().gameMode(), GameMode::IDLE);
    // Maps count from 1, so a missing key gives 1 and not 0.
    EXPECT_EQ(ParkourModel::inst().curMapId(), 1);
}

TEST_F(MartModelSave, EverySavedPieceKeepsItsFormatAndReloadsTheSame) {
    // Edits go through the returned references; nothing is copied out and lost.
    MartBuildingInst& stand = mart().GetMartBuildingInst(MartBuilding::PRODUCT_TOMATO);
    stand.unlocked = 1;
    stand.payed = 120;
    stand.cnt0 = 7;
    // The question itself creates the record, which is why slot 302 turns up in the saved text
    // below although nothing set it.
    EXPECT_FALSE(mart().HasBuildingUnlock(MartBuilding::SHELF_EGG));  // adds a zeroed record
    mart().GetMartBuildingInst(MartBuilding::PRODUCT_CANNED_TOMATO).unlocked = 1;
    mart().GetMartBuildingInst(MartBuilding::PRODUCT_CANNED_TOMATO).cnt1 = 2;
    mart().setTruckTomotoCnt(3);
    mart().setTruckEggCnt(2);
    mart().GetShelfBoxInfoList(MartBuilding::SHELF_TOMATO).push_back({1, 4});
    mart().GetShelfBoxInfoList(MartBuilding::SHELF_TOMATO).push_back({1, 2});
    mart().GetUpgradeInfo(MartUpgradeType::TOMATO_SHELF_CAPACITY).level = 2;
    CustomerWishItemPoolInfo pool(4);
    pool.dicWishItemCnt = {{1, 5}, {4, 2}};
    mart().customerWishItemPoolInfo = pool;

    // Edits made through references do not reach the store by themselves; each collection has to
    // be saved explicitly.
    mart().SaveBuildings();
    mart().SaveTruckItemInfo();
    mart().SaveShelfBoxInfo();
    mart().SaveUpgradeInfos();
    mart().SaveCustomerWishItemPool();
    // These three have no save call because the setters write their keys at once.
    mart().setMoneyCnt(345);
    mart().setDiamondCount(6);
    mart().setHasCustomerPacked(true);

    // The records come out in slot order 201, 204, 302, although 302 was created before 204.
    // Comparing the exact text also fixes the order of the members.
    EXPECT_EQ(prefs().getString(PrefsDef::BUILDINGS_INFO),
              R"([{"numSlot":201,"payed":120,"unlocked":1,"cnt0":7,"cnt1":0},)"
              R"({"numSlot":204,"payed":0,"unlocked":1,"cnt0":0,"cnt1":2},)"
              R"({"numSlot":302,"payed":0,"unlocked":0,"cnt0":0,"cnt1":0}])");
    EXPECT_EQ(prefs().getString(PrefsDef::TRUCK_BOX_INFO), R"({"1":3,"2":2})");
    // Two boxes of the same item stay separate entries in the order they were added; they are not
    // merged into one box of 6.
    EXPECT_EQ(prefs().getString(PrefsDef::SHELF_BOX_INFO), R"({"301":[{"id":1,"cnt":4},{"id":1,"cnt":2}]})");
    EXPECT_EQ(prefs().getString(PrefsDef::UPGRADE_INFO), R"({"12":{"level":2,"paid":0}})");
    EXPECT_EQ(prefs().getString(PrefsDef::CUSTOMER_WISH_ITEN_POOL), R"({"mapId":4,"dicWishItemCnt":{"1":5,"4":2}})");
    EXPECT_EQ(prefs().getInt(PrefsDef::MONEY_CNT), 345);
    EXPECT_EQ(prefs().getInt(PrefsDef::DIAMOND_CNT), 6);
    EXPECT_EQ(prefs().getInt(PrefsDef::HAS_CUSTOMER_PACKED), 1);

    // With the buildings and the pool emptied, their values below can only come from the store.
    // The truck and shelves are left filled, so a load that added to them would show up, for
    // example as 10 truck goods instead of 5.
    mart().dicBuildingsInfo.clear();
    mart().customerWishItemPoolInfo.reset();
    mart().LoadData();
    EXPECT_EQ(mart().moneyCnt(), 345);
    EXPECT_EQ(mart().diamondCount(), 6);
    EXPECT_TRUE(mart().hasCustomerPacked());
    EXPECT_TRUE(mart().HasBuildingUnlock(MartBuilding::PRODUCT_TOMATO));
    EXPECT_EQ(mart().GetMartBuildingInst(MartBuilding::PRODUCT_TOMATO).cnt0, 7);
    // Slots 201 and 204 count; the egg shelf has a record too, but it is locked.
    EXPECT_EQ(mart().GetProductionUnlockCnt(), 2);
    EXPECT_EQ(mart().truckBoxCnt(), 5);
    EXPECT_EQ(mart().truckEggCnt(), 2);
    EXPECT_EQ(mart().truckSpaghettiCnt(), 0);
    EXPECT_EQ(mart().GetShelfBoxInfoList(MartBuilding::SHELF_TOMATO), (std::vector<BoxItemInfo>{{1, 4}, {1, 2}}));
    EXPECT_EQ(mart().GetUpgradeLevel(MartUpgradeType::TOMATO_SHELF_CAPACITY), 2);
    ASSERT_TRUE(mart().customerWishItemPoolInfo.has_value());
    EXPECT_EQ(mart().customerWishItemPoolInfo->mapId, 4);
    EXPECT_EQ(mart().customerWishItemPoolInfo->dicWishItemCnt, (std::map<int, int>{{1, 5}, {4, 2}}));

    // The summary uses enum names instead of numbers and leaves out the locked egg shelf.
    const auto summary = stateSummary();
    EXPECT_EQ(summary["money"], 345);
    EXPECT_EQ(summary["upgrades"], nlohmann::ordered_json::parse(R"({"TOMATO_SHELF_CAPACITY":2})"));
    EXPECT_EQ(summary["unlockedBuildings"],
              nlohmann::ordered_json::parse(R"(["PRODUCT_TOMATO","PRODUCT_CANNED_TOMATO"])"));
}

TEST_F(MartModelSave, LaterRecordOfTheSameBuildingWinsAndMissingFieldsDefault) {
    // The second record for slot 201 replaces the first as a whole. Nothing is merged, so unlocked
    // falls back from 1 to 0 and cnt0 from 3 to 0. Slot 106 shows that a value of 2 also counts as
    // unlocked.
    prefs().setString(PrefsDef::BUILDINGS_INFO,
                      R"([{"numSlot":201,"unlocked":1,"cnt0":3},{"numSlot":201,"payed":9},{"numSlot":106,"unlocked":2}])");
    mart().LoadData();
    const MartBuildingInst& stand = mart().GetMartBuildingInst(MartBuilding::PRODUCT_TOMATO);
    EXPECT_EQ(stand.payed, 9);
    EXPECT_EQ(stand.unlocked, 0);
    EXPECT_EQ(stand.cnt0, 0);
    EXPECT_TRUE(mart().HasBuildingUnlock(MartBuilding::AREA_HIRE_EMPLOYEE));
}

// A damaged piece reads as absent, is logged, stays stored as it was, and costs no other piece.
TEST_F(MartModelSave, MalformedSavedPiecesAreAbsentAndCostNothingElse) {
    struct Case {
        const char* key;
        const char* text;
    };
    // Some texts do not parse, and others are valid JSON of the wrong shape, such as a list where
    // an object is expected. Both must end the same way.
    const Case cases[] = {
        {PrefsDef::BUILDINGS_INFO, ""},
        {PrefsDef::BUILDINGS_INFO, "{\"numSlot\":201}"},
        {PrefsDef::BUILDINGS_INFO, "[{\"numSlot\":201,"},
        {PrefsDef::TRUCK_BOX_INFO, "[3,4]"},
        {PrefsDef::TRUCK_BOX_INFO, "null"},
        {PrefsDef::SHELF_BOX_INFO, "\"boxes\""},
        {PrefsDef::UPGRADE_INFO, "[]"},
        {PrefsDef::UPGRADE_INFO, "not json at all"},
        {PrefsDef::CUSTOMER_WISH_ITEN_POOL, "[1]"},
    };
    // good[i] is the valid text for keys[i], so the two arrays must keep the same order and
    // length.
    const std::string good[] = {R"([{"numSlot":201,"payed":0,"unlocked":1,"cnt0":0,"cnt1":0}])", R"({"1":3})",
                                R"({"301":[{"id":1,"cnt":4}]})", R"({"12":{"level":2,"paid":0}})",
                                R"({"mapId":2,"dicWishItemCnt":{"1":5}})"};
    const char* keys[] = {PrefsDef::BUILDINGS_INFO, PrefsDef::TRUCK_BOX_INFO, PrefsDef::SHELF_BOX_INFO,
                          PrefsDef::UPGRADE_INFO, PrefsDef::CUSTOMER_WISH_ITEN_POOL};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        // Each case starts from a new store with five valid pieces, and then exactly one of them
        // is overwritten with the damaged text.
        prefs().openMemory();
        prefs().setInt(PrefsDef::MONEY_CNT, 77);
        for (int i = 0; i < 5; ++i) prefs().setString(keys[i], good[i]);
        prefs().setString(c.key, c.text);
        // The pool from the previous case is still in the model and could be mistaken for one
        // loaded now.
        mart().customerWishItemPoolInfo.reset();

        LogCapture log;
        ASSERT_NO_THROW(mart().LoadData());
        EXPECT_GE(log.count(eng::LogLevel::Warning) + log.count(eng::LogLevel::Error), 1);
        EXPECT_EQ(prefs().getString(c.key), c.text);  // still there to inspect or repair
        EXPECT_EQ(mart().moneyCnt(), 77);

        // As a std::string the key is compared by its characters; comparing the two pointers would
        // not be reliable.
        const std::string key = c.key;
        // Each valid piece holds one entry. The maps are not cleared between cases, so a size of 0
        // also shows that a damaged piece empties what an earlier load left behind.
        EXPECT_EQ(mart().dicBuildingsInfo.size(), key == PrefsDef::BUILDINGS_INFO ? 0u : 1u);
        EXPECT_EQ(mart().truckBoxCnt(), key == PrefsDef::TRUCK_BOX_INFO ? 0 : 3);
        EXPECT_EQ(mart().dicShelfBoxInfo.size(), key == PrefsDef::SHELF_BOX_INFO ? 0u : 1u);
        EXPECT_EQ(mart().dicUpgradeInfo.size(), key == PrefsDef::UPGRADE_INFO ? 0u : 1u);
        EXPECT_EQ(mart().customerWishItemPoolInfo.has_value(), key != PrefsDef::CUSTOMER_WISH_ITEN_POOL);
    }
}

TEST_F(MartModelSave, DamageInsideAPieceCostsOnlyThatPart) {
    // Slot 301 holds an object instead of a list and reads as empty, and "x" is not a slot number.
    // In slot 302 the stray 7 becomes a zeroed box, so the list still has two entries.
    prefs().setString(PrefsDef::SHELF_BOX_INFO, R"({"301":{"id":1},"x":[],"302":[{"id":2,"cnt":5},7]})");
    prefs().setString(PrefsDef::CUSTOMER_WISH_ITEN_POOL, R"({"mapId":2,"dicWishItemCnt":[5]})");
    LogCapture log;
    mart().LoadData();
    EXPECT_GE(log.count(eng::LogLevel::Warning), 2);
    EXPECT_TRUE(mart().GetShelfBoxInfoList(MartBuilding::SHELF_TOMATO).empty());
    EXPECT_EQ(mart().GetShelfBoxInfoList(MartBuilding::SHELF_EGG), (std::vector<BoxItemInfo>{{2, 5}, {0, 0}}));
    ASSERT_TRUE(mart().customerWishItemPoolInfo.has_value());
    // The damaged item counts are lost, but the map id next to them is kept.
    EXPECT_EQ(mart().customerWishItemPoolInfo->mapId, 2);
    EXPECT_TRUE(mart().customerWishItemPoolInfo->dicWishItemCnt.empty());
}

TEST_F(MartModelSave, MoneyChangesReportSaveAndNotifyEvenWhenUnchanged) {
    std::vector<int> balances;
    // The handler writes to a local vector by reference, so it must be unregistered before the
    // test ends; later money changes would otherwise write to a vector that is gone.
    calleeInt2Void handler([&](int balance) { balances.push_back(balance); });
    MsgType::MONEY_CHANGE += handler;
    mart().setMoneyCnt(100);
    MartSceneCounter::Join(false);  // zero the visit sums
    mart().setMoneyCnt(100);
    mart().AddMoney(-30);
    mart().AddMoney(50);
    MsgType::MONEY_CHANGE -= handler;
    // Setting 100 a second time still notifies, hence the repeated value, followed by 100 - 30 =
    // 70 and 70 + 50 = 120.
    EXPECT_EQ(balances, (std::vector<int>{100, 100, 70, 120}));
    // Costs are summed as a negative number. The first change to 100 came before Join and the
    // second was a change of 0, so neither counts.
    EXPECT_EQ(MartSceneCounter::GetCost(), -30);
    EXPECT_EQ(MartSceneCounter::GetEarn(), 50);
    EXPECT_EQ(prefs().getInt(PrefsDef::MONEY_CNT), 120);
}

TEST_F(MartModelSave, MoneyArithmeticSaturatesInsteadOfWrapping) {
    // The delta is wider than the balance. With 10 + LLONG_MAX even a long long sum would
    // overflow, so widening alone is not enough. The last case, INT_MAX - 1, shows that a balance
    // at the limit can still move away from it.
    struct Case {
        int start;
        long long delta;
        int expected;
    };
    for (Case c : {Case{INT_MAX - 5, 100, INT_MAX}, Case{INT_MAX, INT_MAX, INT_MAX}, Case{10, LLONG_MAX, INT_MAX},
                   Case{INT_MIN + 1, -2, INT_MIN}, Case{5, LLONG_MIN, INT_MIN}, Case{INT_MAX, -1, INT_MAX - 1}}) {
        mart().setMoneyCnt(c.start);
        mart().AddMoney(c.delta);
        EXPECT_EQ(mart().moneyCnt(), c.expected) << c.start << " + " << c.delta;
        EXPECT_EQ(prefs().getInt(PrefsDef::MONEY_CNT), c.expected);
    }
    // A swing across the whole range is reported as the largest change an int can hold, and the
    // visit's sums stop at the edge instead of wrapping.
    mart().setMoneyCnt(INT_MIN);
    // Joining after the balance is already at INT_MIN keeps the jump to that starting point out of
    // the sums.
    MartSceneCounter::Join(false);
    // A full swing is 4294967295, about twice what an int holds, so one rise already fills the
    // earnings. The second rise would push them past the edge.
    mart().setMoneyCnt(INT_MAX);
    mart().setMoneyCnt(INT_MIN);
    mart().setMoneyCnt(INT_MAX);
    EXPECT_EQ(MartSceneCounter::GetEarn(), INT_MAX);
    EXPECT_EQ(MartSceneCounter::GetCost(), INT_MIN);

    mart().setDiamondCount(INT_MAX);
    // Diamonds stop at the same upper limit as money.
    mart().AddDiamond(1);
    EXPECT_EQ(mart().diamondCount(), INT_MAX);
}

TEST_F(MartModelSave, NegativeSavedLevelsReadAsZero) {
    // The negative level is read as 0 and the log names the upgrade. The second entry has no paid
    // member and still keeps its level 3.
    prefs().setString(PrefsDef::UPGRADE_INFO, R"({"1":{"level":-4,"paid":0},"2":{"level":3}})");
    LogCapture log;
    mart().LoadData();
    EXPECT_EQ(mart().GetUpgradeLevel(MartUpgradeType::PLAYER_CARRY), 0);
    EXPECT_EQ(mart().GetUpgradeLevel(MartUpgradeType::EMPLOYEE1_CARRY), 3);
    EXPECT_TRUE(log.contains("PLAYER_CARRY"));
}

}  // namespace
