// The checkout in the authored shop: its queue, packing a ready customer once someone works the
// counter, paying the whole list into the money pile, and a customer's whole visit.
#include "customer_support.h"

#include <utility>

#include "foundation/msg_type.h"
#include "mart/CheckoutControl.h"
#include "mart/GameMoneyMatrix.h"
#include "mart/GameTool.h"
#include "mart/MartEmployee.h"
#include "mart/CustomerTasks.h"
#include "mart/PositionArea.h"
#include "platform/bt/bt_tree_asset.h"
#include "state/PrefsDef.h"

using customertest::IdleShop;

namespace {

int countPackings = 0;
void onePacking() { ++countPackings; }

}  // namespace

class CheckoutTest : public IdleShop {
protected:
    CheckoutControl* checkout() { return MartSceneManager::inst()->checkoutCtrl.get(); }
    eng::Transform& operatorSpot() { return world.find("Buildings/Slot_101/Building_101/CheckoutTrigger", true)->transform(); }
    // A customer holding `taken` goods of its first wish, queued and standing still on its spot.
    MartCustomer* queuedCustomer(std::vector<CustomWishItem> wishes) {
        MartCustomer* c = standingCustomer(std::move(wishes), {0, 0, 0});
        for (const CustomWishItem& w : c->wishList)
            for (int i = 0; i < w.cnt; ++i)
                c->package->Push(GameTool::CreateItemObject(static_cast<MartItem>(w.itemId)), PushStyle::NONE, 0);
        PositionArea* queue = checkout()->queuingArea.get();
        queue->AddObject(c);
        c->transform().setPosition(queue->GetPosition(c)->position());
        return c;
    }
    void standAtCounter() {
        eng::Vec3 p = operatorSpot().position();
        MartPlayer::inst()->transform().setPosition({p.x, 0, p.z});
    }
};

TEST_F(CheckoutTest, QueueKeepsOnePlacePerCustomerAndMovesUp) {
    enterShop();
    PositionArea* queue = checkout()->queuingArea.get();
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(queue->MaxCnt(), 6);
    std::vector<MartCustomer*> line;
    for (int i = 0; i < 8; ++i) line.push_back(standingCustomer({}, {0, 0, -5}));
    for (MartCustomer* c : line) queue->AddObject(c);
    EXPECT_EQ(queue->AddObject(line[2]), 2) << "joining twice keeps the place";
    EXPECT_EQ(queue->Customers().size(), 8u);
    EXPECT_EQ(queue->GetPosition(line[7]), queue->GetPosition(5)) << "extra customers share the last spot";
    queue->RemoveObject(line[0]);
    EXPECT_EQ(queue->GetIndex(line[1]), 0);
    EXPECT_EQ(queue->GetPosition(line[1]), queue->_arrGridPos[0].get());
    EXPECT_EQ(queue->GetIndex(line[0]), -1);
    EXPECT_EQ(queue->GetPosition(line[0]), nullptr);
}

// Nobody at the counter: the ready customer waits. The player steps on the spot: the box comes,
// the goods go into it, the whole list is paid into the pile with at most 20 bills, the pile's
// money is saved, the customer is released and FINISH_ONE_PACKING is raised once.
TEST_F(CheckoutTest, PackingPaysTheWholeListIntoThePile) {
    MartModel& model = MartModel::inst();
    enterShop();
    // The fourth employee is a cashier; here the counter is the player's alone.
    for (MartEmployee* e : MartSceneManager::inst()->GetEmployees()) e->behaviorTree()->setVariable("aiCheckcount", false);
    CheckoutControl* desk = checkout();
    GameMoneyMatrix* pile = desk->moneyPool.get();
    ASSERT_TRUE(desk && pile);
    countPackings = 0;
    MsgType::FINISH_ONE_PACKING += calleeVoid(&onePacking);

    struct Case {
        std::vector<CustomWishItem> wishes;
    };
    for (const Case& k : {Case{{{1, 3, 3}, {2, 2, 0}}}, Case{{{1, 40, 2}}}}) {
        MartCustomer* c = queuedCustomer(k.wishes);
        const int price = c->GetAllWishItemMoney();
        const int pileBefore = pile->moneyCnt;
        const int billsBefore = pile->package->GetItemCnt();
        const int packingsBefore = countPackings;
        run(1.0f);
        EXPECT_FALSE(desk->packing) << "nobody works the counter";

        standAtCounter();
        ASSERT_TRUE(runUntil([&] { return desk->packing; }, 0.5f));
        ASSERT_TRUE(runUntil([&] { return c->packFinish; }, 6.0f));
        EXPECT_EQ(pile->moneyCnt, pileBefore + price);
        EXPECT_EQ(model.GetMartBuildingInst(MartBuilding::CHECKOUT_COUNTER).cnt0, pile->moneyCnt);
        EXPECT_EQ(pile->package->GetItemCnt() - billsBefore, std::min(price, 20));
        EXPECT_EQ(c->package->GetItemCnt(GameTool::ItemIdToTag(MartItem::TOMATO)), 0) << "the goods went into the box";
        EXPECT_EQ(countPackings, packingsBefore + 1);
        EXPECT_EQ(desk->queuingArea->GetIndex(c), -1);
        EXPECT_FALSE(desk->packing);
        EXPECT_TRUE(model.hasCustomerPacked());
        MartPlayer::inst()->transform().setPosition({0, 0, -6});
        run(0.2f);
        world.destroy(&c->gameObject());
        step();
    }
    MsgType::FINISH_ONE_PACKING -= calleeVoid(&onePacking);

    // The pile's money comes back after a restart, with its bills up to the grid.
    const int saved = pile->moneyCnt;
    ASSERT_TRUE(world.loadSceneNow("Idle"));
    run(0.3f);
    GameMoneyMatrix* again = checkout()->moneyPool.get();
    EXPECT_EQ(again->moneyCnt, saved);
    EXPECT_EQ(again->package->GetItemCnt(), std::min(saved, again->package->GetMaxCnt()));
    expectQuietLog();
}

// The whole visit in the authored shop: with the tomato stand stocked and the player at the
// counter, a customer walks in, takes its tomatoes, queues, is packed and pays into the pile, walks
// out and is gone; nothing is left in "customers_info".
TEST_F(CheckoutTest, ACustomerComesBuysPaysAndLeaves) {
    MartModel& model = MartModel::inst();
    model.GetMartBuildingInst(MartBuilding::PRODUCT_TOMATO).unlocked = 1;
    model.GetMartBuildingInst(MartBuilding::PRODUCT_TOMATO).cnt0 = 4;
    model.GetMartBuildingInst(MartBuilding::SHELF_TOMATO).unlocked = 1;
    model.SetShelfBoxInfoList(MartBuilding::SHELF_TOMATO, {{1, 4}});
    model.SaveBuildings();
    model.SaveShelfBoxInfo();
    enterShop(false);
    ShelfControl* stand = ShelfControl::GetShelfControl(MartBuilding::PRODUCT_TOMATO);
    ASSERT_EQ(stand->salePackage->GetItemCnt(), 4);
    GameMoneyMatrix* pile = checkout()->moneyPool.get();
    const int before = pile->moneyCnt;
    standAtCounter();

    ASSERT_TRUE(runUntil([&] { return !MartSceneManager::inst()->GetCustomers().empty(); }, 1.0f));
    MartCustomer* c = MartSceneManager::inst()->GetCustomers().front();
    const int wanted = c->wishList.at(0).wishCnt;
    const int price = c->GetAllWishItemMoney();
    ASSERT_TRUE(runUntil([&] { return c->WishListFull(); }, 30.0f)) << "at " << c->transform().position().x << ","
                                                                    << c->transform().position().z;
    EXPECT_EQ(stand->salePackage->GetItemCnt(), 4 - wanted);
    ASSERT_TRUE(runUntil([&] { return pile->moneyCnt > before; }, 30.0f))
        << "at " << c->transform().position().x << "," << c->transform().position().z;
    EXPECT_EQ(pile->moneyCnt, before + price);
    const eng::Handle<MartCustomer> gone(c);
    ASSERT_TRUE(runUntil([&] { return !gone.alive(); }, 30.0f)) << "the customer walks out and is removed";
    MartSceneManager::inst()->SaveCustomers();
    std::size_t unpacked = 0;
    for (MartCustomer* other : MartSceneManager::inst()->GetCustomers()) unpacked += other->packFinish ? 0 : 1;
    EXPECT_EQ(eng::Json::parse(eng::Prefs::instance().getString(PrefsDef::CUSTOMERS_INFO)).size(), unpacked);
    expectQuietLog();
}

// When the first in line is packed and leaves, the second walks up to spot 0, turns for 0.55 s
// and only then can be packed.
TEST_F(CheckoutTest, TheNextInLineMovesUpAndTurnsBeforeItIsPacked) {
    enterShop();
    std::string error;
    auto waitTree = eng::BtTreeAsset::parse(eng::Json::parse(R"({"root": {"type": "WaitSettleItem"}})"), "wait", &error);
    ASSERT_TRUE(waitTree) << error;
    MartCustomer* first = queuedCustomer({{1, 1, 1}});
    MartCustomer* second = queuedCustomer({{1, 1, 1}});
    for (MartCustomer* c : {first, second}) {
        c->BehaviorTree()->setTree(waitTree);
        c->BehaviorTree()->setEnabled(true);
    }
    CheckoutControl* desk = checkout();
    ASSERT_TRUE(runUntil([&] { return desk->GetCustomerReadyCnt() == 2; }, 3.0f));

    standAtCounter();
    ASSERT_TRUE(runUntil([&] { return first->packFinish; }, 6.0f));
    eng::Transform* spot0 = std::as_const(*desk->queuingArea).GetPosition(0);
    ASSERT_EQ(desk->queuingArea->GetPosition(second), spot0);
    ASSERT_TRUE(runUntil([&] { return (second->transform().position() - spot0->position()).sqrLength() < 0.05f; }, 3.0f));
    const double arrived = world.time().time;
    EXPECT_FALSE(desk->IsCustomerReady(second)) << "still turning";
    ASSERT_TRUE(runUntil([&] { return desk->packing; }, 1.0f));
    EXPECT_NEAR(world.time().time - arrived, WaitSettleItem::TURN_SECONDS, 0.1);
    ASSERT_TRUE(runUntil([&] { return second->packFinish; }, 6.0f));
}

// A restart between the payment and the release (the customer still at the counter) brings back
// the paid money and not the customer, so nobody pays twice.
TEST_F(CheckoutTest, ARestartRightAfterThePaymentDoesNotChargeTheCustomerAgain) {
    enterShop();
    CheckoutControl* desk = checkout();
    GameMoneyMatrix* pile = desk->moneyPool.get();
    MartCustomer* c = queuedCustomer({{1, 3, 3}});
    const int price = c->GetAllWishItemMoney();
    const int before = pile->moneyCnt;
    MartSceneManager::inst()->SaveCustomers();
    ASSERT_EQ(eng::Json::parse(eng::Prefs::instance().getString(PrefsDef::CUSTOMERS_INFO)).size(), 1u);

    standAtCounter();
    ASSERT_TRUE(runUntil([&] { return pile->moneyCnt > before; }, 6.0f));
    ASSERT_FALSE(c->packFinish) << "still at the counter";
    EXPECT_EQ(eng::Json::parse(eng::Prefs::instance().getString(PrefsDef::CUSTOMERS_INFO)).size(), 0u);

    ASSERT_TRUE(world.loadSceneNow("Idle"));
    run(0.3f);
    int restored = 0;
    for (MartCustomer* other : MartSceneManager::inst()->GetCustomers()) restored += other->recovery ? 1 : 0;
    EXPECT_EQ(restored, 0);
    EXPECT_EQ(checkout()->moneyPool->moneyCnt, before + price);
}
