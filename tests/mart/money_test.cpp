/*
 * Checks that money and the bills that show it stay in step: a grid pile may hold more money than
 * bills, while a carried column is capped by its own limits. The fixture's pool supplies the
 * bills; `pile` joins a grid and a money component by hand, and `stacker` builds a column and runs
 * its start step. A test then changes the balance or the items and compares counts and positions,
 * stepping the world where a destroyed bill has to be gone first.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "m2_support.h"
#include "mart/GameMoneyMatrix.h"
#include "mart/MoneyStacker.h"
#include "mart/PlayerMoneyStacker.h"
#include "mart/VirtualStacker.h"

using namespace m2test;

namespace {

class MoneyTest : public WorldTest {
protected:
    MoneyTest() { makePool(assets); }

    GameMoneyMatrix* pile(int cells) {
        eng::GameObject* go = world.createObject("Counter");
        auto* grid = go->addComponent<GamePackageMatrix>();
        grid->_sizeMatirx = {1, cells, 1};
        grid->InitMatrix();
        auto* money = go->addComponent<GameMoneyMatrix>();
        money->package = eng::Handle<GamePackageMatrix>(grid);
        return money;
    }
    // A stacker built inactive so its fields are in place before its hooks run.
    template <class T>
    T* stacker(int maxCnt, int designCnt) {
        eng::GameObject* go = world.createObject("Back");
        go->setActive(false);
        T* s = go->addComponent<T>();
        // Types not derived from MoneyStacker skip this line, and for them the maxCnt argument has
        // no effect.
        if constexpr (std::is_base_of_v<MoneyStacker, T>) s->_maxCnt = maxCnt;
        s->_designCnt2Lerp = designCnt;
        // Items sit 0.1 apart in the column, so the tenth settles at 9 * 0.1 = 0.9.
        s->itemSize = 0.1f;
        s->_curveAlign = eng::Curve::linear(0, 0.05f, 1, 0.2f);
        go->setActive(true);
        step();  // start
        return s;
    }

    TempAssets assets;
};

TEST_F(MoneyTest, PopMoneyPaysOneABillAndTheTopBillCarriesTheSurplus) {
    GameMoneyMatrix* m = pile(20);
    int changes = 0;
    m->onMoneyChange = calleeVoid([&] { ++changes; });
    m->PushMoney(3);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m->moneyCnt, 3);
    eng::Transform* bill = nullptr;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m->PopMoney(bill), 1);
        EXPECT_NE(bill, nullptr);
    }
    EXPECT_EQ(m->PopMoney(bill), 0);
    EXPECT_EQ(bill, nullptr);
    EXPECT_EQ(m->moneyCnt, 0);

    m->moneyCnt = 30;  // the checkout fills the pile itself: 30 money, 20 bills
    for (int i = 0; i < 20; ++i) m->package->Push(&item("Money")->transform(), PushStyle::NONE);
    // The first pop carries the money that has no bill: 30 - 20 + 1 = 11. The other 19 bills are
    // worth 1 each, which adds up to 30 again.
    EXPECT_EQ(m->PopMoney(bill), 11);
    int rest = 0;
    while (int v = m->PopMoney(bill)) {
        EXPECT_EQ(v, 1);
        rest += v;
    }
    EXPECT_EQ(rest, 19);
    EXPECT_EQ(m->moneyCnt, 0);
}

TEST_F(MoneyTest, PushMoneyOnAFullGridKeepsTheMoneyAndDropsTheExtraBills) {
    GameMoneyMatrix* m = pile(4);
    m->PushMoney(4);
    ASSERT_TRUE(m->package->Full());
    const int before = countTagged("Money");
    // Money goes to 4 + 5 = 9, but four cells can hold just four bills; the others fly in and are
    // destroyed 0.1 s after landing, at 0.5 s.
    m->PushMoney(5);
    EXPECT_EQ(m->moneyCnt, 9);
    EXPECT_EQ(m->package->GetItemCnt(), 4);
    run(0.55f);  // flight time + 0.1 s
    EXPECT_EQ(countTagged("Money"), before);
    EXPECT_EQ(m->package->GetItemCnt(), 4);
}

TEST_F(MoneyTest, PlayerStackFollowsTheBalanceUpToItsMaximum) {
    MartModel::inst().setMoneyCnt(7);
    // The balance is set before the stacker exists, so its start has to read it rather than wait
    // for a change.
    auto* s = stacker<PlayerMoneyStacker>(20, 20);
    EXPECT_EQ(s->ItemCount(), 7);
    MartModel::inst().setMoneyCnt(25);
    EXPECT_EQ(s->ItemCount(), 20);
    EXPECT_EQ(countTagged("Money"), 20);
    MartModel::inst().setMoneyCnt(0);
    EXPECT_EQ(s->ItemCount(), 0);
    step();
    EXPECT_EQ(countTagged("Money"), 0);
    EXPECT_EQ(s->FetchTopMoney(), &s->transform());

    world.destroy(&s->gameObject());
    step();
    MartModel::inst().setMoneyCnt(12);  // no longer heard
    EXPECT_EQ(countTagged("Money"), 0);
}

TEST_F(MoneyTest, StackNeverGrowsPastItsSmoothingArrays) {
    MartModel::inst().setMoneyCnt(25);
    auto* s = stacker<PlayerMoneyStacker>(30, 10);  // more bills allowed than the design count
    // The smallest limit wins: of balance 25, maximum 30 and design count 10, ten bills remain.
    EXPECT_EQ(s->ItemCount(), 10);
    EXPECT_EQ(s->_arrVecolity.size(), 10u);
    EXPECT_FALSE(s->Add(&item("Money")->transform()));
    s->transform().setPosition({2, 0, 0});
    step(120);
    EXPECT_EQ(s->ItemCount(), 10);
    // Settled on the column above the moved base.
    expectNear(s->_lstItems[9]->position(), {2, 0.9f, 0}, 0.01f);
}

TEST_F(MoneyTest, StackColumnAddsOnceAndBreaksFromAnItemUp) {
    auto* s = stacker<VirtualStacker>(0, 8);
    std::vector<eng::Transform*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(&item("Money")->transform());
        EXPECT_TRUE(s->Add(items.back()));
    }
    EXPECT_TRUE(s->Add(items[1]));  // already in: not added twice
    EXPECT_EQ(s->ItemCount(), 5);
    // The top position is where the next item would go: 5 * 0.1 = 0.5.
    expectNear(s->FetchTopPos(), {0, 0.5f, 0});

    EXPECT_FALSE(s->Break(&item("Money")->transform()).has_value());
    // Break takes the given item and those above it, listed from the bottom up; an item not in the
    // column gives an empty optional.
    auto victims = s->Break(items[2]);
    ASSERT_TRUE(victims.has_value());
    EXPECT_EQ(*victims, (std::vector<eng::Transform*>{items[2], items[3], items[4]}));
    EXPECT_EQ(s->ItemCount(), 2);

    s->Remove(items[0]);
    EXPECT_EQ(s->ItemCount(), 1);
    expectNear(s->_lstVirtualPos[0], {0, 0, 0});  // laid out again from the base
    EXPECT_EQ(s->Pop(), items[1]);
    EXPECT_EQ(s->Pop(), nullptr);

    // Items follow the stacker's own visibility.
    s->Add(items[3]);
    s->gameObject().setActive(false);
    EXPECT_FALSE(items[3]->gameObject().activeSelf());
    s->Add(items[4]);
    EXPECT_FALSE(items[4]->gameObject().activeSelf());
    s->gameObject().setActive(true);
    EXPECT_TRUE(items[3]->gameObject().activeSelf());
    EXPECT_TRUE(items[4]->gameObject().activeSelf());
}

}  // namespace
