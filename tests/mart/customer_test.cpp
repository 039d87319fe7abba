// Customers in the authored shop: the wish list they draw, the wish they serve first, taking goods
// from a stand, and coming back from the save.
#include "customer_support.h"

#include "mart/GamePackageBase.h"
#include "mart/GameTool.h"
#include "state/PrefsDef.h"

using customertest::IdleShop;

namespace {

int wishOf(const MartCustomer& c, MartItem item) {
    for (const CustomWishItem& w : c.wishList)
        if (w.itemId == static_cast<int>(item)) return w.wishCnt;
    return 0;
}

}  // namespace

// Early maps want tomatoes only: two when the shop has two more than the others still want.
TEST_F(IdleShop, EarlyMapsWishForOneOrTwoTomatoesByWhatIsLeft) {
    struct Case {
        int onStand, othersWant, expected;
    };
    for (Case c : {Case{3, 1, 2}, Case{2, 1, 1}, Case{5, 0, 2}, Case{0, 0, 1}}) {
        MartModel& model = MartModel::inst();
        model.GetMartBuildingInst(MartBuilding::PRODUCT_TOMATO).unlocked = 1;
        model.GetMartBuildingInst(MartBuilding::PRODUCT_TOMATO).cnt0 = c.onStand;
        eng::Prefs::instance().deleteKey(PrefsDef::CUSTOMERS_INFO);
        enterShop();
        ASSERT_EQ(GameTool::GetCanSaleItemCntInScene(MartItem::TOMATO), c.onStand);
        MartCustomer* other = standingCustomer({{1, c.othersWant, 0}}, {0, 0, -5});
        MartCustomer* fresh = standingCustomer({}, {2, 0, -5});
        ASSERT_TRUE(other && fresh);
        fresh->RandomWishList();
        ASSERT_EQ(fresh->wishList.size(), 1u);
        EXPECT_EQ(wishOf(*fresh, MartItem::TOMATO), c.expected) << c.onStand << " on the stand, " << c.othersWant << " wanted";
    }
}

// From map 3 the pool steers the draw; a good drawn for its last pool count leaves the pool, and
// the budget then goes to the goods on sale.
TEST_F(IdleShop, LaterMapsDrawFromThePoolThenFromTheGoodsOnSale) {
    MartModel& model = MartModel::inst();
    ParkourModel::inst().setShowMapId(3);
    for (MartBuilding b : {MartBuilding::PRODUCT_TOMATO, MartBuilding::SHELF_TOMATO}) model.GetMartBuildingInst(b).unlocked = 1;
    enterShop();
    for (int round = 0; round < 8; ++round) {
        MartCustomer* c = standingCustomer({}, {0, 0, -5});
        ASSERT_NE(c, nullptr);
        CustomerWishItemPoolInfo pool(3);
        pool.dicWishItemCnt = {{static_cast<int>(MartItem::EGG), 1}};
        model.customerWishItemPoolInfo = pool;
        c->RandomWishList();
        // One shop good: a budget of 5..15; the egg (weight 10) comes first, a tomato (10) only
        // when the budget was above 10.
        EXPECT_EQ(wishOf(*c, MartItem::EGG), 1);
        EXPECT_LE(wishOf(*c, MartItem::TOMATO), 1);
        EXPECT_TRUE(model.customerWishItemPoolInfo->dicWishItemCnt.empty());
        for (const CustomWishItem& w : c->wishList) EXPECT_EQ(w.cnt, 0);
    }
    // The list's price is the whole list at today's prices, taken or not.
    MartCustomer* c = standingCustomer({{1, 3, 1}, {2, 2, 0}}, {0, 0, -5});
    EXPECT_EQ(c->GetAllWishItemMoney(), 3 * model.GetUpItemPrice(MartItem::TOMATO) + 2 * model.GetUpItemPrice(MartItem::EGG));
    EXPECT_EQ(c->GetUnFinishWishItemCnt(MartItem::TOMATO), 2);
    EXPECT_FALSE(c->WishListFull());
}

// The wish served first is at the stand with the fewest waiting, then the most goods, then the
// earlier in the list; a list of one uses the hands, more use the cart.
TEST_F(IdleShop, ServesTheWishWhoseStandIsLeastBusy) {
    enterShop();
    ShelfControl* tomato = ShelfControl::GetShelfControl(MartBuilding::PRODUCT_TOMATO);
    ShelfControl* egg = ShelfControl::GetShelfControl(MartBuilding::PRODUCT_EGG);
    ASSERT_TRUE(tomato && egg);
    MartCustomer* c = standingCustomer({{1, 1, 0}, {2, 1, 0}}, {0, 0, -5});
    EXPECT_TRUE(c->useCart);

    tomato->DeployWaitingIdx();
    c->DecideCurWishIdx();
    EXPECT_EQ(c->curWishIdx, 1) << "fewer waiting at the egg stand";
    egg->DeployWaitingIdx();
    c->DecideCurWishIdx();
    EXPECT_EQ(c->curWishIdx, 0) << "a full tie keeps the earlier wish";
    egg->salePackage->Push(GameTool::CreateItemObject(MartItem::EGG), PushStyle::NONE, 0);
    c->DecideCurWishIdx();
    EXPECT_EQ(c->curWishIdx, 1) << "more goods on the egg stand";

    MartCustomer* single = standingCustomer({{1, 1, 0}}, {2, 0, -5});
    EXPECT_FALSE(single->useCart);
}

// At the stand a still customer takes only goods that have rested 0.5 s, never while walking, and
// never from a box shelf's area.
TEST_F(IdleShop, TakesRestedGoodsOnlyWhileStandingInTheProductArea) {
    MartModel& model = MartModel::inst();
    model.GetMartBuildingInst(MartBuilding::PRODUCT_TOMATO).unlocked = 1;
    enterShop();
    ShelfControl* stand = ShelfControl::GetShelfControl(MartBuilding::PRODUCT_TOMATO);
    MartCustomer* c = standingCustomer({{1, 2, 0}}, ground(areaOf(201, "ProductArea")));
    ASSERT_NE(c, nullptr);

    // A good flies onto the stand (0.4 s) and must then rest 0.5 s.
    stand->salePackage->Push(GameTool::CreateItemObject(MartItem::TOMATO), PushStyle::LINEAR, 0);
    run(0.8f);
    EXPECT_EQ(c->wishList[0].cnt, 0) << "the good has not rested yet";
    ASSERT_TRUE(runUntil([&] { return c->wishList[0].cnt == 1; }, 0.5f));
    EXPECT_EQ(c->package->GetItemCnt(""), 1);
    EXPECT_EQ(model.GetMartBuildingInst(201).cnt0, 0) << "the stand saved its stock";

    c->RighAI()->canMove = true;  // walking
    stand->salePackage->Push(GameTool::CreateItemObject(MartItem::TOMATO), PushStyle::NONE, 0);
    run(1.0f);
    EXPECT_EQ(c->wishList[0].cnt, 1);
    c->RighAI()->canMove = false;
    ASSERT_TRUE(runUntil([&] { return c->wishList[0].cnt == 2; }, 0.5f));
    EXPECT_TRUE(c->WishFull(MartItem::TOMATO));
    c->UpdateHeadIcon();
    EXPECT_EQ(c->headIconView.page, 1) << "on the way to the checkout";
}

// Unpacked customers are saved with their look, wishes and place, and come back holding what
// they had taken, serving the same wish.
TEST_F(IdleShop, SavedCustomersComeBackAsTheyWere) {
    MartModel& model = MartModel::inst();
    model.GetMartBuildingInst(MartBuilding::PRODUCT_TOMATO).unlocked = 1;
    enterShop();
    MartCustomer* c = standingCustomer({{2, 1, 0}, {1, 3, 0}}, {-6, 0, 2});
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 2; ++i) c->package->Push(GameTool::CreateItemObject(MartItem::TOMATO), PushStyle::NONE, 0);
    c->wishList[1].cnt = 2;
    c->curWishIdx = 1;
    MartCustomer* packed = standingCustomer({{1, 1, 1}}, {4, 0, 2});
    packed->packFinish = true;
    const int skin = c->_skinIdx;
    MartSceneManager::inst()->SaveCustomers();
    ASSERT_TRUE(eng::Prefs::instance().hasKey(PrefsDef::CUSTOMERS_INFO));

    ASSERT_TRUE(world.loadSceneNow("Idle"));
    MartSceneManager::inst()->createCustomerTime = 1e12;
    std::vector<MartCustomer*> back;
    ASSERT_TRUE(runUntil([&] {
        back = MartSceneManager::inst()->GetCustomers();
        return back.size() == 1 && back[0]->_inited;
    }, 1.0f));
    MartCustomer* r = back[0];
    EXPECT_TRUE(r->recovery);
    EXPECT_EQ(r->_skinIdx, skin);
    EXPECT_EQ(r->wishList, (std::vector<CustomWishItem>{{2, 1, 0}, {1, 3, 2}}));
    EXPECT_EQ(r->curWishIdx, 1);
    EXPECT_TRUE(r->useCart);
    EXPECT_EQ(r->package->GetItemCnt(GameTool::ItemIdToTag(MartItem::TOMATO)), 2);
    EXPECT_LT((ground(r->transform()) - eng::Vec3{-6, 0, 2}).length(), 0.5f);
    expectQuietLog();
}
