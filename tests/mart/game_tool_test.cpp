/*
 * Checks the static helpers of GameTool: the lookups between goods, tags, icons and buildings, the
 * truck and shelf stock, the unlock and upgrade queries, and the calls that create objects or
 * change scenes. The models, the preferences and the truck event are shared by the whole process,
 * so the base fixture rebuilds them before a test and detaches its event handler afterwards. Tests
 * that need objects load scenes and templates from a temporary asset folder, and a derived fixture
 * adds a stocked shop on top of the base setup. The language test uses no fixture and resets the
 * shared state itself.
 */
#include <gtest/gtest.h>

#include "tests/game_test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "foundation/msg_type.h"
#include "foundation/prefs_json_util.h"
#include "mart/GameTool.h"
#include "mart/MartResourcePool.h"
#include "mart/MartPlayer.h"
#include "mart/ShelfControl.h"
#include "mart/register_scene_companions.h"
#include "mart/register_containers.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "state/CommonModel.h"
#include "state/LangueModel.h"
#include "state/MartModel.h"
#include "state/PrefsDef.h"
#include "state/SavedJson.h"

namespace {

// PLAYER_CARRY has two levels; the lettuce box count three; EMPLOYEE1_CARRY two.
constexpr const char* kUpgradeTable = R"([
    {"upgradeType": 1, "level": 0, "upAbility": 3, "upMoney": 0},
    {"upgradeType": 1, "level": 1, "upAbility": 4, "upMoney": 100},
    {"upgradeType": 2, "level": 0, "upAbility": 3, "upMoney": 0},
    {"upgradeType": 2, "level": 1, "upAbility": 4, "upMoney": 50},
    {"upgradeType": 49, "level": 0, "upAbility": 2, "upMoney": 0},
    {"upgradeType": 49, "level": 1, "upAbility": 3, "upMoney": 30},
    {"upgradeType": 49, "level": 2, "upAbility": 4, "upMoney": 60}
])";

// Fresh saved state for every test: an empty store, the models reloaded from it, the table above.
class GameToolTest : public ::testing::Test {
protected:
    // The order matters: the process state is reset, then an empty in-memory store is opened, and
    // only then do the models load, so they read nothing left by an earlier test. The upgrade
    // table is installed after the load.
    void SetUp() override {
        // No language picked yet, as in a fresh process: names read as written in code.
        gametest::ResetProcessState();
        eng::Prefs::instance().openMemory();
        MartModel& model = MartModel::inst();
        model.LoadData();
        model.customerWishItemPoolInfo.reset();
        model.martUpgradeData = MartUpgradeDataScript::FromJson(kUpgradeTable);
        CommonModel::inst().LoadData();
        CommonModel::inst().leftVibrateTimes = 0;
        // A fixed seed makes the random split of boxes give the same sequence on every run.
        eng::Random::shared().seed(7);
        truckEvents_ = 0;
        // The handler captures this fixture and counts the raised events, so tests can tell a
        // change that was announced from one that was ignored.
        onTruck_ = calleeVoid([this] { ++truckEvents_; });
        MsgType::TRUCK_ITEM_CHANGE += onTruck_;
    }
    // The event outlives the fixture, so leaving the handler attached would let a later test call
    // into a destroyed object.
    void TearDown() override { MsgType::TRUCK_ITEM_CHANGE -= onTruck_; }

    // Sets the flag directly in the model, with no purchase and no money spent. It works because
    // the model hands out a reference to its own record.
    static void unlock(MartBuilding b) { MartModel::inst().GetMartBuildingInst(b).unlocked = 1; }

    int truckEvents_ = 0;
    // Kept as a member because the handler that was added must also be the one removed in
    // TearDown.
    calleeVoid onTruck_;
};

TEST_F(GameToolTest, GoodsTableOfKindsBuildingsTagsAndIcons) {
    // One expected row per good. A converted good has no further product, no box tag and no shelf,
    // which the rows write as NONE, an empty string and 0.
    struct Row {
        MartItem item;
        bool source;
        MartItem product;
        const char* tag;
        const char* boxTag;
        const char* icon;
        int building;
        int shelf;
    };
    // A source good's product appears as a row of its own. For example, TOMATO at stand 201 and
    // shelf 301 leads to CANNED_TOMATO at 204, which has shelf 0.
    const Row rows[] = {
        {MartItem::TOMATO, true, MartItem::CANNED_TOMATO, "Tomato", "BoxTomato", "ui://MartScene/tomato", 201, 301},
        {MartItem::EGG, true, MartItem::FRIED_EGG, "Egg", "BoxEgg", "ui://MartScene/egg", 202, 302},
        {MartItem::STEAK, true, MartItem::FRIED_STEAK, "Steak", "BoxSteak", "ui://MartScene/meat", 203, 303},
        {MartItem::CANNED_TOMATO, false, MartItem::NONE, "CannedTomato", "", "ui://MartScene/canned_tomato", 204, 0},
        {MartItem::FRIED_EGG, false, MartItem::NONE, "FriedEgg", "", "ui://MartScene/fried_egg", 205, 0},
        {MartItem::FRIED_STEAK, false, MartItem::NONE, "FriedSteak", "", "ui://MartScene/fried_steak", 206, 0},
        {MartItem::ORANGE, true, MartItem::ORANGE_JUICE, "Orange", "BoxOrange", "ui://MartScene/orange", 207, 304},
        {MartItem::FLOUR, true, MartItem::BREAD, "Flour", "BoxFlour", "ui://MartScene/flour", 208, 305},
        {MartItem::CHICKEN, true, MartItem::FRIED_CHICKEN, "Chicken", "BoxChicken", "ui://MartScene/chicken", 209, 306},
        {MartItem::ORANGE_JUICE, false, MartItem::NONE, "OrangeJuice", "", "ui://MartScene/orange_juice", 210, 0},
        {MartItem::BREAD, false, MartItem::NONE, "Bread", "", "ui://MartScene/bread", 211, 0},
        {MartItem::FRIED_CHICKEN, false, MartItem::NONE, "FriedChicken", "", "ui://MartScene/fried_chicken", 212, 0},
        {MartItem::LETTUCE, true, MartItem::SALAD, "Lettuce", "BoxLettuce", "ui://MartScene/lettuce", 213, 307},
        {MartItem::SALAD, false, MartItem::NONE, "Salad", "", "ui://MartScene/salad", 214, 0},
        {MartItem::MILK, true, MartItem::CAKE, "Milk", "BoxMilk", "ui://MartScene/milk", 215, 308},
        {MartItem::CAKE, false, MartItem::NONE, "Cake", "", "ui://MartScene/cake", 216, 0},
        {MartItem::SPAGHETTI, true, MartItem::COOKED_SPAGHETTI, "Spaghetti", "BoxSpaghetti", "ui://MartScene/spaghetti", 217, 309},
        {MartItem::COOKED_SPAGHETTI, false, MartItem::NONE, "CookedSpaghetti", "", "ui://MartScene/cooked_spaghetti", 218, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(EnumName(r.item));
        EXPECT_EQ(GameTool::IsSourceItem(r.item), r.source);
        // In the rows a good is either a source or a converted one. NONE and MAX are checked after
        // the loop, because "not a source" alone must not make a value a converted good.
        EXPECT_EQ(GameTool::IsConvertedItem(r.item), !r.source);
        EXPECT_EQ(GameTool::GetConvertedItem(r.item), r.product);
        EXPECT_EQ(GameTool::ItemIdToTag(r.item), r.tag);
        EXPECT_EQ(GameTool::ItemTagToId(r.tag), r.item);
        EXPECT_EQ(GameTool::ItemIdToIconUrl(r.item), r.icon);
        EXPECT_EQ(static_cast<int>(GameTool::GetProductBuildingIdByItem(r.item)), r.building);
        eng::LogCapture quiet;  // products log below; checked in the next test
        EXPECT_EQ(GameTool::ItemIdToBoxTag(r.item), r.boxTag);
        EXPECT_EQ(static_cast<int>(GameTool::GetShelfBuildingIdByItem(r.item)), r.shelf);
    }
    EXPECT_FALSE(GameTool::IsConvertedItem(MartItem::NONE));
    EXPECT_FALSE(GameTool::IsConvertedItem(MartItem::MAX));
    EXPECT_EQ(GameTool::GetItemName(MartItem::FRIED_EGG), "煎鸡蛋");
    EXPECT_EQ(GameTool::GetItemName(MartItem::CANNED_TOMATO), "番茄罐头");
    // A good without a name gives an empty string instead of its tag or enum name.
    EXPECT_EQ(GameTool::GetItemName(MartItem::BREAD), "");

    const auto all = GameTool::GetItemBuildings();
    // 27 is 18 product buildings followed by 9 box shelves, so index 17 is the last product and
    // index 18 the first shelf.
    ASSERT_EQ(all.size(), 27u);
    EXPECT_EQ(all.front(), MartBuilding::PRODUCT_TOMATO);
    EXPECT_EQ(all[17], MartBuilding::PRODUCT_COOKED_SPAGHETTI);
    EXPECT_EQ(all[18], MartBuilding::SHELF_TOMATO);
    EXPECT_EQ(all.back(), MartBuilding::SHELF_SPAGHETTI);
    const std::vector<int> tables{204, 205, 206, 210, 211, 212, 214, 216, 218};
    std::vector<int> got;
    for (MartBuilding b : GameTool::GetConvertTableBuildings()) got.push_back(static_cast<int>(b));
    // Comparing vectors checks the order as well as the members: the tables come in ascending
    // building id.
    EXPECT_EQ(got, tables);
}

TEST_F(GameToolTest, UnhandledValuesLogAndGiveTheNeutralResult) {
    // The neutral check runs the call and tests its result in one step, so the log can be examined
    // straight after it.
    struct Case {
        const char* what;
        std::function<bool()> neutral;
        const char* log;  // nullptr: nothing may be logged
    };
    // NONE is silent for some helpers and logged by others, so the expected message is given per
    // case. A value without an enum name, such as 42, is logged as its number. No scene is loaded
    // here, hence no pool to create goods from.
    const Case cases[] = {
        {"tag of NONE", [] { return GameTool::ItemIdToTag(MartItem::NONE).empty(); }, nullptr},
        {"tag of MAX", [] { return GameTool::ItemIdToTag(MartItem::MAX).empty(); }, "ItemIdToTag unhandle item: MAX"},
        {"box tag of NONE", [] { return GameTool::ItemIdToBoxTag(MartItem::NONE).empty(); }, "ItemIdToBoxTag unhandle item: NONE"},
        {"box tag of a product", [] { return GameTool::ItemIdToBoxTag(MartItem::CAKE).empty(); }, "ItemIdToBoxTag unhandle item: CAKE"},
        {"lower-case tag", [] { return GameTool::ItemTagToId("tomato") == MartItem::NONE; }, "ItemTagToId unhandle item: tomato"},
        {"shelf of a product", [] { return GameTool::GetShelfBuildingIdByItem(MartItem::CAKE) == MartBuilding::NONE; },
         "GetShelfBuildingIdByItem unhandle item: CAKE"},
        {"building of NONE", [] { return GameTool::GetProductBuildingIdByItem(MartItem::NONE) == MartBuilding::NONE; },
         "GetBuildingIdByItem unhandle item: NONE"},
        {"building of a value with no name", [] { return GameTool::GetProductBuildingIdByItem(static_cast<MartItem>(42)) == MartBuilding::NONE; },
         "GetBuildingIdByItem unhandle item: 42"},
        {"icon of MAX", [] { return GameTool::ItemIdToIconUrl(MartItem::MAX).empty(); }, "ItemIdToIconUrl unhandle item: MAX"},
        {"converted of a product", [] { return GameTool::GetConvertedItem(MartItem::COOKED_SPAGHETTI) == MartItem::NONE; }, nullptr},
        {"truck of NONE", [] { return GameTool::GetTruckMartItemCnt(MartItem::NONE) == 0; }, nullptr},
        {"truck of a product", [] { return GameTool::GetTruckMartItemCnt(MartItem::CAKE) == 0; }, "GetTruckMartItemCnt unhandled itemId: CAKE"},
        {"shelf stock of a product", [] { return GameTool::GetShelfMartItemCnt(MartItem::CAKE) == 0; }, "GetShelfBuildingIdByItem unhandle item: CAKE"},
        {"item without a pool", [] { return GameTool::CreateItemObject(MartItem::TOMATO) == nullptr; }, "CreateItemObject itemId TOMATO"},
        {"box of a product", [] { return GameTool::CreateBoxObjectByItemId(MartItem::CAKE) == nullptr; }, "CreateBoxObjectByItemId itemId CAKE"},
    };
    for (const Case& c : cases) {
        // A fresh capture per case keeps a message from an earlier case from satisfying a later
        // one.
        eng::LogCapture log;
        EXPECT_TRUE(c.neutral()) << c.what;
        // The branch for silent cases reads the first message only when its check fails, since
        // gtest evaluates the streamed text only then; with an empty log there would be no first
        // message.
        if (c.log) EXPECT_TRUE(log.contains(c.log)) << c.what;
        else EXPECT_TRUE(log.messages().empty()) << c.what << ": " << log.messages().front().text;
    }
    // A product's shelf stock must not file an empty box list under building 0, which would be saved.
    EXPECT_EQ(MartModel::inst().dicShelfBoxInfo.count(0), 0u);
}

TEST_F(GameToolTest, UpgradeGroupsAndTheirBuildings) {
    std::vector<int> character;
    for (MartUpgradeType t : GameTool::GetUpgradeTypes(MartUpgradeGroup::CHARACTER)) character.push_back(static_cast<int>(t));
    // The comparison is exact, so adding an upgrade type to this group or reordering it has to be
    // followed here.
    EXPECT_EQ(character, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 43, 44}));
    std::set<int> building;
    for (MartUpgradeType t : GameTool::GetUpgradeTypes(MartUpgradeGroup::BUILDING)) building.insert(static_cast<int>(t));
    // The set drops duplicates, so 40 counts distinct types. The two loops below then probe the
    // edges of the ranges that are left out and included.
    EXPECT_EQ(building.size(), 40u);
    for (int t = 37; t <= 42; ++t) EXPECT_EQ(building.count(t), 0u) << t;
    for (int t : {12, 36, 45, 49, 54, 59}) EXPECT_EQ(building.count(t), 1u) << t;
    EXPECT_TRUE(GameTool::GetUpgradeTypes(static_cast<MartUpgradeGroup>(5)).empty());

    // Pairs of upgrade type and building id. Several types can share a building, as 24 and 30 do
    // with 204. Types 37 and 42 map to a building although the BUILDING group leaves them out. 0
    // stands for no building, which is also the answer for 0, 60 and -3.
    const std::pair<int, int> table[] = {
        {1, 0},    {43, 0},   {44, 0},   {2, 106},  {3, 106},  {4, 107},  {5, 107},  {6, 111},  {7, 111},
        {8, 112},  {9, 112},  {10, 113}, {11, 113}, {12, 301}, {17, 306}, {45, 307}, {50, 308}, {55, 309},
        {37, 301}, {42, 306}, {49, 307}, {54, 308}, {59, 309}, {18, 201}, {21, 207}, {23, 209}, {46, 213},
        {51, 215}, {56, 217}, {24, 204}, {29, 212}, {47, 214}, {52, 216}, {57, 218}, {30, 204}, {33, 210},
        {35, 212}, {48, 214}, {53, 216}, {58, 218}, {36, 101}, {0, 0},    {60, 0},   {-3, 0},
    };
    for (auto [type, b] : table)
        EXPECT_EQ(static_cast<int>(GameTool::GetBuildingOfUpgradeType(static_cast<MartUpgradeType>(type))), b) << type;
}

TEST_F(GameToolTest, TruckLoadIsClampedAndAShelfWithoutLimitTakesNoDelivery) {
    MartModel& model = MartModel::inst();
    model.SetTruckItemCnt(MartItem::EGG, 3);
    // 3 - 5 would be -2, so the load stops at 0 and the event is raised once. The direct
    // SetTruckItemCnt before it raised none.
    GameTool::AddTruckItemCnt(MartItem::EGG, -5);
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::EGG), 0);
    EXPECT_EQ(truckEvents_, 1);

    // Adding zero changes nothing and so raises no event.
    GameTool::AddTruckItemCnt(MartItem::EGG, 0);
    EXPECT_EQ(truckEvents_, 1);
    GameTool::AddTruckItemCnt(MartItem::EGG, 7);
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::EGG), 7);
    EXPECT_EQ(truckEvents_, 2);

    // Once the egg shelf's upgrade area is unlocked it needs no boxes; taking them off still works.
    unlock(MartBuilding::AREA_UPGRADE_SHELF_EGG);
    // The whole addition is refused, without an event: the load stays at 7 instead of 11.
    GameTool::AddTruckItemCnt(MartItem::EGG, 4);
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::EGG), 7);
    EXPECT_EQ(truckEvents_, 2);
    GameTool::AddTruckItemCnt(MartItem::EGG, -4);
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::EGG), 3);
    EXPECT_EQ(truckEvents_, 3);

    // A sum past the int range saturates instead of wrapping negative (and then to 0).
    model.SetTruckItemCnt(MartItem::TOMATO, 2147483600);
    // 2147483600 + 1000 is 953 above the largest int, so the result is held at 2147483647. This
    // still counts as a change and raises the fourth event.
    GameTool::AddTruckItemCnt(MartItem::TOMATO, 1000);
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::TOMATO), 2147483647);

    {
        eng::LogCapture log;
        GameTool::AddTruckItemCnt(MartItem::CAKE, -2);
        EXPECT_TRUE(log.contains("AddTruckItemCnt unhandled itemId: CAKE"));
        // NONE is refused like CAKE: the event count stays at 4 after both calls.
        GameTool::AddTruckItemCnt(MartItem::NONE, -2);
    }
    EXPECT_EQ(truckEvents_, 4);
    // A refused good must not leave an entry behind in the truck's map either.
    EXPECT_EQ(model.dicTruckItem.count(static_cast<int>(MartItem::CAKE)), 0u);

    // Clearing raises the event whatever the good.
    GameTool::ClearTruckItem(MartItem::EGG);
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::EGG), 0);
    GameTool::ClearTruckItem(MartItem::CAKE);
    // The two clears take the count from 4 to 6, although CAKE had nothing to clear.
    EXPECT_EQ(truckEvents_, 6);
    // Nothing here saves: the caller does.
    EXPECT_FALSE(eng::Prefs::instance().hasKey(PrefsDef::TRUCK_BOX_INFO));
}

TEST_F(GameToolTest, UnlockedGoodsAreSeenStandsFirstWithAWeightPerStandAndTable) {
    std::map<MartItem, int> weights;
    // Starts at -1 so that the later check for 0 proves the call wrote the total even with nothing
    // unlocked.
    int total = -1;
    EXPECT_TRUE(GameTool::GetUnlockedMartItems(weights, total).empty());
    EXPECT_EQ(total, 0);

    unlock(MartBuilding::PRODUCT_CANNED_TOMATO);  // a table: counts for its source good
    unlock(MartBuilding::PRODUCT_ORANGE);
    unlock(MartBuilding::PRODUCT_TOMATO);
    unlock(MartBuilding::SHELF_EGG);  // box shelves never count
    const auto goods = GameTool::GetUnlockedMartItems(weights, total);
    // The stands were unlocked as orange, then tomato, so this order shows that the result does
    // not follow the order of unlocking.
    EXPECT_EQ(goods, (std::vector<MartItem>{MartItem::TOMATO, MartItem::ORANGE}));
    // Tomato weighs 2, one for its own stand and one for the canned-tomato table that consumes it.
    // With orange's 1 the total is 3.
    EXPECT_EQ(weights[MartItem::TOMATO], 2);
    EXPECT_EQ(weights[MartItem::ORANGE], 1);
    EXPECT_EQ(total, 3);

    // Only a table unlocked: its good is still seen after every stand.
    MartModel::inst().GetMartBuildingInst(MartBuilding::PRODUCT_TOMATO).unlocked = 0;
    // The locked tomato stand leaves only the table to bring tomato in, so it moves behind orange.
    EXPECT_EQ(GameTool::GetUnlockedMartItems(weights, total), (std::vector<MartItem>{MartItem::ORANGE, MartItem::TOMATO}));
}

TEST_F(GameToolTest, RandomUnlockedMartItemsSplitsTheBoxes) {
    // With nothing unlocked all the boxes fall back to tomatoes instead of giving an empty list.
    EXPECT_EQ(GameTool::RandomUnlockedMartItems(7), (std::vector<MartItemInfo>{{MartItem::TOMATO, 7}}));

    unlock(MartBuilding::PRODUCT_TOMATO);
    EXPECT_EQ(GameTool::RandomUnlockedMartItems(10), (std::vector<MartItemInfo>{{MartItem::TOMATO, 10}}));

    unlock(MartBuilding::PRODUCT_CANNED_TOMATO);
    unlock(MartBuilding::PRODUCT_EGG);
    // Total 3: TOMATO gets 3 x 2, EGG 3 x 1, and the one left over goes to either, evenly.
    int tomatoGotRest = 0;
    // With an even chance about 200 of 400 runs give tomato the spare box. The limits of 160 and
    // 240 lie four standard deviations away, so chance alone rarely crosses them.
    const int runs = 400;
    for (int i = 0; i < runs; ++i) {
        // 10 boxes over a total weight of 3 give 3 per weight unit: 6 for tomato, 3 for egg and 1
        // spare. That allows only the splits 7 + 3 and 6 + 4.
        const auto split = GameTool::RandomUnlockedMartItems(10);
        ASSERT_EQ(split.size(), 2u);
        ASSERT_EQ(split[0].itemId, MartItem::TOMATO);
        ASSERT_EQ(split[1].itemId, MartItem::EGG);
        ASSERT_EQ(split[0].cnt + split[1].cnt, 10);
        ASSERT_TRUE((split[0].cnt == 7 && split[1].cnt == 3) || (split[0].cnt == 6 && split[1].cnt == 4));
        // The comparison adds 1 when tomato got the spare box and 0 otherwise.
        tomatoGotRest += split[0].cnt == 7;
    }
    EXPECT_GT(tomatoGotRest, runs * 0.4);
    EXPECT_LT(tomatoGotRest, runs * 0.6);

    // Fewer boxes than stands and tables: goods that got nothing are still listed.
    const auto few = GameTool::RandomUnlockedMartItems(1);
    ASSERT_EQ(few.size(), 2u);
    // 1 box over a weight of 3 gives 0 per unit, so the single spare box goes to one good and the
    // other is listed with 0.
    EXPECT_EQ(few[0].cnt + few[1].cnt, 1);
}

TEST_F(GameToolTest, HasUpgradeContentOnAFreshGameAndAfterUnlocks) {
    MartModel& model = MartModel::inst();
    // The player's carry needs no building, so a fresh game has something to buy in CHARACTER.
    EXPECT_TRUE(GameTool::HasUpgradeContent(MartUpgradeGroup::CHARACTER, false));
    EXPECT_FALSE(GameTool::HasUpgradeContent(MartUpgradeGroup::CHARACTER, true));  // 0 money < 100
    // The second argument asks whether the upgrade can also be paid for. Exactly the price is
    // enough: 100 buys the player's next carry level.
    model.setMoneyCnt(100);
    EXPECT_TRUE(GameTool::HasUpgradeContent(MartUpgradeGroup::CHARACTER, true));
    // 60 lies between the two prices on purpose: too little for the player's 100 but enough for
    // the employee's 50, so the unlock below is the only thing that can change the answer.
    model.setMoneyCnt(60);
    EXPECT_FALSE(GameTool::HasUpgradeContent(MartUpgradeGroup::CHARACTER, true));
    // Employee 1's carry costs 50 but needs its hire area.
    unlock(MartBuilding::AREA_HIRE_EMPLOYEE);
    EXPECT_TRUE(GameTool::HasUpgradeContent(MartUpgradeGroup::CHARACTER, true));

    // At the last level there is nothing further.
    model.setMoneyCnt(0);
    // The hire area is locked again, or the employee's carry would still count as content and hide
    // the effect of the player's last level.
    model.GetMartBuildingInst(MartBuilding::AREA_HIRE_EMPLOYEE).unlocked = 0;
    // The table has rows for levels 0 and 1 of this type, so level 1 has no next row to buy.
    model.GetUpgradeInfo(MartUpgradeType::PLAYER_CARRY).level = 1;
    EXPECT_FALSE(GameTool::HasUpgradeContent(MartUpgradeGroup::CHARACTER, false));

    // A box count needs its shelf, and none once the shelf's upgrade area is unlocked.
    EXPECT_FALSE(GameTool::HasUpgradeContent(MartUpgradeGroup::BUILDING, false));
    // The lettuce box count is the only building upgrade in the fixture's table, so this shelf
    // alone decides the result for the group.
    unlock(MartBuilding::SHELF_LETTUCE);
    EXPECT_TRUE(GameTool::HasUpgradeContent(MartUpgradeGroup::BUILDING, false));
    unlock(MartBuilding::AREA_UPGRADE_SHELF_LETTUCE);
    EXPECT_FALSE(GameTool::HasUpgradeContent(MartUpgradeGroup::BUILDING, false));
}

TEST_F(GameToolTest, WatchAdMoneyWithNothingUnlockedUsesThePriceOf3) {
    EXPECT_EQ(GameTool::GetMostExpensiveUnlockItem(), MartItem::NONE);
    // 3 x 1.5 is 4.5, which is cut to 4. The last check multiplies far past the int range and
    // expects the largest int, since converting such a float directly is undefined in C++.
    EXPECT_EQ(GameTool::GetWatchAdMoney(1.5f), 4);
    EXPECT_EQ(GameTool::GetWatchAdMoney(-1.5f), -4);  // truncated toward zero
    EXPECT_EQ(GameTool::GetWatchAdMoney(1e30f), 2147483647);
}

TEST_F(GameToolTest, OrderingsOfItemInfo) {
    std::vector<MartItemInfo> v{{MartItem::CAKE, 1}, {MartItem::TOMATO, 9}, {MartItem::EGG, -2147483647}};
    // SortItemInfo returns a signed three-way result, so "below zero" turns it into the strict
    // ordering std::sort requires.
    std::sort(v.begin(), v.end(), [](auto& l, auto& r) { return GameTool::SortItemInfo(l, r) < 0; });
    // The counts are 9, -2147483647 and 1 in the sorted order, which shows that this comparison
    // goes by good and ignores the count.
    EXPECT_EQ(v[0].itemId, MartItem::TOMATO);
    EXPECT_EQ(v[2].itemId, MartItem::CAKE);
    // Counts far apart must not overflow the difference.
    EXPECT_LT(GameTool::SortItemInfoByCnt({MartItem::EGG, -2147483647}, {MartItem::TOMATO, 2147483647}), 0);
    // The true difference is 4294967294, which a 32-bit int would wrap to -2, giving the wrong
    // sign. The opposite case above would wrap to 2.
    EXPECT_GT(GameTool::SortItemInfoByCnt({MartItem::EGG, 2147483647}, {MartItem::TOMATO, -2147483647}), 0);
    EXPECT_EQ(GameTool::SortItemInfoByCnt({MartItem::EGG, 3}, {MartItem::TOMATO, 3}), 0);
}

TEST_F(GameToolTest, VibrateRaisesPendingPulsesOnlyWhenOnAndNeverLowersThem) {
    CommonModel& common = CommonModel::inst();
    // With vibration on, the result is the larger of pending and asked: 1 and 3 give 3, and 3 and
    // 1 also give 3. With it off, the pending count stays as it was.
    struct Case {
        bool on;
        int pending;
        int ask;
        int expect;
    } cases[] = {{true, 1, 3, 3}, {true, 3, 1, 3}, {true, 0, 1, 1}, {false, 1, 3, 1}, {false, 0, 2, 0}};
    for (const Case& c : cases) {
        common.setOpenVibrate(c.on);
        common.leftVibrateTimes = c.pending;
        GameTool::Vibrate(c.ask);
        EXPECT_EQ(common.leftVibrateTimes, c.expect) << c.on << " " << c.pending << " " << c.ask;
    }
}

TEST_F(GameToolTest, ScorePageUsesTheStoreLinkWhichOurLinkFilterRefuses) {
    // The application settings are shared by the process, so they are reset before the identifier
    // is set and again at the end.
    eng::Application::resetToDefaults();
    eng::Application::setIdentifier("com.stackmart.test");
    EXPECT_EQ(GameTool::ScorePageUrl(), "market://details?id=com.stackmart.test");
    eng::LogCapture log;
    GameTool::OpenScorePage();
    EXPECT_TRUE(log.contains("market://details?id=com.stackmart.test"));
    // The attempt is logged with its link, but no opened address is recorded, so the request
    // stopped at the filter.
    EXPECT_TRUE(eng::Application::lastOpenedUrl().empty());
    eng::Application::resetToDefaults();
}

TEST_F(GameToolTest, MoveAndScaleUIEndsWithTheCentreOnTheEndPoint) {
    // The origin is the end point minus (0.5 - pivot) x size. For pivot (0, 0) that is 500 - 100 =
    // 400 and 400 - 50 = 350; for a centred pivot the offset is zero.
    const eng::Vec2 size{200, 100};
    // Pivot at the top-left used as anchor: the object's origin is half its size up-left of its centre.
    EXPECT_EQ(GameTool::MoveAndScaleUIEndPosition({500, 400}, {0, 0}, true, size), (eng::Vec2{400, 350}));
    EXPECT_EQ(GameTool::MoveAndScaleUIEndPosition({500, 400}, {0.5f, 0.5f}, true, size), (eng::Vec2{500, 400}));
    // Without pivot-as-anchor the pivot is taken as (0, 0) whatever it is.
    EXPECT_EQ(GameTool::MoveAndScaleUIEndPosition({500, 400}, {0.5f, 0.5f}, false, size), (eng::Vec2{400, 350}));
}

// Scenes "Idle" and "StanckGame" and the goods' templates in a folder of their own.
class SceneAssets : public gametest::TempAssets {
public:
    // The pool is given a template for the tomato good and for the egg box only. Later checks rely
    // on this gap: an egg good has no template and must fail to be created.
    SceneAssets() {
        writeText("Scenes/Idle", R"({"name":"Idle","objects":[{"name":"Pool","components":[{"type":"MartResourcePool",
            "tomato":"Prefabs/Tomato","boxEgg":"Prefabs/BoxEgg"}]}]})");
        writeText("Scenes/StanckGame", R"({"name":"StanckGame","objects":[]})");
        writeText("Prefabs/Tomato", R"({"name":"Tomato","tag":"Tomato"})");
        writeText("Prefabs/BoxEgg", R"({"name":"BoxEgg","tag":"BoxEgg","children":[{"name":"Items"}]})");
    }
};

TEST_F(GameToolTest, ChangeSceneEndsTheVisitLoadsTheSceneAndWritesTheGameMode) {
    // Registered before the scene is loaded, because its JSON names MartResourcePool as a
    // component type.
    registerMartSceneCompanionComponents();
    SceneAssets assets;
    eng::World world;
    world.makeActive();
    ASSERT_TRUE(world.loadSceneNow("Idle"));
    auto& prefs = eng::Prefs::instance();
    // Serves as a marker: ending a supermarket visit removes this key, so its presence shows
    // whether the visit was ended.
    prefs.setString(PrefsDef::COUNTER_OFFLINE, R"({"cost":0,"earn":5,"dur":3.0})");

    GameTool::ChangeScene("StanckGame", IdleLeaveType::ENTER_PARKOUR);
    EXPECT_FALSE(prefs.hasKey(PrefsDef::COUNTER_OFFLINE));  // the visit ended
    EXPECT_EQ(CommonModel::inst().gameMode(), GameMode::PARKOUR);
    EXPECT_EQ(prefs.getInt(PrefsDef::CUR_GAME_MODE, -1), 1);
    // ChangeScene only asks for the load; the mode is already written, but the scene is swapped in
    // the next frame.
    EXPECT_TRUE(world.sceneLoadPending());
    world.frame(1.0f / 60);
    EXPECT_EQ(world.sceneName(), "StanckGame");

    // Leaving the runner is no supermarket visit.
    prefs.setString(PrefsDef::COUNTER_OFFLINE, R"({"cost":0,"earn":5,"dur":3.0})");
    // The key was put back first, so finding it afterwards proves that entering the supermarket
    // does not run the end of a visit.
    GameTool::ChangeScene("Idle");
    EXPECT_TRUE(prefs.hasKey(PrefsDef::COUNTER_OFFLINE));
    EXPECT_EQ(prefs.getInt(PrefsDef::CUR_GAME_MODE, -1), 2);
    world.frame(1.0f / 60);
    EXPECT_EQ(world.sceneName(), "Idle");

    // Another name is still asked for but leaves the mode alone.
    eng::LogCapture log;
    // The request is logged as unhandled and the mode stays IDLE, yet a load is still pending. No
    // frame follows, so that load is not carried out here.
    GameTool::ChangeScene("Preload");
    EXPECT_TRUE(log.contains("ChangeScene unhandled sceneName: Preload"));
    EXPECT_EQ(CommonModel::inst().gameMode(), GameMode::IDLE);
    EXPECT_TRUE(world.sceneLoadPending());
}

TEST_F(GameToolTest, GoodsAndBoxesAreMadeFromThePoolsTemplates) {
    registerMartSceneCompanionComponents();
    SceneAssets assets;
    eng::World world;
    world.makeActive();
    ASSERT_TRUE(world.loadSceneNow("Idle"));
    ASSERT_NE(MartResourcePool::inst(), nullptr);

    eng::Transform* a = GameTool::CreateItemObject(MartItem::TOMATO);
    eng::Transform* b = GameTool::CreateItemObject(MartItem::TOMATO);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);  // nothing is reused
    EXPECT_EQ(a->gameObject().tag(), "Tomato");
    eng::Transform* box = GameTool::CreateBoxObjectByItemId(MartItem::EGG);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->gameObject().tag(), "BoxEgg");

    eng::LogCapture log;
    // The pool has the egg's box but not the egg itself, so the two lookups are independent: the
    // box above succeeds while the good gives null and a log line.
    EXPECT_EQ(GameTool::CreateItemObject(MartItem::EGG), nullptr);  // no template in this pool
    EXPECT_TRUE(log.contains("CreateItemObject itemId EGG"));
    EXPECT_EQ(GameTool::CreateItemObject(MartItem::MAX), nullptr);
    EXPECT_TRUE(log.contains("CreateItemObject itemId MAX"));
}

}  // namespace

namespace {

// A tomato box shelf (301) with three box slots, the tomato and egg stands, and a pool whose boxes
// hold up to six goods.
class ShelfSceneTest : public GameToolTest {
protected:
    void SetUp() override {
        // The base setup comes first because it resets the models and installs its own upgrade
        // table, which this fixture then replaces.
        GameToolTest::SetUp();
        registerMartSceneCompanionComponents();
        registerMartContainerComponents();
        // Capacity 5 per tomato box; both stands sell at 5, the canned tomato at 9.
        MartModel::inst().martUpgradeData = MartUpgradeDataScript::FromJson(R"([
            {"upgradeType": 12, "level": 0, "upAbility": 5, "upMoney": 0},
            {"upgradeType": 18, "level": 0, "upAbility": 5, "upMoney": 0},
            {"upgradeType": 19, "level": 0, "upAbility": 5, "upMoney": 0},
            {"upgradeType": 24, "level": 0, "upAbility": 9, "upMoney": 0}
        ])");
        // The box has six slots while the upgrade table allows five goods, so a test that ends
        // with 5 shows the limit comes from the table and not from the slots.
        assets_.writeText("Prefabs/BoxTomato", R"({"name":"BoxTomato","tag":"BoxTomato","children":[
            {"name":"In","components":[{"type":"GamePackageBase","_arrGridPos":[
                {"ref":"In/A0"},{"ref":"In/A1"},{"ref":"In/A2"},{"ref":"In/A3"},{"ref":"In/A4"},{"ref":"In/A5"}]}],
             "children":[{"name":"A0"},{"name":"A1"},{"name":"A2"},{"name":"A3"},{"name":"A4"},{"name":"A5"}]}]})");
        // Only the box shelf has a salePackage. The stands and the table carry just their ids,
        // enough for price and unlock queries but with no stock to count.
        assets_.writeText("Scenes/Shop", R"({"name":"Shop","objects":[
            {"name":"Pool","components":[{"type":"MartResourcePool","tomato":"Prefabs/Tomato","boxTomato":"Prefabs/BoxTomato"}]},
            {"name":"Shelf","components":[{"type":"ShelfControl","buildingId":301,"itemId":1,
                "itemPos":{"ref":"Shelf/ItemPos"},"salePackage":{"ref":"Shelf/Boxes"}}],
             "children":[{"name":"ItemPos"},
                {"name":"Boxes","components":[{"type":"GamePackageBase","_arrGridPos":[
                    {"ref":"Shelf/Boxes/S0"},{"ref":"Shelf/Boxes/S1"},{"ref":"Shelf/Boxes/S2"}]}],
                 "children":[{"name":"S0"},{"name":"S1"},{"name":"S2"}]}]},
            {"name":"StandTomato","components":[{"type":"ShelfControl","buildingId":201,"itemId":1}]},
            {"name":"StandEgg","components":[{"type":"ShelfControl","buildingId":202,"itemId":2}]},
            {"name":"TableCannedTomato","components":[{"type":"ShelfControl","buildingId":204,"itemId":4,"matItemId":1}]}
        ]})");
        world_.makeActive();
        ASSERT_TRUE(world_.loadSceneNow("Shop"));
        shelf_ = ShelfControl::GetShelfControl(MartBuilding::SHELF_TOMATO);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use shelf_
        // without checking it.
        ASSERT_NE(shelf_, nullptr);
    }

    // Puts boxes holding the given goods on the shelf.
    void stockBoxes(std::initializer_list<int> goods) {
        // An ASSERT here returns from this helper alone and the calling test goes on, marked as
        // failed. Each box is filled before it is put on the shelf.
        for (int n : goods) {
            eng::Transform* box = GameTool::CreateBoxObjectByItemId(MartItem::TOMATO);
            ASSERT_NE(box, nullptr);
            GamePackageBase* in = ShelfControl::BoxPackageOf(box);
            ASSERT_NE(in, nullptr);
            // Push reports a refusal as a negative result, so every push is checked, and a box
            // asked to hold more goods than it has slots fails here.
            for (int i = 0; i < n; ++i) ASSERT_GE(in->Push(GameTool::CreateItemObject(MartItem::TOMATO), PushStyle::NONE), 0);
            ASSERT_GE(shelf_->salePackage->Push(box, PushStyle::NONE), 0);
        }
    }
    std::vector<int> boxContents() {
        std::vector<int> out;
        // Empty slots are skipped, so the result has one number per box in slot order, not one per
        // slot.
        for (const auto& slot : shelf_->salePackage->GetAllItem())
            if (slot) out.push_back(ShelfControl::BoxPackageOf(slot.get())->GetItemCnt());
        return out;
    }

    // Declared before the world, so it is destroyed after it, and the asset folder lasts as long
    // as the world does.
    SceneAssets assets_;
    eng::World world_;
    // Points into world_, which owns the shelf.
    ShelfControl* shelf_ = nullptr;
};

TEST_F(ShelfSceneTest, FillUpShelfBoxesTopsEveryBoxUpToCapacityAndFeedsTheWishPool) {
    MartModel& model = MartModel::inst();
    model.customerWishItemPoolInfo = CustomerWishItemPoolInfo(2);
    model.customerWishItemPoolInfo->dicWishItemCnt[static_cast<int>(MartItem::TOMATO)] = 4;
    // Covers the three states of a box: partly filled, already full and empty. They need 3, 0 and
    // 5 goods.
    stockBoxes({2, 5, 0});

    GameTool::FillUpShelfBoxes(MartBuilding::SHELF_TOMATO);
    EXPECT_EQ(boxContents(), (std::vector<int>{5, 5, 5}));
    EXPECT_EQ(model.customerWishItemPoolInfo->dicWishItemCnt[static_cast<int>(MartItem::TOMATO)], 12);  // 4 + 3 + 0 + 5
    // The shelf and the pool are both saved.
    EXPECT_EQ(model.GetShelfBoxInfoList(MartBuilding::SHELF_TOMATO),
              (std::vector<BoxItemInfo>{{1, 5}, {1, 5}, {1, 5}}));
    EXPECT_EQ(GameTool::GetShelfMartItemCnt(MartItem::TOMATO), 15);
    auto& prefs = eng::Prefs::instance();
    EXPECT_TRUE(prefs.hasKey(PrefsDef::SHELF_BOX_INFO));
    CustomerWishItemPoolInfo saved;
    // Reads the pool back from the store instead of the model, which proves it was written and not
    // just changed in memory.
    ASSERT_TRUE(SavedJson::Read(PrefsDef::CUSTOMER_WISH_ITEN_POOL, saved));
    EXPECT_EQ(saved.dicWishItemCnt[static_cast<int>(MartItem::TOMATO)], 12);

    // Full boxes: nothing more; a pool without the good gets an entry of what was added.
    model.customerWishItemPoolInfo->dicWishItemCnt.clear();
    GameTool::FillUpShelfBoxes(MartBuilding::SHELF_TOMATO);
    EXPECT_EQ(boxContents(), (std::vector<int>{5, 5, 5}));
    // at() throws when the key is absent, so this also proves that an entry with 0 was made;
    // operator[] would have created it by itself.
    EXPECT_EQ(model.customerWishItemPoolInfo->dicWishItemCnt.at(static_cast<int>(MartItem::TOMATO)), 0);
}

TEST_F(ShelfSceneTest, FillUpShelfBoxesDoesNothingOnAShelfWithoutBoxLimit) {
    MartModel& model = MartModel::inst();
    model.customerWishItemPoolInfo = CustomerWishItemPoolInfo(2);
    stockBoxes({1});
    // Unlocking the upgrade area removes the box limit, so there is no capacity to fill up to: the
    // box keeps its 1 good and the wish pool gets nothing.
    unlock(MartBuilding::AREA_UPGRADE_SHELF_TOMATO);
    GameTool::FillUpShelfBoxes(MartBuilding::SHELF_TOMATO);
    EXPECT_EQ(boxContents(), (std::vector<int>{1}));
    EXPECT_TRUE(model.customerWishItemPoolInfo->dicWishItemCnt.empty());

    // A shelf that is not in the scene is logged and changes nothing.
    eng::LogCapture log;
    GameTool::FillUpShelfBoxes(MartBuilding::SHELF_EGG);
    EXPECT_TRUE(log.contains("SHELF_EGG"));
    EXPECT_TRUE(model.customerWishItemPoolInfo->dicWishItemCnt.empty());
}

TEST_F(ShelfSceneTest, MostExpensiveUnlockedGoodPrefersTheLaterBuildingOnATie) {
    unlock(MartBuilding::PRODUCT_TOMATO);
    unlock(MartBuilding::PRODUCT_EGG);
    // Both goods sell at 5, and egg's stand 202 comes after tomato's 201, so the later one wins
    // the tie.
    EXPECT_EQ(GameTool::GetMostExpensiveUnlockItem(), MartItem::EGG);
    // ITEM_VIDEO_FORMAL_PRICE of EGG is 100.
    EXPECT_EQ(GameTool::GetWatchAdMoney(1.5f), 150);

    // A dearer table counts once unlocked; an unlocked building missing from the scene never does.
    unlock(MartBuilding::PRODUCT_CANNED_TOMATO);
    EXPECT_EQ(GameTool::GetMostExpensiveUnlockItem(), MartItem::CANNED_TOMATO);
    // Building 218 is unlocked in the model, but no shelf in this scene has that id, so its good
    // must not be chosen.
    unlock(MartBuilding::PRODUCT_COOKED_SPAGHETTI);
    MartModel::inst().martUpgradeData->dicUpgradeData.clear();
    EXPECT_NE(GameTool::GetMostExpensiveUnlockItem(), MartItem::COOKED_SPAGHETTI);
}

TEST_F(ShelfSceneTest, SellableTomatoesCountTheUnlockedStandAndTheTruck) {
    ShelfControl* stand = ShelfControl::GetShelfControl(MartBuilding::PRODUCT_TOMATO);
    ASSERT_NE(stand, nullptr);
    // The truck's load counts even while the stand is still locked.
    MartModel::inst().SetTruckItemCnt(MartItem::TOMATO, 4);
    EXPECT_EQ(GameTool::GetCanSaleItemCntInScene(MartItem::TOMATO), 4);  // the stand has no container here
    unlock(MartBuilding::PRODUCT_TOMATO);
    EXPECT_EQ(GameTool::GetCanSaleItemCntInScene(MartItem::TOMATO), 4);
    EXPECT_EQ(GameTool::GetCustomNeedItemCnt(MartItem::TOMATO), 0);

    // The player's hand counts the goods of the tag only.
    eng::GameObject* hand = world_.createObject("Hand");
    auto* package = hand->addComponent<GamePackageBase>();
    // The slots are listed before InitSlots is called, which sets the package up from that list.
    // Four slots leave room for the three goods pushed below.
    for (int i = 0; i < 4; ++i) package->_arrGridPos.push_back(&world_.createObject("H", &hand->transform())->transform());
    package->InitSlots();
    for (MartItem good : {MartItem::TOMATO, MartItem::TOMATO}) ASSERT_GE(package->Push(GameTool::CreateItemObject(good), PushStyle::NONE), 0);
    eng::GameObject* egg = world_.createObject("Egg");
    egg->setTag("Egg");
    ASSERT_GE(package->Push(&egg->transform(), PushStyle::NONE), 0);
    auto* player = world_.createObject("Player")->addComponent<MartPlayer>();
    player->package = eng::Handle<IPackage>(package);
    // 4 on the truck, 0 on the stand and 2 tomatoes in the hand make 6; the egg in the same hand
    // is left out because its tag differs.
    EXPECT_EQ(GameTool::GetCanSaleItemCntInScene(MartItem::TOMATO), 6);
}

}  // namespace

// The products of the manual tables are named in the player's language.
TEST(GameToolNames, ProductNamesFollowThePlayersLanguage) {
    // There is no fixture here, so the shared state has to be made fresh by hand.
    gametest::FreshGameInMemory();
    struct Case {
        const char* systemLanguage;
        const char* friedEgg;
        const char* cannedTomato;
    };
    // A null cannedTomato means that name is not checked for the language.
    for (const Case& c : {Case{"German", "Spiegelei", "Dosentomaten"}, Case{"English", "Fried Egg", nullptr}}) {
        SCOPED_TRACE(c.systemLanguage);
        // Each pass forgets the previous language first, then sets the system language before
        // Init, so that Init can pick it up.
        LangueModel::inst().Reset();
        eng::Application::setSystemLanguage(c.systemLanguage);
        LangueModel::inst().Init();
        EXPECT_EQ(GameTool::GetItemName(MartItem::FRIED_EGG), c.friedEgg);
        if (c.cannedTomato) {
            EXPECT_EQ(GameTool::GetItemName(MartItem::CANNED_TOMATO), c.cannedTomato);
        }
        // Bread has no name in either language, the same empty result as with no language chosen.
        EXPECT_EQ(GameTool::GetItemName(MartItem::BREAD), "");
    }
    // Puts the shared language and application settings back, so tests that run later do not
    // inherit English.
    LangueModel::inst().Reset();
    eng::Application::resetToDefaults();
}
