// The guide tree's tasks in trees run on the test shop: steps marked and saved, waits for the
// player's areas and the checkout, and the camera branch that the new map slot's flight uses.
#include <gtest/gtest.h>

#include <string>

#include "mart/GuideCamProbe.h"
#include "mart/GuideManager.h"
#include "mart/GuideModel.h"
#include "mart/GuideTasks.h"
#include "mart/MartLaterSteps.h"
#include "mart/register_guide.h"
#include "platform/bt/bt_tree_asset.h"
#include "platform/camera/camera.h"
#include "platform/log/log.h"
#include "tests/mart/guide_test_support.h"

namespace {

using namespace marttest;

// Trees in these tests are written as JSON and name their steps by type, so the step types have to
// be registered before a test body builds a tree; the constructor runs early enough for that.
// googletest makes a new fixture for each test, so the registration is repeated within one
// process.
class GuideTasksTest : public GuideShopTest {
protected:
    GuideTasksTest() { registerGuideTasks(); }

    // Raises the stay message by hand with a short-lived tagged object, so neither the player nor
    // a collision is involved. Pass a shelf's transform as parent when the area has to belong to a
    // building; without one it stands free in the scene.
    void Stay(const char* tag, eng::Transform* parent = nullptr) {
        eng::GameObject* area = world.createObject("Area", parent);
        area->setTag(tag);
        MsgType::PLAYER_STAY_TRIGGER(area);
        world.destroy(area);
    }
};

// A step that waits for an area: only the matching area counts, then the step is saved.
TEST_F(GuideTasksTest, AStepFinishesWhenThePlayerStaysInItsArea) {
    // Rows one and two differ only in the tag, rows three and four only in boParkour, and the last
    // keeps the checkout tag but waits for another building.
    const struct {
        const char* what;
        int building;
        bool parkour;
        const char* tag;
        bool finishes;
    } cases[] = {
        {"checkout area for 101", 101, false, "CheckoutArea", true},
        {"a stand's area for 101", 101, false, "ProductArea", false},
        {"the runner door with boParkour", 0, true, "EnterParkour", true},
        {"the runner door without it", 0, false, "EnterParkour", false},
        {"the checkout area for a stand", 201, false, "CheckoutArea", false},
    };
    StartWithCamera();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Row one saves GUIDE_CHECKOUT. The key goes first and the model reloads after it, or row
        // two would still see that step as finished.
        eng::Prefs::instance().deleteKey("finish_guides");
        GuideModel::inst().LoadData();
        // FinishGuide comes after the wait in a Sequence, so a saved step is the proof that the
        // wait ended.
        GuideManager* g = Guide(Json{{"root", {{"type", "Sequence"}, {"children", Json::array({
            {{"type", "UnGuided"}, {"guideId", "GUIDE_CHECKOUT"}},
            {{"type", "WaitEnterBuildingArea"}, {"buildingId", c.building}, {"boParkour", c.parkour}},
            {{"type", "FinishGuide"}, {"guideId", "GUIDE_CHECKOUT"}}})}}}});
        g->Init();
        // The tree needs these steps to get past UnGuided and into the wait before the area is
        // reported.
        Step(world, 2);
        Stay(c.tag);
        Step(world, 2);
        EXPECT_EQ(GuideModel::inst().HasGuideFinish(GuideId::GUIDE_CHECKOUT), c.finishes);
        EXPECT_EQ(eng::Prefs::instance().getString("finish_guides"), c.finishes ? "[3]" : "");
        // A row that does not finish leaves its tree waiting. If row two's tree lived on, the
        // CheckoutArea raised in row five could end it and save the step that row five expects to
        // be missing.
        world.destroy(&g->gameObject());
        Step(world);
    }
}

// Here the areas hang below real shelves, so the wait can tell whose area was entered. One under
// the box shelf must not end a wait for 201, one under the stand must.
TEST_F(GuideTasksTest, AStandsAreaCountsForItsOwnBuildingOnly) {
    Shop s = StartWithCamera();
    GuideManager* g = Guide(Json{{"root", {{"type", "Sequence"}, {"children", Json::array({
        {{"type", "WaitEnterBuildingArea"}, {"buildingId", 201}},
        {{"type", "FinishGuide"}, {"guideId", "GUIDE_PUSH_TOMATO"}}})}}}});
    g->Init();
    Step(world);
    Stay("ShelfArea", &s.shelf->transform());  // the box shelf, 301
    Step(world);
    // The refused area must leave the wait open rather than fail it, because the same tree has to
    // accept the next area without another Init.
    EXPECT_FALSE(GuideModel::inst().HasGuideFinish(GuideId::GUIDE_PUSH_TOMATO));
    Stay("ProductArea", &s.stand->transform());
    Step(world);
    EXPECT_TRUE(GuideModel::inst().HasGuideFinish(GuideId::GUIDE_PUSH_TOMATO));
}

// The HasMoney step holds the sequence back, which gives the test a moment when the tree runs but
// WaitFinishCheckout has not begun.
TEST_F(GuideTasksTest, WaitFinishCheckoutIgnoresPackingsBeforeItStarted) {
    StartWithCamera();
    GuideManager* g = Guide(Json{{"root", {{"type", "Sequence"}, {"children", Json::array({
        {{"type", "WaitUntil"}, {"child", {{"type", "HasMoney"}, {"checkMoney", 5}}}},
        {{"type", "WaitFinishCheckout"}},
        {{"type", "FinishGuide"}, {"guideId", "GUIDE_TAKE_MONEY"}}})}}}});
    g->Init();
    Step(world, 2);
    MsgType::FINISH_ONE_PACKING();  // the wait has not started: not enough money
    // Exactly the amount asked for: 5 against checkMoney 5 is enough to let the sequence go on.
    MartModel::inst().setMoneyCnt(5);
    Step(world, 2);
    EXPECT_FALSE(GuideModel::inst().HasGuideFinish(GuideId::GUIDE_TAKE_MONEY));
    MsgType::FINISH_ONE_PACKING();
    Step(world);
    EXPECT_TRUE(GuideModel::inst().HasGuideFinish(GuideId::GUIDE_TAKE_MONEY));
}

// The mark is stored under the shown runner map's id in the same list as finished building ids.
// Building 201 is marked first and map 2 second, yet the list is saved as [2,201], so it is in
// ascending order and not in order of arrival.
TEST_F(GuideTasksTest, PickUpTomatoMarkIsPerRunnerMapAmongBuildingIds) {
    StartWithCamera();
    ParkourModel::inst().setShowMapId(2);
    GuideModel::inst().SetUnlockBuildGuideFinish(MartBuilding::PRODUCT_TOMATO);
    GuideManager* g = Guide(Json{{"root", {{"type", "Sequence"}, {"children", Json::array({
        {{"type", "Inverter"}, {"child", {{"type", "HasPickUpTomatoGuideFinish"}}}},
        {{"type", "FinishPickUpTomatoGuide"}},
        {{"type", "HasPickUpTomatoGuideFinish"}},
        {{"type", "CheckPassParkourMap"}, {"mapId", 1}}})}}}});
    g->Init();
    Step(world);
    // A Sequence succeeds only if its children all do, so this one result covers the mark being
    // absent, then set, then found, and map 1 counting as passed.
    EXPECT_EQ(g->btGuide()->lastResult(), eng::TaskStatus::Success);
    EXPECT_EQ(eng::Prefs::instance().getString("finish_unlockbuilding_guides"), "[2,201]");
}

// The step type itself is valid; it is the guideId that matches no guide. Parsing has to refuse it
// with no asset and an error that quotes the bad value, so the mistake shows at load time.
TEST_F(GuideTasksTest, AnUnknownStepNameRejectsTheTree) {
    std::string error;
    auto asset = eng::BtTreeAsset::parse(Json{{"root", {{"type", "FinishGuide"}, {"guideId", "GUIDE_NOPE"}}}}, "Bad", &error);
    EXPECT_FALSE(asset);
    EXPECT_NE(error.find("GUIDE_NOPE"), std::string::npos) << error;
}

TEST_F(GuideTasksTest, NoCheckoutPileFailsWithALogLine) {
    Shop s = StartWithCamera();
    s.manager->checkoutCtrl.reset();
    eng::LogCapture log;
    // The amount asked for is 0, so a shortage of money cannot explain the Failure.
    GuideManager* g = Guide(Json{{"root", {{"type", "HasMoneyInMatrix"}, {"checkMoney", 0}}}});
    g->Init();
    Step(world);
    EXPECT_EQ(g->btGuide()->lastResult(), eng::TaskStatus::Failure);
    EXPECT_TRUE(log.contains("@HasMoneyInMatrix no checkout money pile", eng::LogLevel::Warning));
}

// The camera branch: a target in "dynamicTrans" is flown to, "DG_CameraStay" is raised there, the
// camera comes back to the player and "DG_CameraBack" is raised; the slot's callbacks run once.
TEST_F(GuideTasksTest, TheCameraBranchFliesToTheNewMapAndBack) {
    Shop s = StartWithCamera();
    GuideManager* g = Guide(CameraFlightTree());
    g->Init();
    // Lets the tree settle into waiting for a target before one is handed over.
    Step(world, 3);
    int stays = 0, backs = 0;
    bool awayAtStay = false;
    eng::GameObject* map = world.createObject("NewMap");
    map->transform().setPosition(eng::Vec3{30, 0, 30});
    ASSERT_TRUE(MartLaterSteps::GuideFlyCameraTo(
        map->transform(), calleeVoid([&] {
            ++stays;
            // Has to be read inside the callback: by the time the test looks again, the camera is
            // back on the player.
            awayAtStay = s.rig->GetTarget() == &map->transform();
        }),
        calleeVoid([&] { ++backs; })));
    ASSERT_TRUE(RunUntil(world, [&] { return backs > 0; }, 5.0));
    EXPECT_EQ(stays, 1);
    EXPECT_TRUE(awayAtStay) << "the camera rests on the new part while it appears";
    EXPECT_EQ(s.rig->GetTarget(), &s.player->transform());
    // Runs on well after the return, so a callback left registered or a second flight would push a
    // count past 1.
    Step(world, 60);
    EXPECT_EQ(stays, 1);
    EXPECT_EQ(backs, 1);
}

TEST_F(GuideTasksTest, TheFirstCustomerIsAwaitedAndConversionIsSeen) {
    Shop s = StartWithCamera();
    GuideManager* g = Guide(Json{{"variables", {{"customer", "GameObject"}}},
                                 {"root", {{"type", "Sequence"}, {"children", Json::array({
        {{"type", "GetFirstCustomer"}, {"customer", {{"var", "customer"}}}},
        {{"type", "WaitUntil"}, {"child", {{"type", "CheckConvertOperating"}}}},
        {{"type", "Inverter"}, {"child", {{"type", "HasItemCntInHand"}, {"itemId", 1}, {"cnt", 1}}}}})}}}});
    g->Init();
    Step(world, 3);
    EXPECT_TRUE(g->btGuide()->isRunning());
    // Before a customer exists the variable may be missing or hold an empty handle; either is
    // fine.
    const auto* none = g->btGuide()->findVariable<eng::Handle<eng::GameObject>>("customer");
    EXPECT_TRUE(!none || !none->get());
    eng::GameObject* first = world.createObject("Customer", s.manager->customers.get());
    // A second child is added before the tree steps again, so the pick has to choose by order.
    world.createObject("Second", s.manager->customers.get());
    Step(world, 2);
    const auto* picked = g->btGuide()->findVariable<eng::Handle<eng::GameObject>>("customer");
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->get(), first);
    EXPECT_TRUE(g->btGuide()->isRunning()) << "no conversion under way yet";
    MartModel::inst().convertOperatingItem = MartItem::CANNED_TOMATO;
    Step(world);
    MartModel::inst().convertOperatingItem = MartItem::NONE;
    EXPECT_EQ(g->btGuide()->lastResult(), eng::TaskStatus::Success) << "empty hands hold no tomato";
}

// Seeding stock: goods onto the stand, boxes onto the box shelf unless its upgrade area lifted the
// limit, topping up only what is missing, and nothing for a locked or unknown building.
TEST_F(GuideTasksTest, SeededStockGoesOntoUnlockedShelvesAndIsSaved) {
    Shop s = StartWithCamera();
    // Runs a single task as a whole tree for one step, then removes its manager so that trees of
    // earlier calls do not add stock during later ones.
    auto run = [&](const Json& node) {
        GuideManager* g = Guide(Json{{"root", node}});
        g->Init();
        Step(world);
        world.destroy(&g->gameObject());
        Step(world);
    };
    const int boxes0 = s.shelf->GetShelfItemBoxCnt();
    const int goods0 = s.stand->salePackage->GetItemCnt();
    // The count is a target, not an amount to add: with 4 goods on the stand, asking for 6 adds 2.
    // Asking for 5 afterwards neither adds nor removes anything.
    run({{"type", "EnsureItemCnt"}, {"buildingId", 201}, {"ensureCnt", goods0 + 2}});
    EXPECT_EQ(s.stand->salePackage->GetItemCnt(), goods0 + 2);
    run({{"type", "EnsureItemCnt"}, {"buildingId", 201}, {"ensureCnt", goods0 + 1}});
    EXPECT_EQ(s.stand->salePackage->GetItemCnt(), goods0 + 2) << "already enough";
    EXPECT_EQ(MartModel::inst().GetMartBuildingInst(MartBuilding::PRODUCT_TOMATO).cnt0, goods0 + 2) << "saved";

    // With three or more boxes already there, one more might not fit, so the check is skipped.
    if (boxes0 < 3) {
        run({{"type", "AddItemToBuilding"}, {"buildingId", 301}, {"cnt", 1}});
        EXPECT_EQ(s.shelf->GetShelfItemBoxCnt(), boxes0 + 1);
    }
    // Counted after the box above was added and before the upgrade is unlocked, so a difference
    // could only come from the next task.
    const int onShelf = s.shelf->salePackage->GetItemCnt();
    Unlock(MartBuilding::AREA_UPGRADE_SHELF_TOMATO);
    run({{"type", "AddItemToBuilding"}, {"buildingId", 301}, {"cnt", 1}});
    EXPECT_EQ(s.shelf->salePackage->GetItemCnt(), onShelf) << "no box limit any more: nothing added";
    run({{"type", "AddItemToBuilding"}, {"buildingId", 202}, {"cnt", 3}});  // locked, no shelf
    run({{"type", "AddItemToBuilding"}, {"buildingId", 101}, {"cnt", 3}});
    EXPECT_EQ(s.stand->salePackage->GetItemCnt(), goods0 + 2);
}

}  // namespace
