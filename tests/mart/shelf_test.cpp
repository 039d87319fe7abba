/*
 * Drives ShelfControl through its life in a small scene: restoring stock from the saved records,
 * filling on unlock, handing out waiting spots, swapping box models on upgrade and refusing bad
 * scene data. A test usually writes MartModel records first and then starts the scene, because
 * Init reads those records to decide what to put on the shelves. Results are read from the live
 * packages and, where saving matters, after LoadData has replaced the model's memory with what the
 * store holds. MartModel and the Prefs store are shared by all worlds of a test, so stock can pass
 * from one scene to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/msg_type.h"
#include "m2_support.h"
#include "mart/GameTool.h"
#include "mart/ShelfControl.h"
#include "platform/prefs/prefs.h"

using namespace m2test;

namespace {

// Egg boxes hold 5 goods; the egg shelf shows 2 boxes at level 0 and 3 at level 1.
constexpr const char* kUpgradeTable = R"([
    {"upgradeType": 13, "level": 0, "upAbility": 5, "upMoney": 0},
    {"upgradeType": 38, "level": 0, "upAbility": 2, "upMoney": 0},
    {"upgradeType": 38, "level": 1, "upAbility": 3, "upMoney": 10}
])";

// Stand 207 (oranges, 5 places, 3 waiting spots), table stand 210 (6 juices, 4 oranges), the first
// stand 201, and the egg box shelf 302 with models for 2 boxes, 3 boxes and no box limit.
constexpr const char* kScene = R"({"objects":[
    {"name":"Stand207","components":[{"type":"ShelfControl","buildingId":207,"itemId":7,
        "salePackage":{"ref":"Stand207/Goods"},
        "waitingArea":[{"ref":"Stand207/W0"},{"ref":"Stand207/W1"},{"ref":"Stand207/W2"}]}],
     "children":[{"name":"Goods","components":[{"type":"GamePackageStack","itemCntMax":5}]},
                 {"name":"W0"},{"name":"W1"},{"name":"W2"}]},
    {"name":"Stand210","components":[{"type":"ShelfControl","buildingId":210,"itemId":10,"matItemId":7,
        "salePackage":{"ref":"Stand210/Goods"},"matPackage":{"ref":"Stand210/Raw"}}],
     "children":[{"name":"Goods","components":[{"type":"GamePackageStack","itemCntMax":6}]},
                 {"name":"Raw","components":[{"type":"GamePackageStack","itemCntMax":4}]}]},
    {"name":"Stand201","components":[{"type":"ShelfControl","buildingId":201,"itemId":1,
        "salePackage":{"ref":"Stand201/Goods"}}],
     "children":[{"name":"Goods","components":[{"type":"GamePackageStack","itemCntMax":5}]}]},
    {"name":"Shelf302","components":[{"type":"ShelfControl","buildingId":302,"itemId":2,
        "itemPos":{"ref":"Shelf302/ItemPos"},
        "lstShelfBoxes":[
            {"boxCount":2,"shelf":{"ref":"Shelf302/Model2"},"boxes":{"ref":"Shelf302/Model2/Boxes"}},
            {"boxCount":3,"shelf":{"ref":"Shelf302/Model3"},"boxes":{"ref":"Shelf302/Model3/Boxes"}},
            {"boxCount":-1,"shelf":{"ref":"Shelf302/ModelFree"}}]}],
     "children":[
        {"name":"Model2","children":[{"name":"Boxes","components":[{"type":"GamePackageStack","itemCntMax":2}]}]},
        {"name":"Model3","children":[{"name":"Boxes","components":[{"type":"GamePackageStack","itemCntMax":3}]}]},
        {"name":"ModelFree"},{"name":"ItemCnt"},{"name":"ItemPos","position":[0,1,0],"scale":[0.5,0.5,0.5]}]}
]})";

// Records must be in place before start(), since stock is restored during Init. Changing a record
// afterwards does not by itself refill a shelf; the tests then raise an event or call the shelf.
class ShelfTest : public WorldTest {
protected:
    // The upgrade table is set here, ahead of any Init, because a box shelf picks its model by the
    // box count of its level. With level 0 giving 2, shelf 302 starts on Model2.
    ShelfTest() {
        MartModel::inst().martUpgradeData = MartUpgradeDataScript::FromJson(kUpgradeTable);
        // Name and tag are both the good's own word, so goods can be counted by tag across the
        // whole world, including loose ones that no package holds.
        for (const char* good : {"Tomato", "Egg", "Orange", "OrangeJuice"})
            assets.write(std::string("Prefabs/") + good, eng::Json{{"name", good}, {"tag", good}});
        // The matrix has 2 * 2 * 2 = 8 places, so the 5 eggs a full box may hold by the upgrade
        // table fit in it.
        assets.write("Prefabs/BoxEgg", eng::Json::parse(R"({"name":"BoxEgg","tag":"BoxEgg",
            "components":[{"type":"GamePackageMatrix","_sizeMatirx":[2,2,2],"_itemSize":[0.2,0.2,0.2]}]})"));
    }

    // The pool and the buildings in `w`, then the scene start's Init of every building.
    void start(eng::World& w) {
        w.makeActive();
        w.ensureSystem<eng::TweenSystem>();
        // The pool has to exist with its prefabs before Init, which creates the saved goods.
        // Tomato, egg, orange and juice cover the goods of the four buildings in the scene.
        auto* pool = w.createObject("Pool")->addComponent<MartResourcePool>();
        pool->tomato = eng::Prefab{"Prefabs/Tomato"};
        pool->egg = eng::Prefab{"Prefabs/Egg"};
        pool->orange = eng::Prefab{"Prefabs/Orange"};
        pool->orangeJuice = eng::Prefab{"Prefabs/OrangeJuice"};
        pool->boxEgg = eng::Prefab{"Prefabs/BoxEgg"};
        // A failed load leaves this helper before Init runs. A fatal assertion in a helper returns
        // from the helper alone, so the calling test goes on to its next line.
        ASSERT_TRUE(w.loadSceneData(eng::Json::parse(kScene), "shelves"));
        ShelfControl::InitAllShelfControl();
    }
    void start() { start(world); }
    // Ends the first scene, as a scene change does, so a second one can register the same buildings.
    void endScene() {
        // The step after the destroy calls belongs to the teardown: the shelves have to leave the
        // static registry before another world loads buildings with the same ids.
        for (eng::GameObject* root : world.roots()) world.destroy(root);
        step();
    }

    static ShelfControl& shelf(MartBuilding id) {
        ShelfControl* s = ShelfControl::GetShelfControl(id);
        // Throwing makes the test fail with the building's name, where using a null pointer would
        // take down the whole test run.
        if (!s) throw std::runtime_error("building " + EnumName(id) + " not registered");
        return *s;
    }
    // Returns a reference into the model, so assigning to it changes memory at once, while the
    // store keeps its old value until SaveBuildings.
    static MartBuildingInst& record(MartBuilding id) { return MartModel::inst().GetMartBuildingInst(id); }
    static void unlock(MartBuilding id) { record(id).unlocked = 1; }
    eng::GameObject* obj(const char* path) { return world.find(path, true); }

    // Every good of the shelf's boxes, box by box.
    static std::vector<int> boxContents(ShelfControl& s) {
        std::vector<int> out;
        // Empty places are skipped but empty boxes are not, so the result has one entry per box: a
        // box of 4 eggs and an empty one give {4, 0}.
        for (const auto& box : s.salePackage->GetAllItem())
            if (box) out.push_back(ShelfControl::BoxPackageOf(box.get())->GetItemCnt());
        return out;
    }

    // Lives as long as the fixture, so a second world in the same test can still load these
    // prefabs.
    TempAssets assets;
};

TEST_F(ShelfTest, StandRestoresBothSidesFromItsRecord) {
    // The last two numbers are the stock: cnt0 is 5 juices on the sale side and cnt1 is 3 oranges
    // on the raw side, both within the 6 and 4 places.
    record(MartBuilding::PRODUCT_ORANGE_JUICE) = {210, 0, 1, 5, 3};
    start();
    ShelfControl& s = shelf(MartBuilding::PRODUCT_ORANGE_JUICE);
    EXPECT_TRUE(s.inited);
    EXPECT_EQ(s.salePackage->GetItemCnt("OrangeJuice"), 5);
    EXPECT_EQ(s.matPackage->GetItemCnt("Orange"), 3);
    EXPECT_EQ(ShelfControl::GetProductShelfControlByItemId(MartItem::ORANGE_JUICE), &s);
    EXPECT_EQ(ShelfControl::GetProductShelfControlByItemId(MartItem::CAKE), nullptr);
}

TEST_F(ShelfTest, StockThatDoesNotFitLeavesNoLooseGoodsAndTheRecordFollows) {
    // The record claims 50 oranges for 5 places, so 45 cannot be placed. Counting by tag after a
    // step shows that none of them is left lying in the world.
    record(MartBuilding::PRODUCT_ORANGE) = {207, 0, 1, 50, 0};
    MartModel::inst().SaveBuildings();
    eng::LogCapture log;
    start();
    step();
    EXPECT_EQ(shelf(MartBuilding::PRODUCT_ORANGE).salePackage->GetItemCnt(), 5);
    EXPECT_EQ(countTagged("Orange"), 5);
    EXPECT_TRUE(log.contains("full", eng::LogLevel::Warning));
    // Reloading drops the model's memory, so a cnt0 of 5 here proves the corrected count was
    // written to the store.
    MartModel::inst().LoadData();
    EXPECT_EQ(record(MartBuilding::PRODUCT_ORANGE).cnt0, 5);
}

TEST_F(ShelfTest, StockSurvivesASaveAndANewScene) {
    MartModel& model = MartModel::inst();
    unlock(MartBuilding::SHELF_EGG);
    record(MartBuilding::PRODUCT_ORANGE) = {207, 0, 1, 4, 0};
    // Each entry is an item id and the number of goods in that box: one box with 4 eggs and one
    // with none. The empty box has to survive as well.
    model.SetShelfBoxInfoList(MartBuilding::SHELF_EGG, {{2, 4}, {2, 0}});
    model.SaveBuildings();
    model.SaveShelfBoxInfo();
    model.LoadData();

    {
        start();
        ShelfControl& eggs = shelf(MartBuilding::SHELF_EGG);
        EXPECT_EQ(eggs.salePackage.get(), obj("Shelf302/Model2/Boxes")->getComponent<GamePackageBase>());
        EXPECT_EQ(boxContents(eggs), (std::vector<int>{4, 0}));
        EXPECT_EQ(eggs.itemCntText, "x4");
        EXPECT_EQ(eggs.GetShelfItemBoxCnt(), 2);
        EXPECT_TRUE(obj("Shelf302/ItemCnt")->activeSelf());
        eng::Transform* egg = ShelfControl::BoxPackageOf(eggs.GetLastBoxItem())->PopBack("");
        ASSERT_EQ(egg, nullptr);  // the last box is the empty one
        // The pop from the last box gave null because it is empty, so the egg comes from the first
        // box, which drops from 4 to 3.
        egg = ShelfControl::BoxPackageOf(eggs.salePackage->GetAllItem()[0].get())->PopBack("Egg");
        ASSERT_NE(egg, nullptr);
        EXPECT_NEAR(egg->localScale().x, 0.3f, 1e-5);
        world.destroy(&egg->gameObject());
        // Saving recounts the boxes and refreshes the label: 3 + 0 eggs make "x3", and the box
        // list becomes {2, 3}, {2, 0}.
        eggs.SaveItemInfo();
        EXPECT_EQ(eggs.itemCntText, "x3");

        ShelfControl& oranges = shelf(MartBuilding::PRODUCT_ORANGE);
        world.destroy(&oranges.salePackage->PopBack("Orange")->gameObject());
        oranges.SaveItemInfo();
    }

    // The shelf references above were confined to their own block because the objects behind them
    // are destroyed here.
    endScene();
    model.LoadData();  // what the store holds now
    EXPECT_EQ(model.GetShelfBoxInfoList(MartBuilding::SHELF_EGG), (std::vector<BoxItemInfo>{{2, 3}, {2, 0}}));
    EXPECT_EQ(record(MartBuilding::PRODUCT_ORANGE).cnt0, 3);

    eng::World next;
    start(next);
    EXPECT_EQ(boxContents(shelf(MartBuilding::SHELF_EGG)), (std::vector<int>{3, 0}));
    EXPECT_EQ(shelf(MartBuilding::PRODUCT_ORANGE).salePackage->GetItemCnt(), 3);
}

TEST_F(ShelfTest, BoxShelfRestoresOnlyWhenUnlockedWithABoxLimit) {
    MartModel& model = MartModel::inst();
    model.SetShelfBoxInfoList(MartBuilding::SHELF_EGG, {{2, 4}});
    {
        SCOPED_TRACE("locked");
        start();
        // The saved box of 4 eggs is ignored while the building is locked, and the label stays
        // empty rather than showing a zero count.
        EXPECT_EQ(shelf(MartBuilding::SHELF_EGG).salePackage->GetItemCnt(), 0);
        EXPECT_EQ(shelf(MartBuilding::SHELF_EGG).itemCntText, "");
    }
    endScene();
    unlock(MartBuilding::SHELF_EGG);
    unlock(MartBuilding::AREA_UPGRADE_SHELF_EGG);
    // obj() searches the fixture's world, so objects of this second scene are looked up through
    // next.
    eng::World next;
    start(next);
    SCOPED_TRACE("no box limit");
    ShelfControl& s = shelf(MartBuilding::SHELF_EGG);
    // The model without a box limit is the entry with boxCount -1. It has no boxes reference, so
    // the shelf has no sale package and the saved boxes are not rebuilt.
    EXPECT_EQ(s.salePackage.get(), nullptr);
    EXPECT_EQ(s.saleShelf.get(), next.find("Shelf302/ModelFree", true));
    EXPECT_FALSE(next.find("Shelf302/Model2", true)->activeSelf());
    EXPECT_EQ(static_cast<int>(next.findAllWithTag("BoxEgg").size()), 0);
}

TEST_F(ShelfTest, UnlockingFillsTheSideItSells) {
    start();
    // The events alone do the filling; no record is marked unlocked first. Stand 207 has no raw
    // side and gets 5 oranges to sell, table 210 gets 4 raw oranges and no juice, and stand 201
    // stays empty.
    MsgType::UNLOCK_BUILDING(207);
    MsgType::UNLOCK_BUILDING(210);
    MsgType::UNLOCK_BUILDING(201);
    EXPECT_EQ(shelf(MartBuilding::PRODUCT_ORANGE).salePackage->GetItemCnt("Orange"), 5);
    EXPECT_EQ(shelf(MartBuilding::PRODUCT_ORANGE_JUICE).matPackage->GetItemCnt("Orange"), 4);
    EXPECT_EQ(shelf(MartBuilding::PRODUCT_ORANGE_JUICE).salePackage->GetItemCnt(), 0);
    EXPECT_EQ(shelf(MartBuilding::PRODUCT_TOMATO).salePackage->GetItemCnt(), 0);
    MartModel::inst().LoadData();
    EXPECT_EQ(record(MartBuilding::PRODUCT_ORANGE).cnt0, 5);
    EXPECT_EQ(record(MartBuilding::PRODUCT_ORANGE_JUICE).cnt1, 4);
}

TEST_F(ShelfTest, WaitingSpotsFillFirstFreeThenAtRandom) {
    start();
    ShelfControl& s = shelf(MartBuilding::PRODUCT_ORANGE);
    // Spot 1 is the first with nobody waiting, so it is taken and the counts become {1, 1, 1}.
    // With no free spot left, the next pick is random and may be any of the three.
    s.waitingCnt = {1, 0, 1};
    EXPECT_EQ(s.DeployWaitingIdx(), 1);
    EXPECT_EQ(s.waitingCnt, (std::vector<int>{1, 1, 1}));
    const int pick = s.DeployWaitingIdx();
    ASSERT_GE(pick, 0);
    ASSERT_LT(pick, 3);
    EXPECT_EQ(s.waitingCnt[pick], 2);
    EXPECT_EQ(s.GetWaitingCustomerCnt(), 4);
    // The end result does not depend on the random pick. Leaving it brings all spots back to 1,
    // the next call empties spot 0, and the one after that must leave it at 0, so spot 0 is the
    // first free one again.
    s.LeaveWaitingIdx(pick);
    s.LeaveWaitingIdx(0);
    s.LeaveWaitingIdx(0);  // never below empty
    EXPECT_EQ(s.waitingCnt[0], 0);
    EXPECT_EQ(s.DeployWaitingIdx(), 0);
}

TEST_F(ShelfTest, BoxCountUpgradeSwapsOnlyItsShelfAndCarriesTheBoxes) {
    MartModel& model = MartModel::inst();
    unlock(MartBuilding::SHELF_EGG);
    model.SetShelfBoxInfoList(MartBuilding::SHELF_EGG, {{2, 5}, {2, 1}});
    start();
    ShelfControl& s = shelf(MartBuilding::SHELF_EGG);
    auto* boxes2 = obj("Shelf302/Model2/Boxes")->getComponent<GamePackageBase>();
    auto* boxes3 = obj("Shelf302/Model3/Boxes")->getComponent<GamePackageBase>();

    model.LevelUpgrade(MartUpgradeType::TOMATO_SHELF_CAPACITY, 1);  // not a box count: nothing here
    model.LevelUpgrade(MartUpgradeType::TOMATO_SHELF_BOX_COUNT, 1);  // another shelf's
    // Longer than the 0.35 s after which a real swap has taken place, so a shelf that wrongly
    // reacted would already have changed its package.
    run(0.4f);
    EXPECT_EQ(s.salePackage.get(), boxes2);
    EXPECT_TRUE(obj("Shelf302/Model2")->activeSelf());

    model.LevelUpgrade(MartUpgradeType::EGG_SHELF_BOX_COUNT, 1);
    // The swap comes about halfway: by now the old model has shrunk and is hidden, and the boxes
    // sit in the new package. The second 0.35 s lets the new model grow to full scale.
    run(0.35f);
    EXPECT_EQ(s.salePackage.get(), boxes3);
    EXPECT_EQ(boxContents(s), (std::vector<int>{5, 1}));
    EXPECT_FALSE(obj("Shelf302/Model2")->activeSelf());
    EXPECT_FALSE(boxes2->gameObject().activeSelf());
    EXPECT_TRUE(obj("Shelf302/Model3")->activeSelf());
    run(0.35f);
    expectNear(obj("Shelf302/Model3")->transform().localScale(), {1, 1, 1});

    // The same count again: the model in use and its boxes stay shown.
    s.OnUpgradeShelfBoxCount();
    // Long enough for shrinking and growing together. Old and new model are the same object here,
    // so hiding the old one at the swap would hide the shelf in use.
    run(0.7f);
    EXPECT_EQ(s.salePackage.get(), boxes3);
    EXPECT_TRUE(boxes3->gameObject().activeInHierarchy());
    expectNear(boxes3->transform().localScale(), {1, 1, 1});
    EXPECT_EQ(boxContents(s), (std::vector<int>{5, 1}));
    EXPECT_EQ(model.GetShelfBoxInfoList(MartBuilding::SHELF_EGG), (std::vector<BoxItemInfo>{{2, 5}, {2, 1}}));
}

TEST_F(ShelfTest, ShelfUpgradeAreaEndsTheBoxLimit) {
    MartModel& model = MartModel::inst();
    unlock(MartBuilding::SHELF_EGG);
    model.SetShelfBoxInfoList(MartBuilding::SHELF_EGG, {{2, 5}, {2, 1}});
    // The egg count must be cleared along with the box limit, while the tomato count is there to
    // show that other goods are left alone.
    model.SetTruckItemCnt(MartItem::EGG, 4);
    model.SetTruckItemCnt(MartItem::TOMATO, 2);
    start();
    ShelfControl& s = shelf(MartBuilding::SHELF_EGG);
    unlock(MartBuilding::AREA_UPGRADE_SHELF_EGG);
    s.OnUpgradeShelfBoxCount();
    run(0.2f);
    EXPECT_EQ(countTagged("BoxEgg"), 2);  // still shrinking
    // Brings the total to 0.35 s, the point of the swap. The boxes are gone with their eggs, not
    // moved, because the new model has no package to take them.
    run(0.15f);
    EXPECT_EQ(countTagged("BoxEgg"), 0);
    EXPECT_EQ(countTagged("Egg"), 0);
    EXPECT_EQ(s.saleShelf.get(), obj("Shelf302/ModelFree"));
    EXPECT_FALSE(obj("Shelf302/ItemCnt")->activeSelf());
    model.LoadData();
    EXPECT_TRUE(model.GetShelfBoxInfoList(MartBuilding::SHELF_EGG).empty());
    EXPECT_EQ(model.GetTruckItemCnt(MartItem::EGG), 0);
    EXPECT_EQ(model.GetTruckItemCnt(MartItem::TOMATO), 2);
}

TEST_F(ShelfTest, AuthoringErrorsAreLoggedAndTheOtherBuildingsStillStart) {
    record(MartBuilding::PRODUCT_ORANGE) = {207, 0, 1, 2, 0};
    eng::LogCapture log;
    auto* dup = world.createObject("Copy207");
    // Deactivated before the component is added, so buildingId can be set before the shelf
    // registers. NoId stays active and therefore reports its NONE id straight away.
    dup->setActive(false);
    dup->addComponent<ShelfControl>()->buildingId = MartBuilding::PRODUCT_ORANGE;
    auto* none = world.createObject("NoId");
    none->addComponent<ShelfControl>();
    auto* hire = world.createObject("Hire");
    hire->setActive(false);
    hire->addComponent<ShelfControl>()->buildingId = MartBuilding::AREA_HIRE_EMPLOYEE;
    hire->setActive(true);
    EXPECT_TRUE(log.contains("NoId: 未指定的建筑id NONE", eng::LogLevel::Error));
    start();  // Stand207 from the scene is the duplicate now
    // Copy207 was inactive while the scene loaded, so Stand207 already holds the id. Waking the
    // copy now gets it refused and logged, and the lookup still returns Stand207.
    dup->setActive(true);
    EXPECT_TRUE(log.contains("Copy207: 重复的建筑id PRODUCT_ORANGE", eng::LogLevel::Error));
    EXPECT_TRUE(log.contains("Hire: 信息初始化，未处理的建筑id AREA_HIRE_EMPLOYEE", eng::LogLevel::Error));
    EXPECT_EQ(&shelf(MartBuilding::PRODUCT_ORANGE).gameObject(), obj("Stand207"));
    EXPECT_EQ(shelf(MartBuilding::PRODUCT_ORANGE).salePackage->GetItemCnt(), 2);
    EXPECT_TRUE(shelf(MartBuilding::SHELF_EGG).inited);

    world.destroy(dup);
    step();
    EXPECT_EQ(&shelf(MartBuilding::PRODUCT_ORANGE).gameObject(), obj("Stand207"));  // the copy unregisters nothing
    // Destroying the registered owner does clear the entry, unlike destroying the refused copy, so
    // the lookup gives null.
    world.destroy(obj("Stand207"));
    step();
    EXPECT_EQ(ShelfControl::GetShelfControl(MartBuilding::PRODUCT_ORANGE), nullptr);
}

}  // namespace

TEST_F(ShelfTest, ABadContainerFailsTheLoadAndNeverRewritesTheSavedStock) {
    record(MartBuilding::PRODUCT_ORANGE) = {207, 0, 1, 4, 0};
    MartModel::inst().SaveBuildings();
    // The raw stored text is compared, so a rewrite that changed any part of the records would
    // show, not just a changed orange count.
    const std::string saved = eng::Prefs::instance().getString("buildings_info");
    struct Case {
        const char* container;
        const char* expect;
    };
    // The sizes fail in different ways: a product of 10^15 places, a negative side, 5000000000
    // beyond a 32-bit int, 2000000000 that fits an int but is still refused, and 1e30 and 1e300
    // beyond int and float range.
    const Case cases[] = {
        {R"({"type":"GamePackageMatrix","_sizeMatirx":[1000000,1000000,1000]})", "GamePackageMatrix._sizeMatirx"},
        {R"({"type":"GamePackageMatrix","_sizeMatirx":[-1,2,2]})", "GamePackageMatrix._sizeMatirx"},
        {R"({"type":"GamePackageMatrix","_sizeMatirx":[5000000000,1,1]})", "_sizeMatirx"},
        {R"({"type":"GamePackageStack","itemCntMax":2000000000})", "GamePackageStack.itemCntMax"},
        {R"({"type":"GamePackageStack","itemCntMax":1e30})", "GamePackageStack.itemCntMax"},
        {R"({"type":"GamePackageBase","flyDuration":1e300})", "GamePackageBase.flyDuration"},
    };
    for (const Case& c : cases) {
        eng::World w;
        w.makeActive();
        eng::LogCapture log;
        std::string scene = R"({"objects":[{"name":"Stand207","components":[{"type":"ShelfControl","buildingId":207,
            "itemId":7,"salePackage":{"ref":"Stand207/Goods"}}],"children":[{"name":"Goods","components":[)" +
                            std::string(c.container) + "]}]}]}";
        // One bad field rejects the whole scene: the load returns false, the log names the scene
        // and the field, and no object remains.
        EXPECT_FALSE(w.loadSceneData(eng::Json::parse(scene), "Scenes/BadStand")) << c.container;
        EXPECT_TRUE(log.contains("Scenes/BadStand", eng::LogLevel::Error)) << c.container;
        EXPECT_TRUE(log.contains(c.expect, eng::LogLevel::Error)) << c.container;
        EXPECT_EQ(w.objectCount(), 0u) << c.container;
        // Init is where a count that does not fit gets corrected and saved, so it has to run after
        // the failed load to show that the stock stays untouched.
        ShelfControl::InitAllShelfControl();
        EXPECT_EQ(eng::Prefs::instance().getString("buildings_info"), saved) << c.container;
    }
    // The last world made active ended with the loop, so the fixture's own world is made active
    // again before teardown.
    world.makeActive();
}

TEST_F(ShelfTest, AContainerWithoutSlotsKeepsTheSavedStock) {
    record(MartBuilding::PRODUCT_ORANGE) = {207, 0, 1, 4, 0};
    MartModel::inst().SaveBuildings();
    const std::string saved = eng::Prefs::instance().getString("buildings_info");
    // Sets the scene up by hand because start() would load the stand with 5 places, and this one
    // needs a package with none.
    world.makeActive();
    world.ensureSystem<eng::TweenSystem>();
    auto* pool = world.createObject("Pool")->addComponent<MartResourcePool>();
    pool->orange = eng::Prefab{"Prefabs/Orange"};
    eng::LogCapture log;
    ASSERT_TRUE(world.loadSceneData(eng::Json::parse(R"({"objects":[{"name":"Stand207","components":[
        {"type":"ShelfControl","buildingId":207,"itemId":7,"salePackage":{"ref":"Stand207/Goods"}}],
        "children":[{"name":"Goods","components":[{"type":"GamePackageStack","itemCntMax":0}]}]}]})"),
                                    "Scenes/NoSlots"));
    ShelfControl::InitAllShelfControl();
    step();
    // Zero places load without failure but are reported at Init. Cutting the stock to fit, as
    // happens with 50 oranges in 5 places, would save 0 here, so the 4 oranges must stay in both
    // the store and the model.
    EXPECT_TRUE(log.contains("no slots", eng::LogLevel::Error));
    EXPECT_EQ(eng::Prefs::instance().getString("buildings_info"), saved);
    EXPECT_EQ(record(MartBuilding::PRODUCT_ORANGE).cnt0, 4);
}
