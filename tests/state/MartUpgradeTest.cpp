/*
 * Checks how upgrade levels turn into times, prices, capacities and carry sizes by way of a table
 * parsed from JSON. The fixture puts a small table straight into the shop model, and the tests
 * then raise levels and read the values back. A level picks a row by its position among the rows
 * of its type, and a missing row or a type of the wrong kind gives a fallback. The last test
 * instead takes the path through the resource files, where the table is loaded once.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "StateFixture.h"
#include "foundation/msg_type.h"
#include "platform/log/log.h"
#include "state/PrefsDef.h"

using eng::LogCapture;
using T = MartUpgradeType;

namespace {

// EGG_CONV_TABLE_SPEED has five rows interleaved with others, and their `level` members lie: lookups
// must go by position. PLAYER_CARRY has no rows at all.
constexpr const char* kTable = R"([
  {"upgradeType": 31, "level": 9, "upAbility": 2.0, "upMoney": 0},
  {"upgradeType": 2, "level": 0, "upAbility": 2.9, "upMoney": 0},
  {"upgradeType": 31, "level": 9, "upAbility": 1.5, "upMoney": 40},
  {"upgradeType": 77, "level": 0, "upAbility": 1, "upMoney": 1},
  {"upgradeType": 31, "level": 0, "upAbility": 1.25, "upMoney": 90},
  {"upgradeType": 13, "level": 0, "upAbility": 6, "upMoney": 0},
  {"upgradeType": 31, "level": 1, "upAbility": 1.0, "upMoney": 200},
  {"upgradeType": 31, "level": 2, "upAbility": 0.5, "upMoney": 500},
  {"upgradeType": 38, "level": 0, "upAbility": 4, "upMoney": 0},
  {"upgradeType": 19, "level": 0, "upAbility": 11, "upMoney": 0},
  {"upgradeType": 25, "level": 0, "upAbility": 17, "upMoney": 0},
  "not a row"
])";

class MartUpgrade : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        // Setting the table directly keeps the results independent of the shipped data, so the
        // expected numbers can be read off kTable.
        mart().martUpgradeData = MartUpgradeDataScript::FromJson(kTable);
    }
};

TEST_F(MartUpgrade, RowsServeLevelsByPositionWithPricesAndEnd) {
    EXPECT_EQ(mart().GetTotalLevel(T::EGG_CONV_TABLE_SPEED), 5);
    // These are the upAbility values of type 31 in file order. Going by the level members would
    // fail, as two of the rows claim level 9.
    const float expected[] = {2.0f, 1.5f, 1.25f, 1.0f, 0.5f};
    for (int level = 0; level < 5; ++level)
        EXPECT_FLOAT_EQ(mart().GetUpBuildingTime(T::EGG_CONV_TABLE_SPEED, level), expected[level]) << level;
    // Five rows serve levels 0 to 4, so level 5 is the first one past the end.
    EXPECT_FLOAT_EQ(mart().GetUpBuildingTime(T::EGG_CONV_TABLE_SPEED, 5), MartModel::FALLBACK_TIME);

    EXPECT_EQ(mart().GetUpgradeNeedMoney(T::EGG_CONV_TABLE_SPEED), 40);  // level 0 -> row 1
    // The price is that of the next level: from level 3 it is row 4 with 500, while the convert
    // time still comes from row 3 with 1.0.
    mart().LevelUpgrade(T::EGG_CONV_TABLE_SPEED, 3);
    EXPECT_EQ(mart().GetUpgradeNeedMoney(T::EGG_CONV_TABLE_SPEED), 500);
    EXPECT_FLOAT_EQ(mart().GetUpItemConvertTime(MartItem::FRIED_EGG), 1.0f);
    mart().LevelUpgrade(T::EGG_CONV_TABLE_SPEED, 4);
    // Level 4 is the last row, so there is nothing left to buy and the price is -1, not 0, which
    // could be a real price.
    EXPECT_EQ(mart().GetUpgradeNeedMoney(T::EGG_CONV_TABLE_SPEED), -1);
    EXPECT_FLOAT_EQ(mart().GetUpItemConvertTime(MartItem::FRIED_EGG), 0.5f);
}

TEST_F(MartUpgrade, FallbacksForMissingRowsOtherKindsAndOtherBuildings) {
    // No rows: the player carries 3 at every level and has nothing to buy.
    for (int level : {0, 1, 7}) EXPECT_EQ(mart().GetUpCarry(T::PLAYER_CARRY, level), 3);
    EXPECT_EQ(mart().GetUpgradeNeedMoney(T::PLAYER_CARRY), -1);
    EXPECT_EQ(mart().GetTotalLevel(T::PLAYER_CARRY), 0);
    // A carry of 2.9 is 2 goods.
    EXPECT_EQ(mart().GetCurUpCarry(T::EMPLOYEE1_CARRY), 2);
    // Asking a type for a value of another kind gives that kind's fallback.
    EXPECT_EQ(mart().GetUpCarry(T::EGG_CONV_TABLE_SPEED, 0), MartModel::FALLBACK_CARRY);
    EXPECT_FLOAT_EQ(mart().GetUpSpeed(T::EMPLOYEE1_CARRY, 0), MartModel::FALLBACK_SPEED);
    EXPECT_EQ(mart().GetUpBuildingPrice(T::EGG_SHELF_CAPACITY, 0), MartModel::FALLBACK_PRICE);
    // This type is of the right kind but has no rows, which leads to the fallback as well.
    EXPECT_EQ(mart().GetUpShelfBoxCount(T::TOMATO_SHELF_BOX_COUNT, 0), MartModel::FALLBACK_BOX_COUNT);

    struct Case {
        MartBuilding building;
        int capacity;
        int boxCount;
    };
    // Only the egg shelf has rows, 6 for capacity and 4 for boxes. The tomato shelf falls back to
    // 1 and 3, and buildings that are not shelves give 1 for both.
    for (Case c : {Case{MartBuilding::SHELF_EGG, 6, 4}, Case{MartBuilding::SHELF_TOMATO, 1, 3},
                   Case{MartBuilding::PRODUCT_FRIED_EGG, 1, 1}, Case{MartBuilding::PRODUCT_TOMATO, 1, 1},
                   Case{MartBuilding::CHECKOUT_COUNTER, 1, 1}}) {
        EXPECT_EQ(mart().GetUpShelfCapacity(c.building), c.capacity) << EnumName(c.building);
        EXPECT_EQ(mart().GetUpShelfBoxCount(c.building), c.boxCount) << EnumName(c.building);
    }

    EXPECT_EQ(mart().GetUpItemPrice(MartItem::EGG), 11);
    EXPECT_EQ(mart().GetUpItemPrice(MartItem::FRIED_EGG), 17);
    // Tomato has no price rows, and NONE and MAX are not goods; all three give 0 instead of
    // failing.
    EXPECT_EQ(mart().GetUpItemPrice(MartItem::TOMATO), 0);
    EXPECT_EQ(mart().GetUpItemPrice(MartItem::NONE), 0);
    EXPECT_EQ(mart().GetUpItemPrice(MartItem::MAX), 0);
    EXPECT_FLOAT_EQ(mart().GetUpItemConvertTime(MartItem::EGG), 1.0f);  // a source good has no table
    EXPECT_FLOAT_EQ(mart().GetUpBuildingTime(T::CHECKOUT_SPEED), 1.0f);
}

TEST_F(MartUpgrade, UnlockedShelfUpgradeAreaLiftsTheBoxLimit) {
    // Level 0 keeps the table's limit of 4 boxes in force, so the -1 below comes from the unlocked
    // area alone. The tomato shelf, with its own area untouched, stays at 3.
    mart().LevelUpgrade(T::EGG_SHELF_BOX_COUNT, 0);
    mart().GetMartBuildingInst(MartBuilding::AREA_UPGRADE_SHELF_EGG).unlocked = 1;
    EXPECT_EQ(mart().GetUpShelfBoxCount(MartBuilding::SHELF_EGG), -1);
    EXPECT_EQ(mart().GetUpShelfBoxCount(MartBuilding::SHELF_TOMATO), 3);
}

TEST_F(MartUpgrade, UnknownTypesAndNonRowsAreLoggedAndKeptOutOfTheTypedLists) {
    LogCapture log;
    // The fixture parsed this text before the log capture existed, so it is parsed again here to
    // catch the messages.
    MartUpgradeDataScript script = MartUpgradeDataScript::FromJson(kTable);
    EXPECT_TRUE(log.contains("未处理的升级类型77"));
    EXPECT_TRUE(log.contains("not row objects"));
    // Rows of an unknown type are kept in the raw map, yet a typed query for 77 still finds no
    // levels.
    ASSERT_EQ(script.dicUpgradeData.count(77), 1u);
    EXPECT_EQ(mart().GetTotalLevel(static_cast<T>(77)), 0);
    EXPECT_EQ(script.lstEggConvTableSpeed.size(), 5u);
    EXPECT_EQ(script.lstEmployee1Carry.size(), 1u);
    EXPECT_EQ(script.dicUpgradeData.size(), 7u);  // six known types and 77; the text is no row
}

TEST_F(MartUpgrade, LevelUpgradeSavesAtOnceAndNotifies) {
    int raised = 0;
    // The handler refers to a local variable, so it is removed right after the one call it has to
    // observe.
    calleeInt2Void handler([&](int type) { raised = type; });
    MsgType::LEVEL_UPGRADE += handler;
    mart().LevelUpgrade(T::EGG_SHELF_CAPACITY, 2);
    MsgType::LEVEL_UPGRADE -= handler;
    EXPECT_EQ(raised, static_cast<int>(T::EGG_SHELF_CAPACITY));
    // No save call was made, so this text shows that LevelUpgrade itself wrote the store.
    EXPECT_EQ(prefs().getString(PrefsDef::UPGRADE_INFO), R"({"13":{"level":2,"paid":0}})");
}

TEST_F(MartUpgrade, UnreadableOrMissingTableGivesEmptyTableWithLogLine) {
    LogCapture log;
    // Empty text, an object instead of a list, a cut-off list and a valid null: each gives an
    // empty table, and together they log at least four errors.
    for (const char* text : {"", "{\"upgradeType\": 1}", "[{\"upgradeType\": 1,", "null"}) {
        MartUpgradeDataScript script = MartUpgradeDataScript::FromJson(text);
        EXPECT_TRUE(script.dicUpgradeData.empty()) << text;
    }
    EXPECT_GE(log.count(eng::LogLevel::Error), 4);

    log.clear();
    const auto empty = std::filesystem::temp_directory_path() / "mart_state_no_assets";
    std::filesystem::create_directories(empty);
    eng::Resources::setRoot(empty.string());
    // The table from SetUp has to go first, because LoadUpgradeData does nothing while one is
    // present.
    mart().martUpgradeData.reset();
    mart().LoadUpgradeData();
    // A failed load still leaves a table, only without rows. Its presence marks the load as done,
    // and queries then use their fallbacks, such as a carry of 3.
    ASSERT_TRUE(mart().martUpgradeData.has_value());
    EXPECT_TRUE(mart().martUpgradeData->dicUpgradeData.empty());
    EXPECT_TRUE(log.contains("Data/UpgradeData"));
    EXPECT_EQ(mart().GetCurUpCarry(T::PLAYER_CARRY), 3);
    // Loaded once: a later call does not retry or replace the table.
    eng::Resources::setRoot(MART_ASSETS);
    // The real assets can be found again, so a table that stays empty proves that the call did not
    // read them.
    mart().LoadUpgradeData();
    EXPECT_TRUE(mart().martUpgradeData->dicUpgradeData.empty());
}

}  // namespace
