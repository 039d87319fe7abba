/*
 * Checks the item containers: slots given by anchors, a grid of cells, a stack built on item
 * heights and a bin that destroys what it gets. In the slotted ones Push takes the lowest free
 * slot and either snaps the item or flies it; a flying item already fills its slot, and is
 * parented to the container when it lands. A pop frees the slot and ends a running flight, and
 * Pack closes the gap that is left. The fixture's builders set sizes and anchors before
 * initialising the slots, and tests advance the clock to catch a flight midway.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "m2_support.h"
#include "mart/GamePackageBase.h"
#include "mart/GamePackageBlackHole.h"
#include "mart/GamePackageMatrix.h"
#include "mart/GamePackageStack.h"
#include "platform/physics/collider.h"

using namespace m2test;

namespace {

class PackageTest : public WorldTest {
protected:
    // A container with `n` anchors one unit apart along x.
    GamePackageBase* base(int n, eng::Vec3 at = {}) {
        // Anchor i sits at local x = i, so an item's local position tells which slot it is in.
        eng::GameObject* go = world.createObject("Hand");
        go->transform().setPosition(at);
        auto* p = go->addComponent<GamePackageBase>();
        for (int i = 0; i < n; ++i) {
            eng::GameObject* anchor = world.createObject("Slot" + std::to_string(i), &go->transform());
            anchor->transform().setLocalPosition({static_cast<float>(i), 0, 0});
            p->_arrGridPos.emplace_back(&anchor->transform());
        }
        p->InitSlots();
        return p;
    }
    GamePackageMatrix* matrix(Vector3Int size, eng::Vec3 cell) {
        auto* m = world.createObject("Pile")->addComponent<GamePackageMatrix>();
        m->_sizeMatirx = size;
        m->_itemSize = cell;
        m->InitMatrix();
        return m;
    }
    eng::Transform* tr(const std::string& tag = "Egg", eng::Vec3 at = {}) { return &item(tag, at)->transform(); }
};

TEST_F(PackageTest, PushTakesTheLowestFreeSlotAndRefusesWhenFull) {
    GamePackageBase* p = base(5);
    std::vector<eng::Transform*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(tr());
        EXPECT_EQ(p->Push(items.back(), PushStyle::NONE), i);
    }
    // A pop from the middle leaves the other items where they are; the next push fills the hole at
    // 2.
    p->PopBack(items[2]);
    EXPECT_EQ(p->_itemCnt, 4);
    EXPECT_EQ(p->GetAllItem()[2], nullptr);
    eng::Transform* fresh = tr();
    EXPECT_EQ(p->Push(fresh, PushStyle::NONE), 2);
    EXPECT_EQ(fresh->parent(), &p->transform());
    expectNear(fresh->localPosition(), {2, 0, 0});
    EXPECT_TRUE(p->Full());

    // Refused: the item keeps its place and parent, and the caller still owns it.
    eng::GameObject* holder = world.createObject("Holder");
    eng::Transform* extra = tr("Egg", {7, 1, 3});
    // The extra item gets a parent of its own, so a refused push that still moved or re-parented
    // it would show.
    extra->setParent(&holder->transform(), true);
    EXPECT_EQ(p->Push(extra, PushStyle::LINEAR), -1);
    step(60);
    EXPECT_EQ(extra->parent(), &holder->transform());
    expectNear(extra->position(), {7, 1, 3});
    EXPECT_EQ(p->GetItemCnt(), 5);
}

TEST_F(PackageTest, PopsFindItemsByTagFromEitherEnd) {
    GamePackageBase* p = base(4);
    EXPECT_EQ(p->PopBack(""), nullptr);  // empty
    eng::Transform* t0 = tr("Tomato");
    eng::Transform* e1 = tr("Egg");
    eng::Transform* t2 = tr("Tomato");
    for (eng::Transform* t : {t0, e1, t2}) p->Push(t, PushStyle::NONE);
    EXPECT_EQ(p->GetItemCnt("Tomato"), 2);
    EXPECT_EQ(p->GetItemCnt("Egg"), 1);
    EXPECT_EQ(p->GetItemCnt("tomato"), 0);  // exact tag only
    EXPECT_EQ(p->PopBack("Milk"), nullptr);
    EXPECT_EQ(p->GetItemCnt(), 3);
    // The tomatoes are in slots 0 and 2 around the egg: PopFront searches up from slot 0 and
    // PopBack down from the last.
    EXPECT_EQ(p->PopFront("Tomato"), t0);
    EXPECT_EQ(p->PopBack("Tomato"), t2);
    EXPECT_EQ(t2->parent(), nullptr);  // loose: no scene manager here
    EXPECT_EQ(p->PopBack("Tomato"), nullptr);
    p->PopBack(t0);  // not held: nothing changes
    EXPECT_EQ(p->GetItemCnt(), 1);
    EXPECT_EQ(p->PopBack(""), e1);
    EXPECT_TRUE(p->Empty());
}

TEST_F(PackageTest, PackClosesGapsInOrderAndStopsFlightsItSnaps) {
    GamePackageBase* p = base(5);
    eng::Transform* a = tr();
    eng::Transform* gap1 = tr();
    eng::Transform* b = tr();
    eng::Transform* gap3 = tr();
    eng::Transform* c = tr("Egg", {0, 5, 0});
    for (eng::Transform* t : {a, gap1, b, gap3}) p->Push(t, PushStyle::NONE);
    EXPECT_EQ(p->Push(c, PushStyle::LINEAR), 4);  // still flying toward slot 4
    p->PopBack(gap1);
    p->PopBack(gap3);
    step(3);
    // Pack moves b from slot 2 to 1 and c from slot 4 to 2, snapping them into place. A flight
    // left running would carry c on to slot 4's anchor after that slot was emptied.
    p->Pack();
    const auto& slots = p->GetAllItem();
    EXPECT_EQ(slots[0], a);
    EXPECT_EQ(slots[1], b);
    EXPECT_EQ(slots[2], c);
    EXPECT_EQ(slots[3], nullptr);
    EXPECT_EQ(slots[4], nullptr);
    EXPECT_EQ(p->_itemCnt, 3);
    expectNear(b->localPosition(), {1, 0, 0});
    // The snap ended c's flight: it stays in slot 2 instead of landing on its old slot 4.
    step(60);
    EXPECT_EQ(c->parent(), &p->transform());
    expectNear(c->localPosition(), {2, 0, 0});
    EXPECT_FALSE(eng::isTweening(c->gameObject()));
}

TEST_F(PackageTest, LandedCountWaitsForTheFlightAndTheCallersExtraTime) {
    GamePackageBase* p = base(3);
    ASSERT_FLOAT_EQ(p->flyDuration, 0.4f);
    run(1.0f);  // landing times count from the app's start
    eng::Transform* snapped = tr();
    p->Push(snapped, PushStyle::NONE);
    EXPECT_EQ(p->GetItemCntNoTween("", 0.0f), 1);  // a snap into a fresh slot counts at once

    eng::Transform* flown = tr("Egg", {0, 3, 0});
    const double pushed = now();
    p->Push(flown, PushStyle::LINEAR, 0.2f);
    EXPECT_EQ(p->GetItemCnt(), 2);  // the slot is taken at once
    // Landing time 0.2 + 0.4 + 0.02; the caller waits 0.5 more: 1.12 s after the push.
    while (now() - pushed < 1.10) {
        step();
        ASSERT_EQ(p->GetItemCntNoTween("Egg", 0.5f), 1) << "at " << now() - pushed;
        // The flying item is in the later slot, yet the pop skips it and returns the one that has
        // landed.
        ASSERT_EQ(p->PopBackNoTween("Egg", 0.5f), snapped);
        // It goes back into slot 0, the lowest free one. It counts again in the next frame despite
        // the 0.5 s wait, so a snap starts no new wait.
        p->Push(snapped, PushStyle::NONE);  // put it back for the next frame
    }
    run(0.04f);
    EXPECT_EQ(p->GetItemCntNoTween("Egg", 0.5f), 2);
    EXPECT_EQ(flown->parent(), &p->transform());
    expectNear(flown->localPosition(), {1, 0, 0});
}

TEST_F(PackageTest, LinearFlightHomesInOnAMovingContainer) {
    GamePackageBase* p = base(1);
    eng::Transform* t = tr("Egg", {0, 0, -4});
    p->Push(t, PushStyle::LINEAR);
    for (int i = 0; i < 30; ++i) {
        // The container moves 3 units over the loop, so a flight aimed once at the starting place
        // would end far from the slot.
        p->transform().setPosition(p->transform().position() + eng::Vec3{0.1f, 0, 0});
        step();
    }
    EXPECT_EQ(t->parent(), &p->transform());
    expectNear(t->localPosition(), {0, 0, 0});
    expectNear(t->position(), p->transform().position());
}

TEST_F(PackageTest, JumpClimbsAboveTheHigherEndAndLandsInItsSlot) {
    GamePackageBase* p = base(1, {3, 2, 0});
    eng::Transform* t = tr("Egg", {0, 0, 0});
    p->Push(t, PushStyle::JUMP);
    std::vector<float> heights;
    std::vector<double> times;
    while (t->parent() != &p->transform() && heights.size() < 60) {
        step();
        heights.push_back(t->position().y);
        times.push_back(now());
    }
    ASSERT_EQ(t->parent(), &p->transform()) << "never landed";
    // Rises at (|0 - 2| + 2) / 0.4 = 10 units per second.
    ASSERT_GE(heights.size(), 6u);
    // The path climbs from 0 to 3 and drops to 2, which is 4 units in 0.4 s. The climb lasts 0.3
    // s, so both early samples lie on it.
    EXPECT_NEAR((heights[4] - heights[3]) / (times[4] - times[3]), 10.0, 0.5);
    // Peaks one unit above the higher end.
    const float peak = *std::max_element(heights.begin(), heights.end());
    // One frame covers up to 10 * kStep of height, so the highest sample may miss the true peak by
    // that much.
    EXPECT_GT(peak, 3.0f - 10 * kStep);
    EXPECT_LE(peak, 3.0f + 1e-3f);
    expectNear(t->position(), {3, 2, 0});
    step(2);
    EXPECT_EQ(world.find("JumpPath"), nullptr);  // the path carrier is gone
}

TEST_F(PackageTest, AnyLaterPushOrPopCancelsTheEarlierFlight) {
    GamePackageBase* first = base(1, {0, 0, 5});
    GamePackageBase* second = base(1, {0, 0, -5});
    for (PushStyle style : {PushStyle::LINEAR, PushStyle::JUMP}) {
        SCOPED_TRACE(static_cast<int>(style));
        eng::Transform* t = tr();
        first->Push(t, style);
        step(6);
        // Popped in mid-flight: the old flight must end here, or it would later pull the item back
        // to the first container at z = 5.
        first->PopBack(t);
        second->Push(t, PushStyle::NONE);
        step(60);
        EXPECT_EQ(t->parent(), &second->transform());
        expectNear(t->position(), {0, 0, -5});
        EXPECT_TRUE(first->Empty());
        second->PopBack(t);
        world.destroy(&t->gameObject());
        step();
    }
    EXPECT_EQ(world.find("JumpPath"), nullptr);
}

TEST_F(PackageTest, ItemDestroyedElsewhereFreesItsSlot) {
    GamePackageBase* p = base(2);
    eng::Transform* t = tr();
    p->Push(t, PushStyle::NONE);
    world.destroy(&t->gameObject());
    step();
    // No pop was made: a slot whose item is gone reads as free, so the count drops and the next
    // push gets slot 0.
    EXPECT_EQ(p->GetItemCnt(), 0);
    EXPECT_TRUE(p->Empty());
    EXPECT_EQ(p->Push(tr(), PushStyle::NONE), 0);
}

TEST_F(PackageTest, ClearDestroysTheItems) {
    GamePackageBase* p = base(3);
    for (int i = 0; i < 3; ++i) p->Push(tr("Milk"), PushStyle::NONE);
    p->Clear();
    EXPECT_EQ(p->_itemCnt, 0);
    step();
    EXPECT_EQ(countTagged("Milk"), 0);
}

TEST_F(PackageTest, MatrixCellsFillAlongZThenXThenUp) {
    GamePackageMatrix* m = matrix({2, 3, 2}, {0.5f, 0.2f, 0.7f});
    EXPECT_EQ(m->GetMaxCnt(), 12);
    EXPECT_EQ(m->_sizeFlat, 4);
    // Slot 5 worked through: a layer holds 2 * 2 = 4 cells, so 5 / 4 puts it on layer 1 and 1
    // remains, giving x index 0 and z index 1, at (0, 0.2, 0.7).
    struct Case {
        int slot;
        eng::Vec3 at;
    } cases[] = {{0, {0, 0, 0}}, {1, {0, 0, 0.7f}}, {2, {0.5f, 0, 0}}, {5, {0, 0.2f, 0.7f}}, {11, {0.5f, 0.4f, 0.7f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        expectNear(m->GetItemLocalPosition(c.slot), c.at);
    }
    expectNear(m->GetItemLocalEularAngles(3), {1, 1, 1});
}

TEST_F(PackageTest, FullMatrixShowsTheArrivalThenDropsIt) {
    GamePackageMatrix* m = matrix({1, 2, 1}, {1, 1, 1});
    m->Push(tr("Money"), PushStyle::NONE);
    m->Push(tr("Money"), PushStyle::NONE);
    eng::GameObject* late = item("Money", {0, 0, 3});
    eng::Handle<eng::GameObject> lateH(late);
    // Unlike the base container, a full grid answers -1 and still takes the item on its flight to
    // the last cell; the caller must not reuse it.
    EXPECT_EQ(m->Push(&late->transform(), PushStyle::LINEAR), -1);
    EXPECT_EQ(m->GetItemCnt(), 2);
    run(0.45f);
    ASSERT_TRUE(lateH);
    EXPECT_EQ(late->transform().parent(), &m->transform());  // landed on the last cell
    expectNear(late->transform().localPosition(), {0, 1, 0});
    run(0.1f);  // 0.4 s of flight + 0.1 s
    EXPECT_FALSE(lateH);
    EXPECT_EQ(m->GetItemCnt(), 2);
    // Dropping the late item must not clear the cell it shared with the item already there.
    for (const auto& slot : m->GetAllItem()) EXPECT_NE(slot.get(), nullptr);
}

TEST_F(PackageTest, StackSlotsSitOnTheHeightsOfTheItemsBelow) {
    auto* s = world.createObject("Cart")->addComponent<GamePackageStack>();
    s->itemCntMax = 4;
    s->InitSlots();
    auto box = [&](float h) {
        eng::GameObject* go = item("Box");
        // The collider's height is what each box adds to the stack: 0.2 + 0.3 puts the third box
        // at 0.5.
        go->addComponent<eng::BoxCollider>()->size = {1, h, 1};
        return &go->transform();
    };
    eng::Transform* low = box(0.2f);
    eng::Transform* mid = box(0.3f);
    eng::Transform* top = box(0.25f);
    s->Push(low, PushStyle::NONE);
    s->Push(mid, PushStyle::NONE);
    s->Push(top, PushStyle::NONE);
    expectNear(top->localPosition(), {0, 0.5f, 0});
    expectNear(top->localEulerAngles(), {1, 1, 1});
    s->PopBack(low);
    expectNear(top->localPosition(), {0, 0.5f, 0});  // nothing moves until Pack
    s->Pack();
    expectNear(mid->localPosition(), {0, 0, 0});
    expectNear(top->localPosition(), {0, 0.3f, 0});
    EXPECT_EQ(s->GetMaxCnt(), 4);
}

TEST_F(PackageTest, BinTakesEverythingAndDestroysItAfterItsFlight) {
    auto* bin = world.createObject("Bin")->addComponent<GamePackageBlackHole>();
    bin->transform().setPosition({0, 0, 2});
    EXPECT_TRUE(bin->Empty());
    EXPECT_FALSE(bin->Full());
    eng::Handle<eng::GameObject> a(item("Egg")), b(item("Egg"));
    // Here -1 is the normal answer, not a refusal: the bin takes the item and sees to its end, yet
    // no slot holds it meanwhile.
    EXPECT_EQ(bin->Push(&a->transform(), PushStyle::LINEAR, 0.0f), -1);
    EXPECT_EQ(bin->Push(&b->transform(), PushStyle::NONE, 0.2f), -1);
    EXPECT_TRUE(bin->Empty());
    EXPECT_FALSE(bin->Full());
    EXPECT_EQ(bin->GetItemCnt(), 0);
    EXPECT_EQ(bin->PopBack(""), nullptr);
    run(0.30f);
    EXPECT_TRUE(a);
    run(0.04f);
    EXPECT_FALSE(a);  // 0.32 s
    EXPECT_TRUE(b);
    // At 0.34 s this egg has flown 0.14 s of its 0.32 s, so it is somewhere between start and bin.
    EXPECT_GT(b->transform().position().z, 0.1f);  // on its way after its 0.2 s wait
    EXPECT_LT(b->transform().position().z, 2.0f);
    run(0.2f);
    EXPECT_FALSE(b);  // 0.2 + 0.32 s
}

}  // namespace
