// The upgrade window in the booted shop: opened from the heads-up display, its rows sell levels for
// money or a rewarded video, the popup shows the old and the new value, and the window closes.
#include <gtest/gtest.h>

#include <functional>

#include <chrono>
#include <thread>

#include "window_test_support.h"
#include "../mart/mart_test_support.h"
#include "mart/MartPlayer.h"
#include "mart/MartUpgradeAttrChangePanel.h"
#include "mart/MartUpgradeEffect.h"
#include "mart/MartUpgradePurchase.h"
#include "mart/SlotUnlcokEmployee.h"
#include "platform/ads/ads.h"
#include "platform/consent/consent.h"
#include "platform/gui/gui.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "screens/MartSceneWindow.h"
#include "screens/MartUnlockCharacterWindow.h"
#include "screens/MartUpgradeRow.h"
#include "screens/MartUpgradeWindow.h"
#include "screens/ScreensLaterSteps.h"
#include "foundation/msg_type.h"
#include "foundation/qel_int_extend.h"
#include "mart/GameTool.h"
#include "state/LangueModel.h"
#include "state/MartModel.h"
#include "ui/UIStacker.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"

namespace {

using T = MartUpgradeType;

// Runs the whole shop from its loading scene, drives it with scripted taps and counted frames, and
// reads levels, money, rows and popup back from the live objects. A booted test first writes its
// unlocked buildings with save, then calls boot, and after that opens the window or calls the
// purchase and effect code directly. All of them share the MartModel singleton, so a purchase made
// through a widget shows up at once in level() and in moneyCnt(). Windows and popups are looked up
// anew for most checks, because they come and go while frames run. The last three tests only call
// static functions and need no world.
class UpgradeWindowTest : public windowtest::WindowTest {
protected:
    eng::LogCapture log;
    // Copied when the fixture is built, before a test can configure its own timings, so TearDown
    // has the earlier settings to put back.
    eng::ads::Settings savedAds = eng::ads::Ads::settings();
    // The model lives in a singleton that outlasts one test, so the upgrade table and the player's
    // data are loaded again after the fresh start. One test below rewrites prices in that table
    // and relies on this.
    void SetUp() override {
        startFresh(13);
        MartModel& model = MartModel::inst();
        model.LoadUpgradeData();
        model.LoadData();
        eng::Prefs::instance().setInt("cur_game_mode", static_cast<int>(GameMode::IDLE));
        portraitScreen();
    }
    // This override replaces the one in WindowTest and calls the grandparent directly, so it has
    // to drop the windows itself. The world goes first, while the windows and packages its objects
    // refer to still exist.
    void TearDown() override {
        GameWorldTest::TearDown();
        eng::ads::Ads::configure(savedAds);
        windowtest::DropWindows();
    }
    // Must run before boot, so that the shop comes up with these buildings already unlocked. All
    // of them are unlocked first and then written in one go.
    static void save(std::initializer_list<int> ids) {
        for (int id : ids) marttest::Unlock(static_cast<MartBuilding>(id));
        MartModel::inst().SaveBuildings();
    }
    // Tests count time in frames at 60 to the second. The short sleep gives threads outside the
    // frame loop a chance to answer; it is far shorter than a real frame, so a run takes less time
    // than it simulates.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    void boot() {
        startFromPreload();
        // Both conditions are needed: the shop's window can exist while the loading window still
        // covers it, and a tap would then land on the wrong one. stepUntil gives up after 2000
        // frames, so the assertion below reports a boot that never finished.
        stepUntil([&] { return WindowManager::GetWindow(WindowId::MART_SCENE) && !WindowManager::IsOpened(WindowId::PRELOAD); });
        ASSERT_TRUE(WindowManager::GetWindow(WindowId::MART_SCENE)) << "scene " << world.sceneName();
        MartSceneManager::inst()->createCustomerTime = 1e12;
        frames(5);
    }
    // Scripted input, as the executable's --input plays it: taps by widget path.
    void play(const std::string& script, float seconds) {
        eng::InputScript s = eng::InputScript::parse(script);
        ASSERT_TRUE(s.ok()) << s.error();
        world.ensureSystem<eng::InputSystem>().play(s);
        // The seconds must reach past the last scripted event with some frames to spare. For
        // example 0.75 gives 45 frames, so a tap at 0.6, about frame 36, still has some nine
        // frames to take effect.
        frames(static_cast<int>(seconds * 60));
    }
    // Hides the tap of WindowTest and sends the touch through a script instead, then runs 6
    // frames. The path is pasted into the JSON as it is, so it must hold no quotes or backslashes.
    void tap(const std::string& path) { play(R"([{"t": 0.0, "type": "tap", "target": ")" + path + R"("}])", 0.1f); }
    // Gives null for a window that is absent, of another type or already disposed, so a null
    // result means closed for the tests. Ask again after running frames instead of keeping the
    // pointer.
    static MartUpgradeWindow* upgradeWindow() {
        auto* w = dynamic_cast<MartUpgradeWindow*>(WindowManager::GetWindow(WindowId::MART_UPGRADE));
        return w && !w->isDisposed() ? w : nullptr;
    }
    void openUpgrade(MartUpgradeGroup group) {
        WindowManager::Open(WindowId::MART_UPGRADE, group);
        // Half a second of frames lets the window finish growing, so that taps afterwards hit
        // widgets at their final places.
        frames(30);
        ASSERT_NE(upgradeWindow(), nullptr);
    }
    // The advertising layer loads its first video a little after it starts.
    void waitForVideo() {
        for (int i = 0; i < 600 && !MartUpgradePurchase::VideoAvailable(); ++i) {
            // The request is repeated every 60 rounds, starting with the first, so one made before
            // the advertising layer was ready does not leave the loop waiting for nothing. The
            // loop gives up after 600 rounds, at least 1.2 seconds of real time.
            if (i % 60 == 0) MartUpgradePurchase::LoadVideo();
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(MartUpgradePurchase::VideoAvailable());
    }
    // Searches every root, since the popup may hang under the player, an employee or a slot. It
    // returns the first one found, or null, so it suits tests that have one popup at a time.
    MartUpgradeAttrChangePanel* popup() {
        for (eng::GameObject* root : world.roots())
            if (eng::Transform* t = root->transform().findDeep([](eng::Transform& x) {
                    return x.gameObject().getComponent<MartUpgradeAttrChangePanel>() != nullptr;
                }))
                return t->gameObject().getComponent<MartUpgradeAttrChangePanel>();
        return nullptr;
    }
    static int level(T t) { return MartModel::inst().GetUpgradeLevel(t); }
    // The popup appears when the guide's camera rests at the target, a moment after the purchase.
    MartUpgradeAttrChangePanel* waitPopup() {
        // Waits at most 120 frames, two seconds, and returns null if no popup came, so callers
        // check the result before they use it.
        for (int i = 0; i < 120 && !popup(); ++i) frames(1);
        frames(2);  // it fills its texts when it starts
        return popup();
    }
    // The condition is tested before each frame and once more at the end, so one that already
    // holds costs no frame and one met by the last frame still counts. With 3.0 seconds it runs at
    // most 180 frames.
    bool waitFor(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) frames(1);
        return done();
    }
};

// The whole path: the player hires on the hire pad, which unlocks the hire area; the heads-up
// display then shows the upgrade buttons; a tap opens the window on CHARACTER, a tap on the player's
// carry row buys a level, the carry grows at once and the popup over the player shows 3 -> 4.
TEST_F(UpgradeWindowTest, ThePlayerUnlocksTheHireAreaOpensTheWindowFromTheHudAndBuysACarryLevel) {
    // Building 106 is left out on purpose: its pad is the one the player walks to, and the other
    // booted tests save it to start with upgrades open.
    save({101, 201, 301, 204});
    MartModel::inst().setMoneyCnt(5000);
    boot();
    auto* hud = dynamic_cast<MartSceneWindow*>(WindowManager::GetWindow(WindowId::MART_SCENE));
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->frame()->btnUpgradeCharacter->visible()) << "no upgrades before the hire area";

    eng::GameObject* pad = world.find("Buildings/Slot_106/Pad_106", true);
    ASSERT_TRUE(pad && pad->activeInHierarchy());
    ASSERT_TRUE(marttest::SteerTo(world, pad->transform(), 0.4f, 20.0));
    // The unlock window is not expected the moment the player arrives, so the player stands on the
    // pad for 120 frames, two seconds, before the check.
    frames(120);
    ASSERT_NE(WindowManager::GetWindow(WindowId::MART_UNLOCK_CHARACTER), nullptr);
    tap("btnMoneyUnlock");
    frames(60);
    ASSERT_TRUE(MartModel::inst().HasBuildingUnlock(MartBuilding::AREA_HIRE_EMPLOYEE));
    ASSERT_TRUE(hud->frame()->btnUpgradeCharacter->visible());

    // Read after the hire, so that whatever the unlock cost stays out of the sum. The price is
    // read before the purchase too, because afterwards the same call would give the price of the
    // next level.
    const int money = MartModel::inst().moneyCnt();
    const int carry = MartPlayer::inst()->GetHandStackMax();
    const int price = MartModel::inst().GetUpgradeNeedMoney(T::PLAYER_CARRY);
    ASSERT_GT(price, 0);
    ASSERT_GE(money, price);
    // Both taps are in one script so that the level, the money and the carry can be checked a few
    // frames after the purchase, before the popup is waited for. The 0.6 seconds between them let
    // the window open first.
    play(R"([{"t": 0.0, "type": "tap", "target": "btnUpgradeCharacter"},
             {"t": 0.6, "type": "tap", "target": "upgrade1/comAttrStack/btnBuy"}])",
         0.75f);
    EXPECT_EQ(level(T::PLAYER_CARRY), 1);
    EXPECT_EQ(MartModel::inst().moneyCnt(), money - price);
    EXPECT_EQ(MartPlayer::inst()->GetHandStackMax(), carry + 1) << "the carry changes at once";

    MartUpgradeAttrChangePanel* p = waitPopup();
    ASSERT_NE(p, nullptr) << "the popup floats over the player";
    EXPECT_EQ(p->transform().parent(), &MartPlayer::inst()->transform());
    // The panel's own values and the texts in its widgets are checked separately, so a popup that
    // knows the right numbers but never writes them to the screen fails here.
    EXPECT_EQ(p->oldText(), "3");
    EXPECT_EQ(p->newText(), "4");
    ASSERT_NE(p->frame(), nullptr);
    EXPECT_EQ(p->frame()->txtOldAttr->text(), "3");
    EXPECT_EQ(p->frame()->txtNewAttr->text(), "4");
    EXPECT_EQ(p->frame()->frmAttrIcon->crtlIcon->selectedIndex(), 0);
    EXPECT_TRUE(waitFor([] { return !WindowManager::IsOpened(WindowId::MART_UPGRADE); }, 3.0f))
        << "the upgrade closes the window once the camera is back";
    EXPECT_TRUE(eng::gui::stageOf(world).root().visible()) << "the interface stays";
    // 100 frames are about 1.67 seconds, just longer than the popup's life, and the wait for the
    // window to close comes on top of that.
    frames(100);
    EXPECT_EQ(popup(), nullptr) << "the popup goes after 1.6 s";
}

// Checks the static row lists first and the open window afterwards. A row holds one or two upgrade
// types; a type leaves it when it is retired or has no level left, and a row with no types left
// goes too.
TEST_F(UpgradeWindowTest, TheRowsFollowWhatIsUnlockedAndWhatHasALevelLeft) {
    save({101, 201, 301, 204, 106});
    boot();
    using Rows = std::vector<std::vector<T>>;
    EXPECT_EQ(MartUpgradeWindow::RowsOf(MartUpgradeGroup::CHARACTER), (Rows{{T::PLAYER_CARRY}, {T::EMPLOYEE1_CARRY, T::EMPLOYEE1_SPEED},
                                                                            {T::EMPLOYEE4_CARRY, T::EMPLOYEE4_SPEED}}))
        << "the fourth employee is there from the start";
    Rows building = MartUpgradeWindow::RowsOf(MartUpgradeGroup::BUILDING);
    ASSERT_FALSE(building.empty());
    EXPECT_EQ(building.front(), (std::vector<T>{T::TOMATO_SHELF_CAPACITY, T::TOMATO_SHELF_BOX_COUNT}));
    for (const auto& row : building)
        for (T t : row) {
            // A type that belongs to no building gives NONE and is exempt; any other type may be
            // offered only when its building is unlocked.
            const MartBuilding b = GameTool::GetBuildingOfUpgradeType(t);
            EXPECT_TRUE(b == MartBuilding::NONE || MartModel::inst().HasBuildingUnlock(b)) << EnumName(t);
        }

    // The shelf-upgrade area retires the box count; the last capacity level then retires the row.
    marttest::Unlock(MartBuilding::AREA_UPGRADE_SHELF_TOMATO);
    EXPECT_EQ(MartUpgradeWindow::RowsOf(MartUpgradeGroup::BUILDING).front(), (std::vector<T>{T::TOMATO_SHELF_CAPACITY}));
    openUpgrade(MartUpgradeGroup::BUILDING);
    const size_t before = upgradeWindow()->upgradeTypes().size();
    // Levels count from 0, so the last one is the total minus one: with 5 levels they run from 0
    // to 4, and raising by 4 from level 0 leaves nothing to buy. The box count is already retired,
    // so the whole row goes and the size drops by exactly one.
    MartModel::inst().LevelUpgrade(T::TOMATO_SHELF_CAPACITY, MartModel::inst().GetTotalLevel(T::TOMATO_SHELF_CAPACITY) - 1);
    EXPECT_EQ(upgradeWindow()->upgradeTypes().size(), before - 1) << "the level change rebuilds the rows at once";
    EXPECT_EQ(upgradeWindow()->frame()->lstUpgrade->numChildren(), static_cast<int>(before - 1));
    // A group number outside the enum gives an empty list instead of an error.
    EXPECT_TRUE(MartUpgradeWindow::CandidateRows(static_cast<MartUpgradeGroup>(7)).empty());
}

TEST_F(UpgradeWindowTest, AShortBalanceBuysNothingAndSaysSo) {
    save({101, 201, 301, 204, 106});
    boot();
    const int price = MartModel::inst().GetUpgradeNeedMoney(T::PLAYER_CARRY);
    // One below the price is the highest balance that must still be refused. The window is opened
    // after this, so its row is built with the short balance.
    MartModel::inst().setMoneyCnt(price - 1);
    openUpgrade(MartUpgradeGroup::CHARACTER);
    MartUpgradeRow* row = upgradeWindow()->RowAt(0);
    ASSERT_NE(row, nullptr);
    auto* slot = row->com()->comAttrStack.get();
    EXPECT_EQ(slot->btnBuy->ctrlActive->selectedIndex(), 0);
    // With a short balance the offer may turn the slot to its video page, where the money button
    // could not be tapped and the refusal would never be reached.
    slot->ctrlBuyType->setSelectedIndex(MartUpgradePurchase::PAGE_MONEY);  // show the money button whatever the offer
    tap("upgrade1/comAttrStack/btnBuy");
    EXPECT_EQ(level(T::PLAYER_CARRY), 0);
    EXPECT_EQ(MartModel::inst().moneyCnt(), price - 1) << "money never goes below what the player has";
    EXPECT_TRUE(log.contains("is short of the price"));
    EXPECT_NE(upgradeWindow(), nullptr);
    EXPECT_FALSE(MartUpgradePurchase::BuyWithMoney(T::NONE)) << "a type with no level to buy";
}

// Money or video: the pages a slot shows, by price, balance and the best good's reference price.
TEST_F(UpgradeWindowTest, TheOfferPicksMoneyOrVideo) {
    save({101, 201, 301, 204, 106});
    boot();
    MartModel& model = MartModel::inst();
    const int price = model.GetUpgradeNeedMoney(T::PLAYER_CARRY);
    waitForVideo();
    const MartItem best = GameTool::GetMostExpensiveUnlockItem();
    const float reference = static_cast<float>(model.ITEM_VIDEO_FORMAL_PRICE.at(best));
    // The expected page is worked out from the loaded table, so the test holds for other prices as
    // well. With a rate of 0.5 and a reference of 120 the worth is 60: a price of 50 gives the
    // video page to a player with 49, but the money page to one with 50.
    const bool videoBeatsPrice = model.ITEM_VIDEO_FORMAL_RATE * reference > static_cast<float>(price);
    struct Case {
        int money;
        int page;
        bool canPay;
    } cases[] = {{price, MartUpgradePurchase::PAGE_MONEY, true},
                 {price + 100, MartUpgradePurchase::PAGE_MONEY, true},
                 {price - 1, videoBeatsPrice ? MartUpgradePurchase::PAGE_VIDEO : MartUpgradePurchase::PAGE_MONEY, false},
                 {0, videoBeatsPrice ? MartUpgradePurchase::PAGE_VIDEO : MartUpgradePurchase::PAGE_MONEY, false}};
    for (const Case& c : cases) {
        model.setMoneyCnt(c.money);
        const auto offer = MartUpgradePurchase::OfferOf(T::PLAYER_CARRY);
        EXPECT_EQ(offer.buyPage, c.page) << c.money;
        EXPECT_EQ(offer.canPay, c.canPay) << c.money;
        EXPECT_EQ(offer.priceText, QelIntExtend::FormatToKMB(price));
    }
    // Raised to the last level, the type has no next row to take a price from, and the offer marks
    // this with a negative price. Zero would not do, because it stands for a free level.
    model.LevelUpgrade(T::PLAYER_CARRY, model.GetTotalLevel(T::PLAYER_CARRY) - 1);
    EXPECT_LT(MartUpgradePurchase::OfferOf(T::PLAYER_CARRY).price, 0) << "no next level";
}

// The reference test is strict: a price equal to rate x reference stays on the money page; a price
// of 0 shows the video page whatever the balance.
TEST_F(UpgradeWindowTest, TheVideoPageNeedsAPriceBelowTheBestGoodsWorthOrAFreeLevel) {
    save({101, 201, 301, 204, 106});
    boot();
    waitForVideo();
    MartModel& model = MartModel::inst();
    const MartItem best = GameTool::GetMostExpensiveUnlockItem();
    // The cast drops any fraction, so the first case relies on the product being a whole number.
    // With a product of 62.5 the price would be 62, still below the worth, and the video page
    // would be right.
    const int worth = static_cast<int>(model.ITEM_VIDEO_FORMAL_RATE * static_cast<float>(model.ITEM_VIDEO_FORMAL_PRICE.at(best)));
    // A reference into the live table: at level 0 the next purchase is priced by row 1, so each
    // write to upMoney changes the following offer with no reload.
    auto& row = model.martUpgradeData->dicUpgradeData.at(static_cast<int>(T::PLAYER_CARRY)).at(1);
    // With a worth of 60 and no money, a price of 60 stays on the money page and 59 turns to the
    // video page. A balance of 59 pays the price of 59, so the money page comes back.
    struct Case {
        int price, money, page;
    } cases[] = {{worth, 0, MartUpgradePurchase::PAGE_MONEY},
                 {worth - 1, 0, MartUpgradePurchase::PAGE_VIDEO},
                 {worth - 1, worth - 1, MartUpgradePurchase::PAGE_MONEY},
                 {0, 0, MartUpgradePurchase::PAGE_VIDEO},
                 {0, 1000, MartUpgradePurchase::PAGE_VIDEO}};
    for (const Case& c : cases) {
        row.upMoney = c.price;
        model.setMoneyCnt(c.money);
        EXPECT_EQ(MartUpgradePurchase::OfferOf(T::PLAYER_CARRY).buyPage, c.page) << c.price << " with " << c.money;
    }
    // The row shows what the offer says.
    row.upMoney = worth - 1;
    // The loop ends with a free level and a balance of 1000, so price and balance are both set
    // again before the window builds its rows.
    model.setMoneyCnt(0);
    openUpgrade(MartUpgradeGroup::CHARACTER);
    auto* slot = upgradeWindow()->RowAt(0)->com()->comAttrStack.get();
    EXPECT_EQ(slot->ctrlBuyType->selectedIndex(), MartUpgradePurchase::PAGE_VIDEO);
    EXPECT_EQ(slot->btnBuy->ctrlActive->selectedIndex(), 0);
    EXPECT_EQ(slot->btnAd->ctrlAdAvaiable->selectedIndex(), 1);
    // The level shown is one more than the level stored: nothing has been bought, so the model
    // holds 0 and the row reads Lv.1.
    EXPECT_EQ(slot->txtAttr->shownText(), "Lv.1");
}

// Buying a shelf capacity tops up that good's box shelf at once; the popup over the shelf's slot
// shows the table's values of levels 0 and 1.
TEST_F(UpgradeWindowTest, AShelfCapacityTopsUpItsShelfAndThePopupShowsTheTableValues) {
    save({101, 201, 301, 204, 106});
    // Each box starts with a count of 1, so a count equal to the new capacity can only come from
    // the top-up. The list is saved before boot, so the shop starts with it.
    MartModel::inst().SetShelfBoxInfoList(MartBuilding::SHELF_TOMATO, {{1, 1}, {1, 1}});
    MartModel::inst().SaveShelfBoxInfo();
    MartModel::inst().setMoneyCnt(100000);
    boot();
    openUpgrade(MartUpgradeGroup::BUILDING);
    tap("upgrade12/comAttrStack/btnBuy");
    ASSERT_EQ(level(T::TOMATO_SHELF_CAPACITY), 1);
    const int capacity = MartModel::inst().GetUpShelfCapacity(MartBuilding::SHELF_TOMATO);
    for (const BoxItemInfo& box : MartModel::inst().GetShelfBoxInfoList(MartBuilding::SHELF_TOMATO))
        EXPECT_EQ(box.cnt, capacity);
    MartUpgradeAttrChangePanel* p = waitPopup();
    ASSERT_NE(p, nullptr);
    // Key 12 is the tomato shelf's capacity, the same number as in the row's name, and the inner
    // key is the level. The texts are compared with the table, not with fixed numbers, so
    // rebalancing the table does not break the test.
    const auto& rows = MartModel::inst().martUpgradeData->dicUpgradeData.at(12);
    EXPECT_EQ(p->oldText(), MartUpgradeAttrChangePanel::FormatAbility(rows.at(0).upAbility));
    EXPECT_EQ(p->newText(), MartUpgradeAttrChangePanel::FormatAbility(rows.at(1).upAbility));
    EXPECT_EQ(p->frame()->frmAttrIcon->crtlIcon->selectedIndex(), 0);
}

// The popup over a walking employee keeps above it, a little toward the camera, until it goes.
TEST_F(UpgradeWindowTest, ThePopupFollowsAWalkingEmployee) {
    save({101, 201, 301, 204, 106});
    boot();
    eng::Transform* fourth = MartUpgradeEffect::TargetOf(T::EMPLOYEE4_SPEED);
    ASSERT_NE(fourth, nullptr);
    MartModel::inst().LevelUpgrade(T::EMPLOYEE4_SPEED, 1);
    // Called directly, without the camera flight that Show starts, so the popup is there after a
    // single frame.
    MartUpgradeEffect::AtTarget(T::EMPLOYEE4_SPEED, *fourth);
    frames(1);
    MartUpgradeAttrChangePanel* p = popup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->frame()->frmAttrIcon->crtlIcon->selectedIndex(), 1) << "a speed icon";
    // Six rounds of 10 frames take one second, which stays inside the popup's 1.6 seconds, about
    // 96 frames. The 60 frames after the loop bring the total to 121, by which time it must be
    // gone.
    for (int i = 0; i < 6; ++i) {
        fourth->setPosition(fourth->position() + eng::Vec3{0.5f, 0, 0.25f});
        frames(10);
        ASSERT_EQ(popup(), p);
        // Worked out from where the employee stands now, so its own walking does not disturb the
        // check. Two units back along the popup's own forward direction bring it nearer to the
        // camera.
        const eng::Vec3 want = fourth->position() + 4.0f * eng::Vec3::up() - 2.0f * p->transform().forward();
        EXPECT_NEAR((p->transform().position() - want).length(), 0.0f, 1e-3f) << i;
    }
    frames(60);
    EXPECT_EQ(popup(), nullptr);
}

// A video buys a level without money and reports the cost 1; a second tap while it plays starts no
// second video; a video that calls back after the window is gone still grants the level.
TEST_F(UpgradeWindowTest, AVideoBuysALevelOnceAndALateAnswerFindsNoWindow) {
    eng::ads::Settings ads = eng::ads::Ads::settings();
    // Starts from a copy of the current settings and is configured before boot starts the
    // services. The short times keep the real wait small, and AfterCountdown lets a video finish
    // without a window.
    ads.readyDelaySeconds = 0.05;
    ads.countdownSeconds = 0.2;
    ads.windowless = eng::ads::WindowlessClose::AfterCountdown;
    eng::ads::Ads::configure(ads);
    save({101, 201, 301, 204, 106});
    boot();
    MartModel::inst().setMoneyCnt(0);
    waitForVideo();
    openUpgrade(MartUpgradeGroup::CHARACTER);
    MartUpgradeRow* row = upgradeWindow()->RowAt(0);
    ASSERT_NE(row, nullptr);
    row->OnAdBtnClick(T::PLAYER_CARRY);
    EXPECT_TRUE(row->watching());
    row->OnAdBtnClick(T::PLAYER_CARRY);
    // Closed before the video answers: the answer reaches nothing of the window.
    MsgType::CLOSE_ALL_WINDOW();
    for (int i = 0; i < 1200 && level(T::PLAYER_CARRY) == 0; ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The level is already 1 or the wait has run out; these extra frames give a second video, had
    // the second tap started one, time to show itself as level 2.
    frames(30);
    EXPECT_EQ(level(T::PLAYER_CARRY), 1) << "one video, one level";
    EXPECT_EQ(MartModel::inst().moneyCnt(), 0) << "a video takes no money";
    EXPECT_EQ(upgradeWindow(), nullptr);
}

TEST_F(UpgradeWindowTest, TheWindowClosesAtOnceOnTheEventAndShrinksOnItsButton) {
    save({101, 201, 301, 204, 106});
    boot();
    openUpgrade(MartUpgradeGroup::CHARACTER);
    auto* w = upgradeWindow();
    EXPECT_TRUE(w->modal);
    EXPECT_FLOAT_EQ(w->frame()->scale().x, 1.0f) << "grown out of the button";
    // The event closes the window within 3 frames, with no time for shrinking. The button's tap
    // below runs 6 frames and the window must still be there, which tells the two ways of closing
    // apart.
    MsgType::CLOSE_UPGRADE_WINDOW();
    frames(3);
    EXPECT_FALSE(WindowManager::IsOpened(WindowId::MART_UPGRADE));

    openUpgrade(MartUpgradeGroup::BUILDING);
    tap("btnClose");
    EXPECT_NE(upgradeWindow(), nullptr) << "shrinking first";
    frames(30);
    EXPECT_FALSE(WindowManager::IsOpened(WindowId::MART_UPGRADE));
}

// Without any person or slot of the type nothing is hidden and nothing is flown; with one, the shop's
// guide flies the camera there with the interface hidden, and brings both back.
TEST_F(UpgradeWindowTest, AnUpgradeWithNoTargetKeepsTheInterface) {
    save({101, 201, 301, 204, 106});
    boot();
    // The saved buildings bring no second porter, so there is nobody to fly to. The tomato shelf's
    // slot does exist, and Show hides the interface before it returns.
    EXPECT_EQ(MartUpgradeEffect::Show(T::PORTER2_SPEED), MartUpgradeEffect::Result::NoTarget);
    EXPECT_TRUE(eng::gui::stageOf(world).root().visible());
    EXPECT_EQ(MartUpgradeEffect::Show(T::TOMATO_SHELF_CAPACITY), MartUpgradeEffect::Result::Flying);
    EXPECT_FALSE(eng::gui::stageOf(world).root().visible());
    EXPECT_NE(waitPopup(), nullptr) << "the popup over the tomato shelf's slot";
    EXPECT_TRUE(waitFor([&] { return eng::gui::stageOf(world).root().visible(); }, 4.0f)) << "back with the camera";
}

// Samples the mapping from type number to page, side and icon. Two types can share a page, one on
// each side: 12 and 37 are both on page 6, the shelf's capacity on the left and its box count on
// the right.
TEST(UpgradeRowPlaces, EveryTypeHasItsPageSlotAndIcon) {
    struct Case {
        int type, page;
        bool right;
        int icon;
    } cases[] = {{1, 0, false, 0},   {2, 1, false, 0},  {3, 1, true, 1},   {11, 5, true, 1},  {12, 6, false, 0},
                 {37, 6, true, 4},   {42, 11, true, 4}, {18, 12, false, 2}, {23, 17, false, 2}, {24, 18, false, 2},
                 {30, 18, true, 3},  {35, 23, true, 3}, {36, 24, true, 3},  {43, 25, false, 0}, {44, 25, true, 1},
                 {45, 26, false, 0}, {49, 26, true, 4}, {46, 27, false, 2}, {47, 28, false, 2}, {48, 28, true, 3},
                 {53, 31, true, 3},  {54, 29, true, 4}, {57, 34, false, 2}, {58, 34, true, 3},  {59, 32, true, 4}};
    for (const Case& c : cases) {
        const auto place = MartUpgradeRow::PlaceOf(static_cast<T>(c.type));
        EXPECT_EQ(place.page, c.page) << c.type;
        EXPECT_EQ(place.right, c.right) << c.type;
        EXPECT_EQ(UI::MartScene::UIMartUpgradeAttrIcon::IconPageOf(c.type), c.icon) << c.type;
    }
    // 0, 60 and -3 lie outside the type numbers, whose highest sample above is 59. Both lookups
    // answer -1, so a caller can tell such a type from page 0.
    for (int bad : {0, 60, -3}) {
        EXPECT_EQ(MartUpgradeRow::PlaceOf(static_cast<T>(bad)).page, -1);
        EXPECT_EQ(UI::MartScene::UIMartUpgradeAttrIcon::IconPageOf(bad), -1);
    }
}

TEST(UpgradePopupText, TableValuesReadAsTheyAre) {
    // Whole numbers get no decimal point, fractions keep just the digits they need, and large
    // values are neither shortened nor put in exponent form, as default stream output would do
    // with 1500000.
    for (auto [v, s] : std::initializer_list<std::pair<float, const char*>>{{3, "3"}, {2.5f, "2.5"}, {0.25f, "0.25"}, {1500000, "1500000"}, {-1, "-1"}})
        EXPECT_EQ(MartUpgradeAttrChangePanel::FormatAbility(v), s);
}

TEST(UpgradeShelves, ShelfTypesTopUpTheirGoodsShelf) {
    EXPECT_EQ(MartUpgradePurchase::ShelfOfUpgradeType(T::TOMATO_SHELF_CAPACITY), MartBuilding::SHELF_TOMATO);
    EXPECT_EQ(MartUpgradePurchase::ShelfOfUpgradeType(T::CHICKEN_SHELF_BOX_COUNT), MartBuilding::SHELF_CHICKEN);
    EXPECT_EQ(MartUpgradePurchase::ShelfOfUpgradeType(static_cast<T>(49)), MartBuilding::SHELF_LETTUCE);
    EXPECT_EQ(MartUpgradePurchase::ShelfOfUpgradeType(static_cast<T>(55)), MartBuilding::SHELF_SPAGHETTI);
    // A type that is no shelf upgrade gives NONE, which tells the purchase that there is no shelf
    // to top up.
    EXPECT_EQ(MartUpgradePurchase::ShelfOfUpgradeType(T::PLAYER_CARRY), MartBuilding::NONE);
    EXPECT_EQ(MartUpgradeWindow::RetiringAreaOf(static_cast<T>(54)), MartBuilding::AREA_UPGRADE_SHELF_MILK);
}

}  // namespace
