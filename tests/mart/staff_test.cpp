// Employees and porters in the authored shop: the job decision, the cashier, the give-back to the
// truck, the packing pose, the porters' loading and delivery, restoring hands after a restart, and
// the hire window's three choices.
#include "customer_support.h"

#include "mart/CheckoutControl.h"
#include "mart/ConvertTableControl.h"
#include "mart/GamePackageStack.h"
#include "mart/GameTool.h"
#include "mart/MartEmployee.h"
#include "mart/MartPorter.h"
#include "mart/MartTruck.h"
#include "mart/MartUnlockCharacterHire.h"
#include "mart/PositionArea.h"
#include "mart/SlotUnlcokEmployee.h"
#include "state/PrefsDef.h"

using customertest::IdleShop;

namespace {
using State = MartEmployeeWorkState;
}  // namespace

class StaffTest : public IdleShop {
protected:
    MartModel& model = MartModel::inst();

    // Opens the shop with these buildings unlocked; every staff tree is stopped, so a test drives
    // the decisions itself.
    void open(std::initializer_list<int> ids, bool stopTrees = true) {
        model.LoadUpgradeData();
        for (int id : ids) model.GetMartBuildingInst(static_cast<MartBuilding>(id)).unlocked = 1;
        enterShop();
        if (!stopTrees) return;
        for (MartEmployee* e : mgr()->GetEmployees()) {
            e->behaviorTree()->stop();
            clearJob(e);
        }
        for (MartPorter* p : mgr()->GetPorters()) p->behaviorTree()->stop();
    }
    MartSceneManager* mgr() { return MartSceneManager::inst(); }
    MartEmployee* employee(int index) {
        for (MartEmployee* e : mgr()->GetEmployees())
            if (e->employeeIndex == index) return e;
        return nullptr;
    }
    MartPorter* porter(int index) {
        for (MartPorter* p : mgr()->GetPorters())
            if (p->porterIndex == index) return p;
        return nullptr;
    }
    static void clearJob(MartEmployee* e) {
        e->behaviorTree()->setVariable("workState", 0);
        e->behaviorTree()->setVariable("targetProductBuild", 0);
        e->behaviorTree()->setVariable("shelfBuild", 0);
    }
    static int var(MartEmployee* e, const char* name) { return e->behaviorTree()->getVariable<int>(name); }
    // Runs the employee's tree until its decision task has decided once (it decides on every
    // 10th of its ticks), without frames in between; the tree is stopped again afterwards.
    static State decide(MartEmployee* e) {
        eng::BehaviourTree* tree = e->behaviorTree();
        for (int i = 0; i < 10; ++i) {
            tree->restart();
            tree->tick();
        }
        tree->stop();
        return static_cast<State>(var(e, "workState"));
    }
    static ShelfControl* building(int id) { return ShelfControl::GetShelfControl(static_cast<MartBuilding>(id)); }
    static void give(IPackage* to, MartItem item, int n) {
        for (int i = 0; i < n; ++i) ASSERT_GE(to->Push(GameTool::CreateItemObject(item), PushStyle::NONE, 0), 0);
    }
    // A customer standing still on its checkout spot with everything it wanted.
    MartCustomer* readyCustomer() {
        MartCustomer* c = standingCustomer({{1, 1, 1}}, {0, 0, 0});
        c->package->Push(GameTool::CreateItemObject(MartItem::TOMATO), PushStyle::NONE, 0);
        PositionArea* queue = mgr()->checkoutCtrl->queuingArea.get();
        queue->AddObject(c);
        c->transform().setPosition(queue->GetPosition(c)->position());
        return c;
    }
    void setList(MartEmployee* e, const char* name, std::vector<MartBuilding> list) {
        e->behaviorTree()->setVariable(name, std::move(list));
    }
};

// Goods in hand go to the stand, or to the table of their product when the stand cannot take them
// all and the table's raw side has room.
TEST_F(StaffTest, GoodsInHandGoToTheStandOrElseToTheTable) {
    open({101, 201, 301, 204, 106});
    MartEmployee* e = employee(0);
    ASSERT_NE(e, nullptr);
    GamePackageBase* stand = building(201)->salePackage.get();
    GamePackageBase* raw = building(204)->matPackage.get();
    give(e->package.get(), MartItem::TOMATO, 3);

    struct Case {
        int onStand;
        int onTableRaw;
        int target;
    };
    const int cap = stand->GetMaxCnt();
    for (const Case& k : {Case{0, 0, 201}, Case{cap - 3, 0, 201}, Case{cap - 2, 0, 204}, Case{cap, 0, 204},
                          Case{cap - 2, raw->GetMaxCnt(), 201}}) {
        stand->Clear();
        raw->Clear();
        give(stand, MartItem::TOMATO, k.onStand);
        give(raw, MartItem::TOMATO, k.onTableRaw);
        clearJob(e);
        EXPECT_EQ(decide(e), State::PUSH_ITEM);
        EXPECT_EQ(var(e, "targetProductBuild"), k.target) << "stand " << k.onStand << ", table raw " << k.onTableRaw;
        EXPECT_EQ(var(e, "shelfBuild"), 301);
    }
}

// A job is claimed at once: the next employee to decide sees it.
TEST_F(StaffTest, TwoEmployeesNeverTakeTheSameJob) {
    model.SetShelfBoxInfoList(MartBuilding::SHELF_TOMATO, {{1, 4}});
    open({101, 201, 301, 106, 111, 112});
    MartEmployee* a = employee(0);
    MartEmployee* b = employee(1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(decide(a), State::PUSH_ITEM);
    EXPECT_EQ(var(a, "targetProductBuild"), 201);
    EXPECT_EQ(decide(b), State::IDLE) << "the only stand is taken";

    // The checkout: the fourth employee and the third may both work it, only one does.
    readyCustomer();
    MartEmployee* cashier = employee(3);
    MartEmployee* helper = employee(2);
    clearJob(helper);
    setList(helper, "aiPutItemToProductArea", {});
    EXPECT_EQ(decide(cashier), State::COLLECT_MONEY);
    EXPECT_EQ(var(cashier, "targetProductBuild"), 101);
    EXPECT_EQ(decide(helper), State::IDLE);
    clearJob(a);
    EXPECT_EQ(decide(a), State::PUSH_ITEM) << "an employee without aiCheckcount never works the counter";
    clearJob(cashier);
    cashier->behaviorTree()->setVariable("aiCheckcount", false);
    EXPECT_EQ(decide(cashier), State::IDLE);
}

// Most waiting customers first; equal counts in building order.
TEST_F(StaffTest, TheStandWithMoreWaitingCustomersIsServedFirst) {
    model.SetShelfBoxInfoList(MartBuilding::SHELF_TOMATO, {{1, 4}});
    model.SetShelfBoxInfoList(MartBuilding::SHELF_EGG, {{2, 4}});
    open({101, 201, 301, 202, 302, 106});
    MartEmployee* e = employee(0);
    EXPECT_EQ(decide(e), State::PUSH_ITEM);
    EXPECT_EQ(var(e, "targetProductBuild"), 201) << "no one waits: the lower id";
    clearJob(e);
    building(201)->DeployWaitingIdx();
    for (int i = 0; i < 3; ++i) building(202)->DeployWaitingIdx();
    EXPECT_EQ(decide(e), State::PUSH_ITEM);
    EXPECT_EQ(var(e, "targetProductBuild"), 202);
    EXPECT_EQ(var(e, "shelfBuild"), 302);
    clearJob(e);
    for (int i = 0; i < 2; ++i) building(201)->DeployWaitingIdx();
    EXPECT_EQ(decide(e), State::PUSH_ITEM);
    EXPECT_EQ(var(e, "targetProductBuild"), 201) << "3 and 3: the lower id";
}

// An automatic table with raw goods and no operator is operated; a manual table never is, since it
// never converts by itself and its operator would wait there for ever.
TEST_F(StaffTest, OnlyAutomaticTablesAreOperated) {
    open({101, 201, 301, 204, 202, 302, 205, 203, 303, 206, 111});
    MartEmployee* e = employee(1);
    ASSERT_NE(e, nullptr);
    setList(e, "aiPutItemToProductArea", {});
    setList(e, "aiConvertItem", {MartBuilding::PRODUCT_CANNED_TOMATO, MartBuilding::PRODUCT_FRIED_EGG,
                                 MartBuilding::PRODUCT_FRIED_STEAK});
    give(building(204)->matPackage.get(), MartItem::TOMATO, 2);
    give(building(205)->matPackage.get(), MartItem::EGG, 2);
    EXPECT_EQ(decide(e), State::IDLE);
    clearJob(e);
    give(building(206)->matPackage.get(), MartItem::STEAK, 2);
    EXPECT_EQ(decide(e), State::CONVERT_ITEM);
    EXPECT_EQ(var(e, "targetProductBuild"), 206);
}

// The cashier's work ends in failure once the queue is empty; the job still finishes, so the
// employee is free again and the counter has no cashier.
TEST_F(StaffTest, TheCashierIsFreeAgainOnceTheQueueIsEmpty) {
    open({101, 201, 301}, false);
    MartEmployee* cashier = employee(3);
    ASSERT_NE(cashier, nullptr);
    MartCustomer* c = readyCustomer();
    CheckoutControl* desk = mgr()->checkoutCtrl.get();
    ASSERT_TRUE(runUntil([&] { return var(cashier, "workState") == static_cast<int>(State::COLLECT_MONEY); }, 2.0f));
    ASSERT_TRUE(runUntil([&] { return c->packFinish; }, 20.0f)) << "the cashier packs the customer";
    EXPECT_TRUE(runUntil([&] { return var(cashier, "workState") == 0; }, 3.0f));
    EXPECT_FALSE(desk->cashier);
    expectQuietLog();
}

// The packing pose holds still for exactly the packing time.
TEST_F(StaffTest, ThePackingPoseLastsThePackingTime) {
    open({101});
    MartEmployee* e = employee(3);
    CheckoutControl::lastPackItemTime = 1.0f;
    const eng::Vec3 at = e->transform().position();
    e->PlayPackAnimation();
    e->PlayPackAnimation();  // a second call while packing changes nothing
    run(0.95f);
    EXPECT_TRUE(e->packing);
    EXPECT_EQ(e->GetCurState(), MartPlayerState::OPERATE);
    EXPECT_EQ(e->transform().position(), at);
    run(0.1f);
    EXPECT_FALSE(e->packing);
    EXPECT_EQ(e->GetCurState(), MartPlayerState::IDLE);
}

// A stand that stays full for 5 s while the employee stands at it with goods: the goods go back
// to the truck as whole boxes, the rest is lost, and the employee is free again.
TEST_F(StaffTest, GoodsForAFullStandGoBackToTheTruckAsWholeBoxes) {
    open({101, 201, 301, 106});
    MartEmployee* e = employee(0);
    ShelfControl* stand = building(201);
    give(stand->salePackage.get(), MartItem::TOMATO, stand->salePackage->GetMaxCnt());
    const int perBox = model.GetUpShelfCapacity(MartBuilding::SHELF_TOMATO);
    const int held = std::min(e->package->GetMaxCnt(), perBox + 2);
    give(e->package.get(), MartItem::TOMATO, held);
    e->behaviorTree()->setVariable("targetProductBuild", 201);
    e->transform().setPosition(ground(areaOf(201, "ProductArea")));
    run(4.8f);
    EXPECT_EQ(e->package->GetItemCnt(), held) << "it waits 5 s first";
    EXPECT_EQ(model.truckBoxCnt(), 0);
    run(0.4f);
    EXPECT_EQ(e->package->GetItemCnt(), 0);
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::TOMATO), held / perBox);
    EXPECT_EQ(e->_pushItemWaitTime, 0.0f);
    ASSERT_TRUE(MartTruck::inst);
    EXPECT_TRUE(MartTruck::inst->gameObject().activeSelf()) << "the truck is sent again";
}

// Loading takes the goods whose shelves hold the fewest boxes first, never more than a shelf has
// room for counting every porter's boxes, and no more than the arms hold.
TEST_F(StaffTest, PortersLoadTheEmptiestShelvesFirstAndNeverOverfill) {
    model.SetShelfBoxInfoList(MartBuilding::SHELF_TOMATO, {{1, 4}, {1, 4}});
    model.SetShelfBoxInfoList(MartBuilding::SHELF_EGG, {{2, 4}});
    GameTool::AddTruckItemCnt(MartItem::TOMATO, 5);
    GameTool::AddTruckItemCnt(MartItem::EGG, 5);
    open({101, 201, 301, 202, 302, 107, 113});
    MartPorter* first = porter(0);
    MartPorter* second = porter(1);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(building(301)->salePackage->GetMaxCnt(), 3);
    MartTruck::inst->state = 4;  // waiting at the dock

    first->LoadFromTruck();
    ASSERT_EQ(first->lstItemInfo.size(), 3u);
    EXPECT_EQ(first->lstItemInfo[0].id, static_cast<int>(MartItem::EGG));
    EXPECT_EQ(first->lstItemInfo[1].id, static_cast<int>(MartItem::EGG));
    EXPECT_EQ(first->lstItemInfo[2].id, static_cast<int>(MartItem::TOMATO));
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::EGG), 3);
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::TOMATO), 4);
    first->LoadFromTruck();
    EXPECT_EQ(first->lstItemInfo.size(), 3u) << "full arms take nothing";

    second->LoadFromTruck();
    EXPECT_TRUE(second->lstItemInfo.empty()) << "the first porter's boxes fill both shelves";

    // Arms that hold fewer boxes than the carry allows lose none at the truck.
    first->ClearItem(MartItem::EGG);
    first->ClearItem(MartItem::TOMATO);
    EXPECT_EQ(first->package->GetItemCnt(), 0);
    auto* arms = static_cast<GamePackageStack*>(second->package.get());
    arms->itemCntMax = 1;
    arms->InitSlots();
    second->LoadFromTruck();
    EXPECT_EQ(second->lstItemInfo.size(), 1u);
    EXPECT_EQ(model.truckBoxCnt(), 6);
    expectQuietLog();
}

// A box put on its shelf arrives filled with the shelf's goods per box at scale 0.3; a porter
// without a box for the shelf loses nothing and waits out the cooldown.
TEST_F(StaffTest, ABoxPutOnItsShelfIsFilled) {
    open({101, 201, 301, 202, 302, 107});
    MartPorter* p = porter(0);
    p->RecoverHandPackage({{1, 1}});
    ShelfControl* tomatoes = building(301);
    ShelfControl* eggs = building(302);
    p->DeliverToShelf(*eggs);
    EXPECT_EQ(p->lstItemInfo.size(), 1u);
    EXPECT_GT(p->pushTakeTime, 0.0);
    run(0.15f);
    p->DeliverToShelf(*tomatoes);
    EXPECT_TRUE(p->lstItemInfo.empty());
    EXPECT_EQ(p->package->GetItemCnt(), 0);
    ASSERT_EQ(tomatoes->GetShelfItemBoxCnt(), 1);
    eng::Transform* box = tomatoes->GetLastBoxItem();
    ASSERT_NE(box, nullptr);
    GamePackageBase* inside = ShelfControl::BoxPackageOf(box);
    EXPECT_EQ(inside->GetItemCnt(), model.GetUpShelfCapacity(MartBuilding::SHELF_TOMATO));
    EXPECT_NEAR(inside->GetAllItem()[0]->localScale().x, 0.3f, 1e-5);
    EXPECT_EQ(model.GetShelfBoxInfoList(MartBuilding::SHELF_TOMATO).size(), 1u) << "the shelf is saved";
}

// A hire during play puts the new employee in index order, so a restart gives every employee its
// own hand back; the porters' boxes come back too.
TEST_F(StaffTest, HandsComeBackToTheirOwnerAfterAHireDuringPlay) {
    open({101, 201, 301, 204, 205, 106, 302, 107});
    auto* slot = dynamic_cast<SlotUnlcokEmployee*>(SlotBase::GetSlotBase(MartBuilding::AREA_HIRE_EMPLOYEE2));
    ASSERT_NE(slot, nullptr);
    model.setMoneyCnt(10000);
    ASSERT_TRUE(MartUnlockCharacterHire(slot).OnMoneyUnlock());
    std::vector<int> order;
    for (MartEmployee* e : mgr()->GetEmployees()) order.push_back(e->employeeIndex);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3}));

    for (MartEmployee* e : mgr()->GetEmployees()) e->behaviorTree()->stop();
    give(employee(0)->package.get(), MartItem::TOMATO, 1);
    give(employee(1)->package.get(), MartItem::EGG, 2);
    give(employee(3)->package.get(), MartItem::TOMATO, 3);
    porter(0)->RecoverHandPackage({{2, 1}, {1, 1}});
    mgr()->SaveEmployeeHandItems();
    mgr()->SavePorterHandItems();

    ASSERT_TRUE(world.loadSceneNow("Idle"));
    run(0.3f);
    for (MartEmployee* e : mgr()->GetEmployees()) e->behaviorTree()->stop();
    EXPECT_EQ(employee(0)->GetHandItems(), (std::vector<int>{1}));
    EXPECT_EQ(employee(1)->GetHandItems(), (std::vector<int>{2, 2}));
    EXPECT_EQ(employee(3)->GetHandItems(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(porter(0)->lstItemInfo, (std::vector<BoxItemInfo>{{2, 1}, {1, 1}}));
    EXPECT_EQ(porter(0)->package->GetItemCnt(), 2);
    // Job variables are not saved: goods in hand make the first decision a delivery.
    clearJob(employee(1));
    EXPECT_EQ(decide(employee(1)), State::PUSH_ITEM);
    EXPECT_EQ(var(employee(1), "targetProductBuild"), 202);
}

// An unreadable hands record is logged and kept: the staff start empty-handed and nothing writes
// over it.
TEST_F(StaffTest, AnUnreadableHandsRecordIsKept) {
    auto& prefs = eng::Prefs::instance();
    for (const char* text : {"not json", "[[1, \"x\"]]", "{\"a\": 1}"}) {
        prefs.setString(PrefsDef::EMPLOYEE_HAND_ITEMS, text);
        prefs.setString(PrefsDef::PORTER_HAND_ITEMS, text);
        log.clear();
        open({101, 107});
        EXPECT_EQ(employee(3)->package->GetItemCnt(), 0) << text;
        give(employee(3)->package.get(), MartItem::TOMATO, 1);
        mgr()->SaveEmployeeHandItems();
        mgr()->SavePorterHandItems();
        EXPECT_EQ(prefs.getString(PrefsDef::EMPLOYEE_HAND_ITEMS), text);
        EXPECT_EQ(prefs.getString(PrefsDef::PORTER_HAND_ITEMS), text);
        bool logged = false;
        for (const auto& m : log.messages()) logged = logged || m.text.find("employee_hand_items") != std::string::npos;
        EXPECT_TRUE(logged) << text;
    }
}

// The hire window's money, diamond and video choices on a hire slot with a third of its price paid in.
TEST_F(StaffTest, HireForMoneyDiamondsOrAVideo) {
    open({101, 201, 301, 204});
    auto* slot = dynamic_cast<SlotUnlcokEmployee*>(SlotBase::GetSlotBase(MartBuilding::AREA_HIRE_EMPLOYEE));
    ASSERT_NE(slot, nullptr);
    const int cost = slot->Info().cost;
    ASSERT_GT(cost, 3);
    MartBuildingInst& rec = model.GetMartBuildingInst(MartBuilding::AREA_HIRE_EMPLOYEE);
    rec.payed = cost / 3;
    const int rest = cost - rec.payed;
    ASSERT_LT(rest, 1000);
    MartUnlockCharacterHire hire(slot);
    EXPECT_EQ(hire.RestPrice(), rest);
    EXPECT_EQ(hire.MoneyText(), std::to_string(rest));
    EXPECT_EQ(hire.DiamondText(), "3");

    // Short of money or diamonds, and no video ready: nothing changes.
    model.setMoneyCnt(rest - 1);
    model.setDiamondCount(2);
    EXPECT_EQ(hire.AdUnlockPage(), 1);
    EXPECT_FALSE(hire.OnMoneyUnlock());
    EXPECT_FALSE(hire.OnDiamondUnlock());
    EXPECT_EQ(hire.VideoPage(), 0);
    bool called = false;
    hire.OnAdUnlock([&](bool) { called = true; });
    EXPECT_FALSE(called) << "no video: a load is asked for, nothing is shown";
    EXPECT_FALSE(hire.watchingAd());
    EXPECT_EQ(model.moneyCnt(), rest - 1);
    EXPECT_EQ(model.diamondCount(), 2);
    EXPECT_EQ(rec.unlocked, 0);
    EXPECT_EQ(employee(0), nullptr);

    // Exactly enough money: the rest is paid, the record paid in full, the employee starts.
    model.setMoneyCnt(rest);
    EXPECT_EQ(hire.AdUnlockPage(), 0);
    EXPECT_TRUE(hire.OnMoneyUnlock());
    EXPECT_EQ(model.moneyCnt(), 0);
    EXPECT_EQ(rec.payed, cost);
    EXPECT_EQ(rec.unlocked, 1);
    MartEmployee* hired = employee(0);
    ASSERT_NE(hired, nullptr);
    EXPECT_TRUE(hired->_inited);
    EXPECT_TRUE(hired->behaviorTree()->isRunning());
    EXPECT_FALSE(hire.OnMoneyUnlock()) << "an unlocked slot is not hired twice";

    // Diamonds hire the porter area and leave the money alone.
    model.GetMartBuildingInst(MartBuilding::SHELF_EGG).unlocked = 1;
    auto* porterSlot = dynamic_cast<SlotUnlcokEmployee*>(SlotBase::GetSlotBase(MartBuilding::AREA_BORN_PORTER));
    ASSERT_NE(porterSlot, nullptr);
    model.setMoneyCnt(7);
    model.setDiamondCount(3);
    MartUnlockCharacterHire byDiamonds(porterSlot);
    EXPECT_TRUE(byDiamonds.OnDiamondUnlock());
    EXPECT_EQ(model.diamondCount(), 0);
    EXPECT_EQ(model.moneyCnt(), 7);
    EXPECT_EQ(model.GetMartBuildingInst(MartBuilding::AREA_BORN_PORTER).payed, 0);
    ASSERT_NE(porter(0), nullptr);
    EXPECT_TRUE(porter(0)->behaviorTree()->isRunning());
}
