/*
 * Runs two conversion tables in a small scene built from JSON and checks how raw goods turn into
 * products over time. The fixture registers the components, installs an upgrade table, writes the
 * goods' templates, sets up the pool and loads the scene, in that order, so a fixture test starts
 * with two empty tables. A test then pushes goods into a raw package, advances the world and
 * compares package counts, timers and operator states. The pose test at the end needs no world,
 * because it only checks a mapping from raw good to operator state.
 */
#include <gtest/gtest.h>

#include <string>

#include "m2_support.h"
#include "mart/ConvertTableControl.h"
#include "mart/GameCharacter.h"
#include "mart/ShelfControl.h"
#include "mart/register_convert_table.h"
#include "mart/register_characters.h"

using namespace m2test;

namespace {

// The orange-juice table converts in 2 s at level 0.
constexpr const char* kUpgradeTable = R"([{"upgradeType": 33, "level": 0, "upAbility": 2, "upMoney": 0}])";

// The juice table 210 (3 juices, 4 oranges, rests 1 s) and the manual canned-tomato table 204.
constexpr const char* kScene = R"({"objects":[
    {"name":"T210","components":[
        {"type":"ShelfControl","buildingId":210,"itemId":10,"matItemId":7,
         "salePackage":{"ref":"T210/Goods"},"matPackage":{"ref":"T210/Raw"}},
        {"type":"ConvertTableControl","shelfCtrl":{"ref":"T210"},"convCD":1,
         "convPos":{"ref":"T210/ConvPos"},"progress":{"ref":"T210/Progress"}}],
     "children":[{"name":"Goods","components":[{"type":"GamePackageStack","itemCntMax":3}]},
                 {"name":"Raw","components":[{"type":"GamePackageStack","itemCntMax":4}]},
                 {"name":"ConvPos","position":[0,2,0]},{"name":"Progress"}]},
    {"name":"T204","components":[
        {"type":"ShelfControl","buildingId":204,"itemId":4,"matItemId":1,
         "salePackage":{"ref":"T204/Goods"},"matPackage":{"ref":"T204/Raw"}},
        {"type":"ConvertTableControl","shelfCtrl":{"ref":"T204"}}],
     "children":[{"name":"Goods","components":[{"type":"GamePackageStack","itemCntMax":6}]},
                 {"name":"Raw","components":[{"type":"GamePackageStack","itemCntMax":4}]}]}
]})";

class ConvertTableTest : public WorldTest {
protected:
    ConvertTableTest() {
        // Component types are registered before the scene is loaded, because the scene names them
        // as strings.
        registerMartCharacterComponents();
        registerMartConvertTableComponents();
        MartModel::inst().martUpgradeData = MartUpgradeDataScript::FromJson(kUpgradeTable);
        for (const char* good : {"Tomato", "CannedTomato", "Orange", "OrangeJuice"})
            assets.write(std::string("Prefabs/") + good, eng::Json{{"name", good}, {"tag", good}});
        world.makeActive();
        auto* pool = world.createObject("Pool")->addComponent<MartResourcePool>();
        pool->tomato = eng::Prefab{"Prefabs/Tomato"};
        pool->cannedTomato = eng::Prefab{"Prefabs/CannedTomato"};
        pool->orange = eng::Prefab{"Prefabs/Orange"};
        pool->orangeJuice = eng::Prefab{"Prefabs/OrangeJuice"};
        EXPECT_TRUE(world.loadSceneData(eng::Json::parse(kScene), "tables"));
        ShelfControl::InitAllShelfControl();
        juice = world.find("T210", true)->getComponent<ConvertTableControl>();
        canned = world.find("T204", true)->getComponent<ConvertTableControl>();
    }
    // Raw goods snapped onto the table now.
    void addRaw(ConvertTableControl* t, const std::string& tag, int n) {
        // PushStyle::NONE skips the flight, so the goods count as landed from the moment they are
        // pushed.
        for (int i = 0; i < n; ++i) t->shelfCtrl->matPackage->Push(&item(tag)->transform(), PushStyle::NONE);
    }
    static int raw(ConvertTableControl* t) { return t->shelfCtrl->matPackage->GetItemCnt(); }
    static int products(ConvertTableControl* t) { return t->shelfCtrl->salePackage->GetItemCnt(); }

    TempAssets assets;
    ConvertTableControl* juice = nullptr;
    ConvertTableControl* canned = nullptr;
};

TEST_F(ConvertTableTest, TakesOnlyLandedRawGoodsAndMakesAProductEveryConversionPlusRest) {
    ASSERT_TRUE(juice && canned);
    addRaw(juice, "Orange", 4);
    run(0.2f);
    EXPECT_EQ(raw(juice), 4);  // not landed long enough
    run(0.12f);
    EXPECT_EQ(raw(juice), 3);
    // The 2 s come from the upgrade table's upAbility; the scene's convCD of 1 is the rest between
    // conversions.
    EXPECT_FLOAT_EQ(juice->_lastConvDuration, 2.0f);
    EXPECT_TRUE(world.find("T210/Progress", true)->activeSelf());

    // The orange was taken between 0.2 s and 0.32 s. Finding no product at 2.22 s and one at 2.37
    // s brackets the end of a 2 s conversion.
    run(1.9f);
    EXPECT_EQ(products(juice), 0);
    run(0.15f);
    EXPECT_EQ(products(juice), 1);
    EXPECT_FLOAT_EQ(juice->opLeftTime, 0.0f);
    EXPECT_FALSE(world.find("T210/Progress", true)->activeSelf());
    // 2 s of conversion and 1 s of rest per product.
    run(2.8f);
    EXPECT_EQ(products(juice), 1);
    // The first product appeared between 2.22 s and 2.37 s, so the second is due 3 s later,
    // between 5.22 s and 5.37 s. The two checks sit on either side, at 5.17 s and 5.47 s.
    run(0.3f);
    EXPECT_EQ(products(juice), 2);
    EXPECT_EQ(MartModel::inst().GetMartBuildingInst(MartBuilding::PRODUCT_ORANGE_JUICE).cnt0, 2);
}

TEST_F(ConvertTableTest, AFullProductSideStopsTheTableBeforeItTakesARawGood) {
    juice->AddConvertItem(5);  // 3 places: the two refused products leave nothing loose
    step();
    EXPECT_EQ(products(juice), 3);
    EXPECT_EQ(countTagged("OrangeJuice"), 3);
    addRaw(juice, "Orange", 2);
    run(1.0f);
    // One second is well past the 0.32 s after which a free table takes a good, so only the full
    // product side can be holding it back.
    EXPECT_EQ(raw(juice), 2);
    EXPECT_FLOAT_EQ(juice->opLeftTime, 0.0f);
}

TEST_F(ConvertTableTest, AnOperatorTablePausesWhileItsOperatorWalks) {
    juice->needHuman = true;
    addRaw(juice, "Orange", 2);
    run(1.0f);
    EXPECT_EQ(raw(juice), 2);  // nobody at the table

    auto* op = world.createObject("Op")->addComponent<GameCharacter>();
    juice->AddCharacter(op);
    // Adding the same operator twice must leave a single entry, so that one removal at the end
    // empties the list.
    juice->AddCharacter(op);
    EXPECT_EQ(juice->lstChars.size(), 1u);
    run(1.0f);
    EXPECT_EQ(raw(juice), 1);
    EXPECT_EQ(op->GetCurState(), MartPlayerState::OPERATE);

    op->moving = true;
    step();
    // Read one step after the operator starts to walk, so the pause is already in force and the
    // value must then stay fixed for 3 s.
    const float left = juice->opLeftTime;
    run(3.0f);
    EXPECT_FLOAT_EQ(juice->opLeftTime, left);
    EXPECT_FALSE(world.find("T210/Progress", true)->activeSelf());
    EXPECT_EQ(products(juice), 0);

    op->moving = false;
    // The extra 0.05 s absorbs frame rounding, yet stays inside the 1 s rest, so the second orange
    // has not been started and the operator is idle.
    run(left + 0.05f);
    EXPECT_EQ(products(juice), 1);
    EXPECT_EQ(op->GetCurState(), MartPlayerState::IDLE);
    juice->RemoveCharacter(op);
    EXPECT_TRUE(juice->lstChars.empty());
}

TEST_F(ConvertTableTest, AManualTableNeverConvertsByItself) {
    EXPECT_TRUE(canned->IsManualConvert());
    EXPECT_FALSE(juice->IsManualConvert());
    addRaw(canned, "Tomato", 3);
    run(5.0f);
    EXPECT_EQ(raw(canned), 3);
    EXPECT_EQ(products(canned), 0);

    bool done = false;
    // The good leaves the package at once, while the callback comes later; by then its object is
    // gone too, which leaves two tomatoes in the world.
    canned->PopMaterialItem([&] { done = true; });
    EXPECT_EQ(raw(canned), 2);
    run(0.5f);
    EXPECT_TRUE(done);
    EXPECT_EQ(countTagged("Tomato"), 2);
}

TEST(ConvertTablePose, OperatorPoseFollowsTheRawGood) {
    const std::pair<MartItem, MartPlayerState> cases[] = {
        {MartItem::TOMATO, MartPlayerState::OPERATE},        {MartItem::EGG, MartPlayerState::FRIED_EGG},
        {MartItem::STEAK, MartPlayerState::FRIED_STEAK},     {MartItem::FLOUR, MartPlayerState::USE_ROASTER},
        {MartItem::CHICKEN, MartPlayerState::FRIED_CHICKEN}, {MartItem::LETTUCE, MartPlayerState::CUT_LETTUCE},
        {MartItem::SPAGHETTI, MartPlayerState::FRIED_EGG},   {MartItem::MILK, MartPlayerState::OPERATE},
        {MartItem::CAKE, MartPlayerState::OPERATE},
    };
    // Milk and cake share the general pose with tomato, and spaghetti shares the egg's. The
    // streamed name tells which pair failed.
    for (auto [good, pose] : cases) EXPECT_EQ(ConvertTableControl::ConvCharStateOf(good), pose) << EnumName(good);
}

}  // namespace
