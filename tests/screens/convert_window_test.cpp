// The conversion window in the booted shop: the player walks into the canned-tomato table's area,
// the window opens, and its buttons and the operate area are driven through the input system as a
// player's finger would.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "window_test_support.h"
#include "../mart/mart_test_support.h"
#include "foundation/follow_player.h"
#include "foundation/msg_type.h"
#include "mart/CheckoutControl.h"
#include "mart/ConvertTableControl.h"
#include "mart/GameMoneyMatrix.h"
#include "mart/GamePackageBase.h"
#include "mart/MartLaterSteps.h"
#include "mart/MartPlayer.h"
#include "mart/MartSceneManager.h"
#include "mart/ShelfControl.h"
#include "mart/TriggerDelegate.h"
#include "platform/camera/camera.h"
#include "platform/core/shape.h"
#include "platform/consent/consent.h"
#include "platform/gui/gui.h"
#include "platform/gui/label.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "screens/MartConvertItemWindow.h"
#include "screens/MartConvertEggControl.h"
#include "screens/MartConvertTomatoControl.h"
#include "platform/anim/animator.h"
#include "screens/ScreensLaterSteps.h"
#include "state/LangueModel.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"
#include "ui/UIStacker.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"

namespace {

using Window = MartConvertItemWindow;

// Each test sets up stock in the model, boots the shop from the loading scene, steers the player
// to a table and then works the window with pointer events. Stock has to be saved before the boot
// starts, and openWindow() needs a table that boot() has brought up. Results are read from three
// places: the window's own counters, the packages on the table's shelf and the saved building
// record. Progress depends on game frames, so the helpers mix fixed frame counts with waits for a
// condition. The video hooks are static and shared by all tests, so they are emptied before and
// after each one.
class ConvertWindowTest : public windowtest::WindowTest {
protected:
    eng::LogCapture log;
    void SetUp() override {
        Window::showVideoHook = nullptr;
        Window::videoAvailableHook = nullptr;
        startFresh(13);
        MartModel& model = MartModel::inst();
        model.LoadUpgradeData();
        model.LoadData();
        // These unlocks touch the model only. They reach the save when boot() calls
        // SaveBuildings().
        for (int id : {101, 201, 301}) marttest::Unlock(static_cast<MartBuilding>(id));
        eng::Prefs::instance().setInt("cur_game_mode", static_cast<int>(GameMode::IDLE));
        portraitScreen();
    }
    // The hooks go first because a test's lambdas may hold references to its locals, which are
    // gone by now. The world is torn down before the windows are dropped.
    void TearDown() override {
        Window::showVideoHook = nullptr;
        Window::videoAvailableHook = nullptr;
        GameWorldTest::TearDown();
        windowtest::DropWindows();
    }
    // Boots with the canned-tomato table unlocked, holding that many products and raw goods.
    void boot(int products, int raw, MartBuilding building = MartBuilding::PRODUCT_CANNED_TOMATO) {
        // The stock is put into the model and saved before the loading scene starts, so the shop
        // comes up with these goods already in place.
        marttest::Unlock(building, products, raw);
        MartModel::inst().SaveBuildings();
        startFromPreload();
        for (int i = 0; i < 2000 && !(WindowManager::GetWindow(WindowId::MART_SCENE) && !WindowManager::IsOpened(WindowId::PRELOAD)); ++i) {
            // No customer comes before the test asks for one.
            if (MartSceneManager* m = MartSceneManager::inst()) m->createCustomerTime = 1e12;
            step();
            // The consent answer comes from another thread in real time, so frames alone are not
            // enough. With 2 ms a turn, 2000 turns give the boot at least 4 seconds before the
            // loop gives up.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(WindowManager::GetWindow(WindowId::MART_SCENE)) << "scene " << world.sceneName();
        // Set once more after the loop, because the loop may end on the very frame in which the
        // manager appeared.
        MartSceneManager::inst()->createCustomerTime = 1e12;
    }
    // The table is found through its building's shelf. The result is null when the building has no
    // shelf or the shelf's object carries no convert table.
    static ConvertTableControl* table(MartBuilding building = MartBuilding::PRODUCT_CANNED_TOMATO) {
        ShelfControl* s = ShelfControl::GetShelfControl(building);
        return s ? s->gameObject().getComponent<ConvertTableControl>() : nullptr;
    }
    // This and raw() look at the canned-tomato table only and dereference it unchecked, so call
    // them after a boot with that table. The egg test reads its own shelf instead.
    static int products() { return table()->shelfCtrl->salePackage->GetItemCnt(""); }
    static int raw() { return table()->shelfCtrl->matPackage->GetItemCnt(""); }
    static Window* window() { return dynamic_cast<Window*>(WindowManager::GetWindow(WindowId::MART_CONVERT_ITEM)); }
    // A fatal assert here ends only this helper and not the calling test, so a test that goes on
    // to use window() can still meet null.
    void openWindow(MartBuilding building = MartBuilding::PRODUCT_CANNED_TOMATO) {
        ASSERT_NE(table(building), nullptr);
        // The window opens as soon as the player is inside the area, and the stick stops there.
        marttest::SteerTo(world, table(building)->areaTriggerDelegate->transform(), 0.4f, 30.0);
        ASSERT_TRUE(runUntil([] { return window() != nullptr; }, 3.0f)) << "standing in the area opens the window";
        step(30);  // its fade-in
    }
    eng::gui::Stage& stage() { return eng::gui::stageOf(world); }
    eng::InputSystem& input() { return world.ensureSystem<eng::InputSystem>(); }
    // The press and the release fall in separate frames, and two more frames pass before the
    // caller looks at the result. The pointer goes to the widget's screen centre whether or not
    // the widget accepts touches, so a disabled button can be tapped to show that nothing happens.
    void tap(const char* path) {
        eng::gui::Widget* w = stage().findByPath(path);
        ASSERT_NE(w, nullptr) << path;
        auto centre = stage().screenCenter(*w);
        ASSERT_TRUE(centre.has_value()) << path;
        input().pushPointerDown(*centre);
        step(1);
        input().pushPointerUp(*centre);
        step(2);
    }
    // A function that returns a value cannot use the fatal asserts. A missing area is recorded as
    // a failure, and a fixed point is returned so that the test can run on.
    eng::Vec2 operateCentre() {
        eng::gui::Widget* area = stage().findByPath("imgOperateArea");
        EXPECT_NE(area, nullptr);
        auto c = area ? stage().screenCenter(*area) : std::nullopt;
        return c ? *c : eng::Vec2{360, 810};
    }
    // A finger circling on the operate area for that many frames, then lifted when asked.
    void drag(int frames, bool lift = true) {
        // The finger starts 150 to the right of the centre and turns 0.25 radians a frame, about
        // 37 units of travel. A full circle takes some 25 frames, so each frame brings a real
        // move.
        const eng::Vec2 c = operateCentre();
        input().pushPointerDown(c + eng::Vec2{150, 0});
        step(1);
        for (int i = 1; i <= frames; ++i) {
            const float a = 0.25f * static_cast<float>(i);
            input().pushPointerMove(c + eng::Vec2{150 * std::cos(a), 150 * std::sin(a)});
            step(1);
        }
        // With lift false the pointer stays down, and the caller has to push the matching pointer
        // up itself.
        if (lift) {
            input().pushPointerUp(c);
            step(1);
        }
    }
    // Gives false when the time runs out, and also counts a missing window as not converting.
    bool untilConverting(float seconds = 4.0f) {
        return runUntil([] { return window() && window()->currConvertStep() == Window::ConvertStep::CONVERTING; }, seconds);
    }
};

// Follows one batch from the first press to the sale: the offers, the camera flight, the timing of
// the progress, the three cans, the return of the camera and a customer's purchase.
TEST_F(ConvertWindowTest, TheTomatoTableConvertsByDragsAndACustomerBuysTheCans) {
    // From the third runner map on, customers wish for what the shop's tables make.
    ParkourModel::inst().setShowMapId(3);
    boot(0, 3);
    openWindow();
    Window* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(MartModel::inst().convertOperatingItem, MartItem::CANNED_TOMATO);
    // The page of this controller tells the stage: 0 while the player chooses, 1 during manual
    // work and 2 when every can is made.
    EXPECT_EQ(w->frame()->ctrlConvertOperateStep->selectedIndex(), 0);
    // The manual count is limited by the three raw tomatoes, while the advert batch depends on
    // free room only and so offers its full 10.
    EXPECT_EQ(w->canManualConvertItemCount(), 3);
    EXPECT_EQ(w->frame()->btnAdConvert->txtItemCount->text(), "+10");
    EXPECT_EQ(w->frame()->btnDiamondConvert->txtDiamondCount->text(), "3");
    eng::Camera* cam = eng::Camera::main(world);
    ASSERT_NE(cam, nullptr);
    // Kept to check after closing that the close-up's field of view has been undone.
    const float fovBefore = cam->fieldOfView;

    tap("btnManualConvert");
    EXPECT_EQ(w->frame()->ctrlConvertOperateStep->selectedIndex(), 1);
    EXPECT_EQ(eng::Prefs::instance().getInt("GuideManualConvertItem", 0), 1);
    EXPECT_EQ(w->frame()->pgbConvert->txtTitle->text(), "0/3");
    ASSERT_TRUE(untilConverting()) << "the camera flies in, a tomato goes in and the intro plays";
    EXPECT_TRUE(w->cameraAtTable());
    EXPECT_NEAR(cam->fieldOfView, Window::CAMERA_END_FOV, 0.01f);
    // The raw good leaves the package when its can is begun, not when it is finished. Closing
    // halfway therefore has to give it back.
    EXPECT_EQ(raw(), 2) << "one tomato is in the machine";

    // Half a second of circling, a lifted finger, and the next touch goes on from there.
    drag(30);
    // A unit of progress takes 0.8 s of movement. Thirty frames are 0.5 s, so 0.5 / 0.8 = 0.625 of
    // the 6 units a can needs.
    EXPECT_NEAR(w->convertProgress(), 30 * kFrame / 0.8f, 1e-3f);
    EXPECT_FALSE(w->converting());
    auto* control = table()->gameObject().getComponent<MartConvertTomatoControl>();
    ASSERT_NE(control, nullptr);
    // The juice's height is the finished part of the can, here 0.625 / 6, or about 0.104.
    EXPECT_NEAR(control->juice->localScale().y, w->convertProgress() / 6.0f, 1e-4f) << "the juice shows the share";
    // Two moves in one frame count one frame's time.
    const eng::Vec2 c = operateCentre();
    // The press gets a frame of its own before the progress is noted, so the difference measured
    // below comes from the crowded frame alone.
    input().pushPointerDown(c);
    step(1);
    const float before = w->convertProgress();
    input().pushPointerMove(c + eng::Vec2{40, 0});
    input().pushPointerUp(c + eng::Vec2{40, 0});
    input().pushPointerDown(c);
    input().pushPointerMove(c + eng::Vec2{0, 40});
    step(1);
    // Progress grows with frame time, not with the number of moves or touches: two strokes in one
    // frame still add just one frame's share, about 0.021.
    EXPECT_NEAR(w->convertProgress() - before, kFrame / 0.8f, 1e-4f);
    input().pushPointerUp(c);
    step(1);

    // Make all three cans.
    for (int made = 0; made < 3; ++made) {
        // The first can already has the progress made above, so it is done earlier than the
        // others. The 300 frames are worth 6.25 units against the 6 needed, enough even for a can
        // started from nothing.
        ASSERT_TRUE(untilConverting()) << "can " << made;
        drag(300, false);  // 5 s of circling is more than the 4.8 s a can needs
        input().pushPointerUp(c);
        step(1);
        // The count rises only after the closing animation of the can, hence the wait after the
        // finger is lifted.
        ASSERT_TRUE(runUntil([w, made] { return w->manualConvertCompleteCount() == made + 1; }, 3.0f)) << "can " << made;
    }
    step(30);
    EXPECT_EQ(w->frame()->ctrlConvertOperateStep->selectedIndex(), 2);
    EXPECT_EQ(w->frame()->pgbConvert->txtTitle->text(), "3/3");
    EXPECT_EQ(products(), 3);
    EXPECT_EQ(raw(), 0);
    // In the building record cnt0 holds the products and cnt1 the raw goods.
    EXPECT_EQ(MartModel::inst().GetMartBuildingInst(MartBuilding::PRODUCT_CANNED_TOMATO).cnt0, 3) << "saved";

    tap("btnClose2");
    ASSERT_TRUE(runUntil([] { return !WindowManager::IsOpened(WindowId::MART_CONVERT_ITEM); }, 3.0f));
    step(2);
    // The model's operating item is set while the window is open and must be cleared on closing.
    EXPECT_EQ(MartModel::inst().convertOperatingItem, MartItem::NONE);
    FollowPlayer* rig = MartSceneManager::inst()->cameraFollow.get();
    EXPECT_EQ(rig->GetTarget(), &MartPlayer::inst()->transform()) << "the camera follows the player again";
    EXPECT_NEAR(cam->fieldOfView, fovBefore, 0.01f);

    // A customer walks in, takes cans from the stand and pays at the counter.
    int packed = 0;
    calleeVoid onPacked([&packed] { ++packed; });
    MsgType::FINISH_ONE_PACKING += onPacked;
    // Lets customers come again after boot() had put the next one out of reach.
    MartSceneManager::inst()->createCustomerTime = 0;
    CheckoutControl* counter = MartSceneManager::inst()->checkoutCtrl.get();
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->moneyPool.get(), nullptr);
    const int pileBefore = counter->moneyPool->moneyCnt;
    ASSERT_NE(counter->checkoutTrigger.get(), nullptr);
    // Both conditions are needed. The packing event does not tell which goods were packed, and a
    // can missing from the stand does not show that anyone reached the counter.
    const bool sold = runUntil([&] { return packed > 0 && products() < 3; }, 120.0f);
    // The handler refers to the local counter, so it must leave the event before this function
    // returns.
    MsgType::FINISH_ONE_PACKING -= onPacked;
    EXPECT_TRUE(sold) << "packed " << packed << ", cans left " << products();
    EXPECT_GT(counter->moneyPool->moneyCnt, pileBefore) << "the customer paid into the counter's pile";
}

// Checks the rule min(raw goods, product capacity - products) straight on the table, without
// opening the window.
TEST_F(ConvertWindowTest, ManualCountIsBoundByRawGoodsAndTheRoomOnTheProductSide) {
    boot(0, 0);
    ConvertTableControl* t = table();
    ASSERT_NE(t, nullptr);
    GamePackageBase* sale = t->shelfCtrl->salePackage.get();
    GamePackageBase* mat = t->shelfCtrl->matPackage.get();
    const int room = sale->GetMaxCnt();
    // The cases subtract up to 4 from the capacity, so a very small stand would turn them into
    // negative counts.
    ASSERT_GE(room, 10);
    struct Case {
        int raw, products, expected;
    };
    // The cases cover an exact fit, too little room, nothing at all, a full stand and plenty of
    // room. With a capacity of 10, for example, 4 raw goods and 8 products leave room for 2.
    for (Case k : {Case{4, room - 4, 4}, Case{4, room - 2, 2}, Case{0, 0, 0}, Case{5, room, 0}, Case{2, 0, 2}}) {
        while (eng::Transform* p = sale->PopBack("")) world.destroy(&p->gameObject());
        while (eng::Transform* p = mat->PopBack("")) world.destroy(&p->gameObject());
        // A frame passes between destroying the old goods and filling the packages for the next
        // case.
        step(1);
        // AddConvertItem returns how many products it placed. Every case fits the stand, so all of
        // them must go in.
        EXPECT_EQ(t->AddConvertItem(k.products), k.products);
        for (int i = 0; i < k.raw; ++i) ASSERT_TRUE(t->ReturnMaterialItem());
        EXPECT_EQ(Window::ManualConvertCountOf(*t), k.expected) << k.raw << " raw, " << k.products << " products";
    }
    EXPECT_FALSE(t->ReturnMaterialItem() && mat->GetItemCnt("") > mat->GetMaxCnt()) << "a full raw side refuses";
}

TEST_F(ConvertWindowTest, ClosingMidProductPutsTheRawGoodBack) {
    boot(0, 3);
    openWindow();
    tap("btnManualConvert");
    ASSERT_TRUE(untilConverting());
    // Twenty frames make about 0.42 of the 6 units, so the can is well short of done when the
    // window closes.
    drag(20);
    EXPECT_EQ(raw(), 2);
    auto playerShapes = [] { return MartPlayer::inst()->gameObject().getComponentsInChildren<eng::Shape>(true); };
    // Without this check the loops over the shapes would pass on an empty list and prove nothing.
    ASSERT_FALSE(playerShapes().empty());
    for (eng::Shape* sh : playerShapes()) EXPECT_FALSE(sh->enabled()) << "the close-up hides the player";
    tap("btnClose2");
    tap("btnClose2");  // a second press changes nothing
    ASSERT_TRUE(runUntil([] { return !WindowManager::IsOpened(WindowId::MART_CONVERT_ITEM); }, 3.0f));
    // The raw good travels back to its package, so the count is read only after some 0.7 s.
    step(40);  // the good flies back
    EXPECT_EQ(raw(), 3);
    EXPECT_EQ(products(), 0);
    EXPECT_EQ(MartModel::inst().GetMartBuildingInst(MartBuilding::PRODUCT_CANNED_TOMATO).cnt1, 3) << "saved";
    for (eng::Shape* sh : playerShapes()) EXPECT_TRUE(sh->enabled()) << "and shows them again";
}

// The close request arrives in the same frame as the opening, before a single step has run. It
// must be remembered and not lost.
TEST_F(ConvertWindowTest, TheScenesCloseAllClosesTheWindowRightAfterItOpens) {
    boot(0, 3);
    ASSERT_NE(table(), nullptr);
    MartLaterSteps::OpenConvertItemWindow(*table());
    ASSERT_NE(window(), nullptr);
    MsgType::CLOSE_ALL_WINDOW();
    EXPECT_TRUE(runUntil([] { return WindowManager::GetWindow(WindowId::MART_CONVERT_ITEM) == nullptr; }, 3.0f))
        << "a close asked for before the window is open runs once it is";
    EXPECT_EQ(MartModel::inst().convertOperatingItem, MartItem::NONE);
}

// The hook stores each callback instead of answering it, so the test decides when a video ends and
// with what result.
TEST_F(ConvertWindowTest, AVideoBatchPaysOnRewardOnlyAndALateAnswerFindsNoWindow) {
    boot(5, 1);
    bool available = false;
    std::vector<calleeBool2Void> pending;
    std::string placement;
    Window::videoAvailableHook = [&available](const std::string&) { return available; };
    Window::showVideoHook = [&](const std::string& p, calleeBool2Void cb) {
        placement = p;
        pending.push_back(cb);
    };
    openWindow();
    Window* w = window();
    // The room is worked out before any batch lands. A stand that takes 12 would have room for 7,
    // and the button would read "+7" instead of "+10".
    const int room = table()->shelfCtrl->salePackage->GetMaxCnt() - 5;
    EXPECT_EQ(w->frame()->btnAdConvert->txtItemCount->text(), "+" + std::to_string(std::min(room, 10)));
    EXPECT_EQ(w->frame()->btnAdConvert->ctrlAdAvaiable->selectedIndex(), 0);

    tap("btnAdConvert");
    EXPECT_TRUE(pending.empty()) << "no video ready: nothing is shown";
    EXPECT_NE(w->lastRefusal().find("no video"), std::string::npos);

    available = true;
    // The window learns of the change through this event, and its button must show the new page
    // without waiting for a frame.
    MsgType::AD_VIDEO_STATE_CHANGE(true);
    EXPECT_EQ(w->frame()->btnAdConvert->ctrlAdAvaiable->selectedIndex(), 1);
    tap("btnAdConvert");
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(placement, "scn_video_precess_tomato");
    pending[0](false);  // skipped
    // One second is long enough for a wrongly granted batch to show up in the count.
    step(60);
    EXPECT_EQ(products(), 5);
    EXPECT_NE(window(), nullptr) << "a skipped video leaves the window open";

    tap("btnAdConvert");
    // A second request proves that the skipped video has left the button usable.
    ASSERT_EQ(pending.size(), 2u);
    pending[1](true);
    ASSERT_TRUE(runUntil([] { return products() > 5; }, 2.0f)) << "the camera flies in, then the batch lands";
    EXPECT_EQ(products(), 5 + std::min(room, 10)) << "never more than the stand takes";
    EXPECT_EQ(raw(), 1) << "a batch takes no raw goods";
    ASSERT_TRUE(runUntil([] { return !WindowManager::IsOpened(WindowId::MART_CONVERT_ITEM); }, 3.0f));

    // An answer after the window is gone changes nothing.
    const int after = products();
    // Both stored callbacks are fired again, including the one that was skipped. They must cope
    // with a window that no longer exists.
    pending[1](true);
    pending[0](true);
    step(30);
    EXPECT_EQ(products(), after);
}

// A batch costs 3 diamonds here. A balance of 2 is refused with nothing taken, and a balance of 4
// leaves 1.
TEST_F(ConvertWindowTest, DiamondsPayForABatchOnlyWhenTheBalanceCovers) {
    boot(5, 1);
    MartModel::inst().setDiamondCount(2);
    openWindow();
    Window* w = window();
    tap("btnDiamondConvert");
    EXPECT_EQ(MartModel::inst().diamondCount(), 2);
    EXPECT_EQ(products(), 5);
    EXPECT_NE(w->lastRefusal().find("not enough diamonds"), std::string::npos);
    auto* tip = dynamic_cast<eng::gui::Label*>(w->frame()->child("txtTip"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), w->lastRefusal()) << "the player is told";
    EXPECT_NE(window(), nullptr);

    MartModel::inst().setDiamondCount(4);
    // Has to be read before the tap, as the batch itself uses up the room.
    const int room = table()->shelfCtrl->salePackage->GetMaxCnt() - 5;
    tap("btnDiamondConvert");
    ASSERT_TRUE(runUntil([] { return products() > 5; }, 2.0f));
    EXPECT_EQ(MartModel::inst().diamondCount(), 1);
    EXPECT_EQ(products(), 5 + std::min(room, 10));
    ASSERT_TRUE(runUntil([] { return !WindowManager::IsOpened(WindowId::MART_CONVERT_ITEM); }, 3.0f));
}

TEST_F(ConvertWindowTest, AFullStandOffersNoBatchAndNoManualConversion) {
    boot(12, 4);
    const int cap = table()->shelfCtrl->salePackage->GetMaxCnt();
    // A saved count above the capacity is cut to it on loading. The stand is full here only if its
    // capacity is 12 or less.
    ASSERT_EQ(products(), std::min(12, cap));
    // Nine diamonds cover the price of 3, so the refusal below comes from the missing room and not
    // from the balance.
    MartModel::inst().setDiamondCount(9);
    openWindow();
    Window* w = window();
    EXPECT_EQ(w->canManualConvertItemCount(), std::max(0, std::min(4, cap - products())));
    EXPECT_EQ(w->frame()->btnManualConvert->ctrlFull->selectedIndex(), products() >= cap ? 1 : 0);
    EXPECT_FALSE(w->frame()->btnAdConvert->touchable());
    EXPECT_FALSE(w->frame()->btnDiamondConvert->touchable());
    tap("btnDiamondConvert");
    tap("btnManualConvert");
    EXPECT_EQ(MartModel::inst().diamondCount(), 9);
    EXPECT_EQ(w->frame()->ctrlConvertOperateStep->selectedIndex(), 0);
}

// The egg table shares the window but uses an up and down slide, and its pan plays one toss for
// each of six units.
TEST_F(ConvertWindowTest, TheEggTableTossesSixTimesAnEggAndServesItThroughThePansAnimation) {
    boot(0, 2, MartBuilding::PRODUCT_FRIED_EGG);
    openWindow(MartBuilding::PRODUCT_FRIED_EGG);
    Window* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(MartModel::inst().convertOperatingItem, MartItem::FRIED_EGG);
    auto* egg = table(MartBuilding::PRODUCT_FRIED_EGG)->gameObject().getComponent<MartConvertEggControl>();
    ASSERT_NE(egg, nullptr);
    int works = 0;
    tap("btnManualConvert");
    EXPECT_EQ(w->frame()->ctrlOperate->selectedIndex(), static_cast<int>(Window::ConvertOperaType::UP_DOWN_SLIDE));
    for (int made = 0; made < 2; ++made) {
        ASSERT_TRUE(untilConverting()) << "egg " << made;
        EXPECT_EQ(egg->_nextConvertOperateAniIndex, 0) << "every egg starts with the first toss";
        const eng::Vec2 c = operateCentre();
        input().pushPointerDown(c);
        step(1);
        works = 0;
        // 3.6 s of sliding makes an egg; count the tosses as the pan plays them.
        for (int i = 1; i <= 240 && w->currConvertStep() == Window::ConvertStep::CONVERTING; ++i) {
            // The finger runs out to 108 on one side in steps of 12, jumps back to the centre and
            // does the same on the other side. No two frames in a row share a position, so every
            // frame counts as movement.
            input().pushPointerMove(c + eng::Vec2{0, (i % 20 < 10 ? -1.0f : 1.0f) * 12.0f * static_cast<float>(i % 10)});
            const int before = egg->_nextConvertOperateAniIndex;
            step(1);
            // Any change of the index counts as a toss, so a return to 0 is counted too.
            if (egg->_nextConvertOperateAniIndex != before) ++works;
        }
        input().pushPointerUp(c);
        step(1);
        EXPECT_EQ(works, 6) << "one toss per unit of the egg";
        ASSERT_TRUE(runUntil([w, made] { return w->manualConvertCompleteCount() == made + 1; }, 3.0f))
            << "the pan's serve animation ends the egg";
    }
    // products() would read the tomato table, so the egg shelf is asked directly.
    EXPECT_EQ(table(MartBuilding::PRODUCT_FRIED_EGG)->shelfCtrl->salePackage->GetItemCnt(""), 2);
    EXPECT_TRUE(egg->friedEgg2->gameObject().activeSelf()) << "the finished egg shows";
}

}  // namespace
