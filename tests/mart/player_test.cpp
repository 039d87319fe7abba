// The player's transfers in the shop's trigger areas, its entry delay, PLAYER_STAY_TRIGGER and its
// saved hand.
#include <gtest/gtest.h>

#include "mart/GamePackageBlackHole.h"
#include "mart_test_support.h"
#include "state/PrefsDef.h"

namespace {

using namespace marttest;

int HandCnt(const Shop& s) { return s.player->package->GetItemCnt(); }
std::string SavedHand() { return eng::Prefs::instance().getString(PrefsDef::PLAYER_HAND_ITEMS, "<none>"); }

// Puts the player straight into an area; the contact begins at the next physics step.
void PlaceAt(Shop& s, eng::Vec3 spot) { s.player->transform().setPosition(spot); }

class PlayerTest : public ShopTest {};

TEST_F(PlayerTest, TakesFromTheLastBoxAfterTheEntryDelayOneGoodPerCooldown) {
    // Two boxes; the last holds 2 goods, so the third good comes from the other box.
    MartModel::inst().SetShelfBoxInfoList(MartBuilding::SHELF_TOMATO, {{1, 4}, {1, 2}});
    Shop s = Start();
    StayCounter stays(world);
    PlaceAt(s, s.ShelfSpot());
    Step(world);  // the contact begins
    const double entered = Now(world);

    RunFor(world, 0.46);
    EXPECT_EQ(HandCnt(s), 0) << "nothing moves during the entry delay";
    EXPECT_EQ(stays.count(), 0) << "no stay event during the entry delay";

    ASSERT_TRUE(RunUntil(world, [&] { return HandCnt(s) == 1; }, 0.2));
    const double first = Now(world) - entered;
    EXPECT_NEAR(first, 0.5, 0.045);
    ASSERT_TRUE(RunUntil(world, [&] { return HandCnt(s) == 2; }, 0.2));
    EXPECT_NEAR(Now(world) - entered - first, 0.1, 0.025);

    // The emptied box left the shelf and was destroyed; the shelf saved the boxes it has left.
    Step(world);
    EXPECT_EQ(s.shelf->salePackage->GetItemCnt(), 1);
    EXPECT_EQ(static_cast<int>(world.findAllWithTag("BoxTomato").size()), 1);
    EXPECT_EQ(MartModel::inst().GetShelfBoxInfoList(MartBuilding::SHELF_TOMATO), (std::vector<BoxItemInfo>{{1, 4}}));

    ASSERT_TRUE(RunUntil(world, [&] { return HandCnt(s) == 3; }, 0.2));
    RunFor(world, 0.5);
    EXPECT_EQ(HandCnt(s), 3) << "the carry limit is 3";
    EXPECT_EQ(MartModel::inst().GetShelfBoxInfoList(MartBuilding::SHELF_TOMATO), (std::vector<BoxItemInfo>{{1, 3}}));
    EXPECT_EQ(SavedHand(), "[1,1,1]");
    EXPECT_TRUE(s.player->maxTagShown) << "full hands show the label once the cooldown is over";
}

TEST_F(PlayerTest, StayEventOncePerPhysicsStepOutsideTheEntryDelay) {
    eng::Json truck = Obj("Truck", V3(0, 1, -8));
    truck["tag"] = "TruckArea";
    With(truck, Trigger());
    ShopSpec spec;
    spec.extraObjects.push_back(truck);
    Shop s = Start(spec);
    StayCounter stays(world);

    // An area without work raises from its first stay on, once per step although both of the
    // player's colliders touch it.
    PlaceAt(s, {0, 0, -8});
    Step(world, 11);
    EXPECT_EQ(stays.count(), 10);
    for (std::size_t i = 1; i < stays.raises.size(); ++i)
        EXPECT_EQ(stays.raises[i].second, stays.raises[i - 1].second + 1) << "one raise per step";

    // Leaving a work area before its delay is over raises nothing there.
    stays.raises.clear();
    PlaceAt(s, s.PileSpot());
    RunFor(world, 0.4);
    PlaceAt(s, {0, 0, 0});
    RunFor(world, 0.3);
    EXPECT_EQ(stays.count(), 0);

    // Staying: the delay, then one raise per step with the area's object.
    PlaceAt(s, s.PileSpot());
    RunFor(world, 1.0);
    ASSERT_GT(stays.count(), 20);
    EXPECT_LE(stays.count(), 26);
    EXPECT_EQ(stays.raises.front().first, "MoneyPile");
}

TEST_F(PlayerTest, StocksTheStandAndTheTablesRawSide) {
    eng::Prefs::instance().setString(PrefsDef::PLAYER_HAND_ITEMS, "[1,1,1]");
    Unlock(MartBuilding::PRODUCT_TOMATO, 2);  // 2 of its 4 places taken
    Unlock(MartBuilding::PRODUCT_CANNED_TOMATO);
    ShopSpec spec;
    spec.withTable = true;
    Shop s = Start(spec);
    ASSERT_EQ(HandCnt(s), 3);

    ASSERT_TRUE(SteerTo(world, s.StandSpot()));
    ASSERT_TRUE(RunUntil(world, [&] { return s.stand->salePackage->Full(); }, 1.5));
    RunFor(world, 0.5);
    EXPECT_EQ(HandCnt(s), 1) << "a full stand accepts nothing more";
    EXPECT_EQ(MartModel::inst().GetMartBuildingInst(MartBuilding::PRODUCT_TOMATO).cnt0, 4);
    EXPECT_EQ(SavedHand(), "[1]");

    // A conversion table takes tomatoes on its raw side, not on its selling side.
    ASSERT_TRUE(SteerTo(world, s.TableSpot()));
    ASSERT_TRUE(RunUntil(world, [&] { return HandCnt(s) == 0; }, 1.5));
    EXPECT_EQ(s.table->matPackage->GetItemCnt(), 1);
    EXPECT_EQ(s.table->salePackage->GetItemCnt(), 0);
    EXPECT_EQ(MartModel::inst().GetMartBuildingInst(MartBuilding::PRODUCT_CANNED_TOMATO).cnt1, 1);
    EXPECT_EQ(SavedHand(), "[]");
}

TEST_F(PlayerTest, EmptiesTheWholeHandIntoTheBinAtOnce) {
    eng::Prefs::instance().setString(PrefsDef::PLAYER_HAND_ITEMS, "[1,1,1]");
    Shop s = Start();
    ASSERT_TRUE(SteerTo(world, s.BinSpot()));
    ASSERT_TRUE(RunUntil(world, [&] { return HandCnt(s) < 3; }, 1.0));
    EXPECT_EQ(HandCnt(s), 0) << "no cooldown: every good goes in the same step";
    EXPECT_EQ(SavedHand(), "[]");
    // Staggered by 0.1 s, each gone 0.32 s after its start.
    RunFor(world, 0.3);
    EXPECT_GT(static_cast<int>(world.findAllWithTag("Tomato").size()), 0);
    RunFor(world, 0.3);
    EXPECT_EQ(static_cast<int>(world.findAllWithTag("Tomato").size()), 0);
}

TEST_F(PlayerTest, CollectsAWholePileWithinTheRampAndReportsOnceQuiet) {
    Shop s = Start();
    int changes = 0;
    s.pile->onMoneyChange = calleeVoid([&] { ++changes; });
    s.pile->PushMoney(100);  // 20 bills show it; the top one carries the surplus
    changes = 0;
    const int before = MartModel::inst().moneyCnt();

    PlaceAt(s, s.PileSpot());
    ASSERT_TRUE(RunUntil(world, [&] { return MartModel::inst().moneyCnt() > before; }, 0.7));
    EXPECT_EQ(MartModel::inst().moneyCnt(), before + 81) << "the first bill carries 100 - 20 + 1";
    const double began = s.player->pushTakeTimeStart;
    EXPECT_GT(began, 0);

    ASSERT_TRUE(RunUntil(world, [&] { return s.pile->moneyCnt == 0; }, 2.7));
    EXPECT_LE(Now(world) - began, 2.55) << "a pile is gone within about 2.5 s";
    EXPECT_EQ(MartModel::inst().moneyCnt(), before + 100);
    EXPECT_EQ(s.pile->package->GetItemCnt(), 0);
    EXPECT_GT(changes, 1);
    EXPECT_EQ(s.player->totalAddMoney, 100);

    // The collection is reported about 1.06 s after its last tick, and the ramp starts anew.
    const double lastTick = s.player->pushTakeTime - MartModel::inst().MONEY_CONSUME_CD;
    ASSERT_TRUE(RunUntil(world, [&] { return s.player->totalAddMoney == 0; }, 1.5));
    EXPECT_NEAR(Now(world) - lastTick, 1.06, 0.03);
    EXPECT_EQ(s.player->pushTakeTimeStart, 0);
}

TEST_F(PlayerTest, BillsPerTickGrowAsTheRampRunsOut) {
    Shop s = Start();
    struct Case {
        double elapsed;
        int capacity;
        int bills;
    };
    for (const Case c : {Case{0.0, 20, 1}, Case{0.0, 82, 2}, Case{1.0, 82, 3}, Case{2.3, 82, 27},
                         Case{2.4, 82, 82}, Case{5.0, 82, 82}}) {
        s.player->pushTakeTimeStart = Now(world) - c.elapsed;
        EXPECT_EQ(s.player->GetFlyMoneyCnt(c.capacity), c.bills) << "elapsed " << c.elapsed << " capacity " << c.capacity;
    }
}

TEST_F(PlayerTest, RestoresTheSavedHandInOrderAndStandsAtTheBornPointOfTheMap) {
    eng::Prefs::instance().setString(PrefsDef::PLAYER_HAND_ITEMS, "[1,4,99,1]");
    ParkourModel::inst().setShowMapId(3);
    eng::LogCapture log;
    Shop s = Start();
    std::vector<std::string> tags;
    for (const auto& slot : s.player->package->GetAllItem())
        if (slot) tags.push_back(slot->gameObject().tag());
    EXPECT_EQ(tags, (std::vector<std::string>{"Tomato", "CannedTomato", "Tomato"}));
    EXPECT_TRUE(log.contains("99")) << "an unknown good is logged and skipped";
    const eng::Vec3 p = s.player->transform().position();
    EXPECT_NEAR(p.z, -2.0f, 1e-4) << "from map 3 on the player is born at playerBorn1";
}

TEST_F(PlayerTest, ASavedHandBeyondTheHandsSizeBuildsNoMoreThanFits) {
    std::string saved = "[1";
    for (int i = 1; i < 200000; ++i) saved += ",1";
    saved += "]";
    eng::Prefs::instance().setString(PrefsDef::PLAYER_HAND_ITEMS, saved);
    eng::LogCapture log;
    Shop s = Start();
    const int held = s.player->package->GetItemCnt();
    EXPECT_EQ(held, s.player->package->GetMaxCnt());
    // Goods that never fit are not built first and destroyed after.
    EXPECT_LT(world.objectCount(), 1000u);
    EXPECT_TRUE(log.contains(std::to_string(200000 - held) + " left out"));
}

TEST_F(PlayerTest, BornAtTheFirstPointOnTheFirstMaps) {
    ParkourModel::inst().setShowMapId(2);
    Shop s = Start();
    EXPECT_NEAR(s.player->transform().position().z, 0.0f, 1e-4);
    EXPECT_EQ(SavedHand(), "<none>") << "nothing carried, nothing written";
}

}  // namespace
