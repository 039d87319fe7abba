// The delivery truck: its trip, its door events, the restart through the scene manager's steps, and
// the load list over it.
#include "mart/GameTool.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartTruck.h"
#include "mart/register_truck.h"
#include "mart_test_support.h"
#include "tests/game_test_support.h"
#include "platform/core/engine.h"
#include "app/register_game.h"

namespace marttest {
namespace {

// Doors take 0.2 s, so a trip of 10 units at 10 units/s plus the door is well under 2 s.
Json TruckScene() {
    // Each transition starts from "any" and tests the int "state", so the number the truck sends
    // picks the clip by itself. The door clips don't loop and give their event no time, which
    // places it at the end of the clip, 0.2 s after entry.
    Json controller = {
        {"parameters", {{"state", {{"type", "int"}, {"value", 0}}}}},
        {"defaultState", "Parked"},
        {"states", Json::array({Json{{"name", "Parked"}, {"length", 1.0}, {"loop", true}},
                                Json{{"name", "Drive"}, {"length", 1.0}, {"loop", true}},
                                Json{{"name", "DoorOpen"}, {"length", 0.2}, {"events", Json::array({Json{{"method", "OnDoorOpened"}}})}},
                                Json{{"name", "Unloading"}, {"length", 1.0}, {"loop", true}},
                                Json{{"name", "DoorClose"}, {"length", 0.2}, {"events", Json::array({Json{{"method", "OnDoorClosed"}}})}}})},
        {"transitions", Json::array()}};
    // The second value is the number sent to the animator, which is not always the truck's own
    // state. State 2, the drive back, has no entry because the truck sends 1 for it, so both
    // drives play the same clip.
    const std::pair<const char*, int> steps[] = {{"Parked", 0}, {"Drive", 1}, {"DoorOpen", 3}, {"Unloading", 4}, {"DoorClose", 5}};
    for (auto& [name, value] : steps)
        controller["transitions"].push_back(
            Json{{"from", "any"}, {"to", name}, {"conditions", Json::array({Json{{"param", "state"}, {"equals", value}}})}});

    // Start and End lie 10 units apart along x, so at speed 10 each drive takes 1 s.
    Json start = Obj("Start", V3(10, 0, 0));
    start["rotation"] = V3(0, -90, 0);
    Json end = Obj("End", V3(0, 0, 0));
    Json truck = Obj("Truck", V3(10, 0, 0));
    With(truck, Json{{"type", "MartTruck"}, {"startPos", Ref("Start")}, {"endPos", Ref("End")}, {"speed", 10},
                     {"truckWaitArea", Ref("Wait")}, {"headIcon", Ref("Truck/HeadIcon")}});
    // The animator sits on a child without receivers, so its door events climb to the nearest
    // ancestor that has some, here the truck.
    Json model = Obj("Model");
    With(model, Json{{"type", "Animator"}, {"controller", controller}});
    Child(truck, model);
    Child(truck, Obj("HeadIcon", V3(0, 4, 0)));
    return Json{{"objects", Json::array({start, end, Obj("Wait", V3(0, 0, -3)), truck})}};
}

// Loads the small scene for each test and keeps plain pointers to the truck and its icon. They
// stay valid only while world holds those objects.
class TruckTest : public ::testing::Test {
protected:
    // The component types must be registered before the scene data names them, and MartTruck::inst
    // is filled by loading the scene. The checks are EXPECT because a fatal gtest assertion can't
    // return from a constructor.
    TruckTest() {
        RegisterComponents();
        registerMartTruckComponents();
        FreshGame();
        world.makeActive();
        EXPECT_TRUE(world.loadSceneData(TruckScene(), "truck"));
        truck = MartTruck::inst.get();
        EXPECT_NE(truck, nullptr);
        headIcon = world.find("Truck/HeadIcon");
    }
    ~TruckTest() override { TimeManager::Reset(); }

    // Reads the number back from the animator itself, so a test can check what was sent separately
    // from truck->state.
    int AnimState() const { return truck->animator.get()->getInteger(truck->stateHash); }
    // A negative count takes boxes off.
    void Load(MartItem item, int boxes) { GameTool::AddTruckItemCnt(item, boxes); }

    eng::World world;
    MartTruck* truck = nullptr;
    eng::GameObject* headIcon = nullptr;
};

TEST_F(TruckTest, DrivesInOpensWaitsThenClosesAndLeavesWhenEmptied) {
    Load(MartItem::TOMATO, 2);
    MartLaterSteps::InitTruck();
    ASSERT_TRUE(truck->gameObject().activeSelf());
    EXPECT_FALSE(truck->IsFinishedUnloading());

    // InitTruck only activates the truck in state 0; the first step moves it to 1 and starts the
    // drive.
    Step(world);
    EXPECT_EQ(truck->state, 1);
    EXPECT_EQ(AnimState(), 1);
    ASSERT_TRUE(RunUntil(world, [&] { return truck->state == 3; }, 2.0));
    // The limit is on the squared distance: 0.01 allows the truck to be 0.1 units from its stop.
    EXPECT_LT((truck->transform().position() - eng::Vec3{0, 0, 0}).sqrLength(), 0.01f);
    EXPECT_EQ(AnimState(), 3);
    // The door clip's end event moves it on.
    ASSERT_TRUE(RunUntil(world, [&] { return truck->IsWaitingForUnloading(); }, 1.0));
    EXPECT_EQ(AnimState(), 4);

    // It waits as long as boxes remain.
    Load(MartItem::TOMATO, -1);
    RunFor(world, 0.5);
    EXPECT_TRUE(truck->IsWaitingForUnloading());

    Load(MartItem::TOMATO, -1);
    // One step is enough to notice that the load is gone; there is no delay before the door
    // closes.
    Step(world);
    EXPECT_EQ(truck->state, 5);
    EXPECT_EQ(AnimState(), 5);
    // Boxes arriving while the door closes wait for the next trip.
    Load(MartItem::EGG, 1);
    ASSERT_TRUE(RunUntil(world, [&] { return truck->state == 2; }, 1.0));
    EXPECT_EQ(AnimState(), 1);
    // Finished is true here although the egg was loaded during the closing: once the truck leaves,
    // new boxes no longer count for this visit.
    EXPECT_TRUE(truck->IsFinishedUnloading());
    ASSERT_TRUE(RunUntil(world, [&] { return !truck->gameObject().activeSelf(); }, 2.0));
    EXPECT_LT((truck->transform().position() - eng::Vec3{10, 0, 0}).sqrLength(), 0.01f);
    // The state stays 2 while the truck is inactive. Only InitTruck puts it back to 0, as checked
    // below.
    EXPECT_EQ(truck->state, 2);

    // The scene manager's restart sends it again for the egg.
    ASSERT_TRUE(MartLaterSteps::TruckFinishedUnloading());
    MartLaterSteps::InitTruck();
    EXPECT_TRUE(truck->gameObject().activeSelf());
    EXPECT_EQ(truck->state, 0);
    // The limit leaves room for the 1 s drive and the 0.2 s door of the second trip.
    ASSERT_TRUE(RunUntil(world, [&] { return truck->IsWaitingForUnloading(); }, 3.0));
}

TEST_F(TruckTest, WithoutLoadItStaysInactiveAndCountsAsFinished) {
    // With no boxes loaded InitTruck leaves the truck inactive, and an inactive truck has to count
    // as finished so that the restart condition can hold.
    MartLaterSteps::InitTruck();
    EXPECT_FALSE(truck->gameObject().activeSelf());
    EXPECT_TRUE(truck->IsFinishedUnloading());
    EXPECT_TRUE(MartLaterSteps::TruckFinishedUnloading());
    // A load alone does not start it; the restart does.
    Load(MartItem::EGG, 1);
    RunFor(world, 0.5);
    EXPECT_FALSE(truck->gameObject().activeSelf());
    MartLaterSteps::InitTruck();
    EXPECT_TRUE(truck->gameObject().activeSelf());
}

TEST_F(TruckTest, LoadArrivingOnTheWayInIsUnloadedThisVisit) {
    Load(MartItem::TOMATO, 1);
    MartLaterSteps::InitTruck();
    // About 3 of the 10 units are driven, so the egg arrives while the truck is still in state 1.
    RunFor(world, 0.3);
    ASSERT_EQ(truck->state, 1);
    Load(MartItem::EGG, 1);
    ASSERT_TRUE(RunUntil(world, [&] { return truck->IsWaitingForUnloading(); }, 2.0));
    Load(MartItem::TOMATO, -1);
    // The tomato is gone but the egg is not: the truck waits for the whole load, not just for what
    // it had at the start.
    RunFor(world, 0.5);
    EXPECT_TRUE(truck->IsWaitingForUnloading()) << "the egg is still on board";
    EXPECT_FALSE(MartLaterSteps::TruckFinishedUnloading());
}

TEST_F(TruckTest, LoadListFollowsTheLoadInGoodsOrderAndHidesWhenEmpty) {
    // Loaded out of order; listed as TOMATO, EGG, ..., SPAGHETTI.
    Load(MartItem::SPAGHETTI, 1);
    Load(MartItem::TOMATO, 3);
    Load(MartItem::EGG, 2);
    MartLaterSteps::InitTruck();
    Step(world);
    // One row for each kind of goods, not for each box: six boxes of three kinds give three rows.
    ASSERT_EQ(truck->headList.RowCount(), 3);
    const auto& list = truck->headList.lstItemInfo;
    EXPECT_EQ(list[0].itemId, MartItem::TOMATO);
    EXPECT_EQ(list[0].cnt, 3);
    EXPECT_EQ(list[1].itemId, MartItem::EGG);
    EXPECT_EQ(list[2].itemId, MartItem::SPAGHETTI);
    // Three tomato boxes at 4 per box.
    EXPECT_EQ(truck->headList.RowText(0), "x12");
    EXPECT_EQ(truck->headList.RowIconUrl(0), GameTool::ItemIdToIconUrl(MartItem::TOMATO));
    // Row 3 is one past the end and gives an empty text.
    EXPECT_EQ(truck->headList.RowText(3), "");
    EXPECT_TRUE(headIcon->activeSelf());

    // Only a change refills the list.
    truck->headList.lstItemInfo.clear();
    // The list was emptied by hand without touching the load. If the truck refilled it on each
    // step, the rows would be back after this one.
    Step(world);
    EXPECT_TRUE(truck->headList.lstItemInfo.empty());
    // Taking both eggs drops their row, so spaghetti moves up from index 2 to 1.
    Load(MartItem::EGG, -2);
    EXPECT_TRUE(truck->itemChanged);
    Step(world);
    ASSERT_EQ(truck->headList.RowCount(), 2);
    EXPECT_EQ(truck->headList.lstItemInfo[1].itemId, MartItem::SPAGHETTI);

    Load(MartItem::TOMATO, -3);
    Load(MartItem::SPAGHETTI, -1);
    // Both remaining kinds reach zero before this step, and the icon goes with the last row.
    Step(world);
    EXPECT_FALSE(headIcon->activeSelf());
}

TEST(TruckLoadList, EmptyListHasNoRows) {
    UIMartStackItemCom com = UIMartStackItemCom::CreateInstance();
    com.SetItemList({{MartItem::EGG, 1}});
    EXPECT_EQ(com.RowCount(), 1);
    // SetItemList replaces the rows, so an empty list clears the earlier egg instead of adding
    // nothing to it.
    com.SetItemList({});
    EXPECT_EQ(com.RowCount(), 0);
    EXPECT_EQ(com.RowText(0), "");
}

TEST(TruckInstance, ClearedWhenTheTruckGoes) {
    RegisterComponents();
    registerMartTruckComponents();
    FreshGame();
    {
        eng::World world;
        world.makeActive();
        ASSERT_TRUE(world.loadSceneData(TruckScene(), "truck"));
        ASSERT_NE(MartTruck::inst.get(), nullptr);
        eng::GameObject* go = world.find("Truck");
        world.destroy(go);
        // The instance is checked one frame after destroy, while the world itself still lives, so
        // it is the truck's own removal that clears it.
        world.frame(kStep);
        EXPECT_EQ(MartTruck::inst.get(), nullptr);
    }
    // The removed handler no longer runs.
    GameTool::AddTruckItemCnt(MartItem::TOMATO, 1);
    // Without a truck the answer is false, unlike the true that an inactive truck gives.
    EXPECT_FALSE(MartLaterSteps::TruckFinishedUnloading());
}

// The authored shop: a box loaded before the shop opens brings the truck to its stop by the waiting
// area, and taking the box sends it back to its start, where it goes inactive.
TEST(IdleTruck, DrivesToItsStopAndBack) {
    registerAllComponents();
    // The resource root is shared by the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const std::string savedRoot = eng::Resources::root();
    gametest::FreshGameInMemory();
    eng::World world;
    world.makeActive();
    addEngineSystems(world);
    ASSERT_TRUE(world.loadSceneNow("Preload"));
    world.frame(kStep);
    // The box is added between the two scenes, so the load is there when "Idle" starts the truck;
    // this test never calls InitTruck itself.
    GameTool::AddTruckItemCnt(MartItem::TOMATO, 1);
    ASSERT_TRUE(world.loadSceneNow("Idle"));
    MartTruck* truck = MartTruck::inst.get();
    ASSERT_NE(truck, nullptr);
    ASSERT_NE(truck->truckWaitArea.get(), nullptr);
    ASSERT_NE(truck->truckUnloadingPos.get(), nullptr);
    ASSERT_NE(truck->animator.get(), nullptr) << "the door clips drive the unloading";
    EXPECT_EQ(truck->truckWaitArea.get()->gameObject().tag(), "TruckArea");
    ASSERT_TRUE(RunUntil(world, [&] { return truck->IsWaitingForUnloading(); }, 10.0));
    // Stop and start share z 51.2, so the drive runs along x only, 36.4 units from 48 to 11.6.
    EXPECT_LT((truck->transform().position() - eng::Vec3{11.6f, 0, 51.2f}).sqrLength(), 0.01f);
    EXPECT_EQ(truck->headList.RowCount(), 1);

    GameTool::AddTruckItemCnt(MartItem::TOMATO, -1);
    ASSERT_TRUE(RunUntil(world, [&] { return !truck->gameObject().activeSelf(); }, 10.0));
    EXPECT_LT((truck->transform().position() - eng::Vec3{48, 0, 51.2f}).sqrLength(), 0.01f);
    TimeManager::Reset();
    eng::Resources::setRoot(savedRoot);
}

}  // namespace
}  // namespace marttest
