// The money suitcase, its cash-box window and the diamond exchange in the booted shop (the real
// scene, templates and packages), past runner map 3 so that suitcases come.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "window_test_support.h"
#include "../mart/mart_test_support.h"
#include "foundation/msg_type.h"
#include "mart/MartPlayer.h"
#include "mart/MartRandomMoneySuitcase.h"
#include "mart/MartSuitcaseControl.h"
#include "platform/ads/ads.h"
#include "platform/worker/worker.h"
#include "platform/consent/consent.h"
#include "platform/gui/gui.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "screens/MartConvertMoneyWindow.h"
#include "screens/MartMoneySuitcaseWindow.h"
#include "screens/ScreensLaterSteps.h"
#include "state/LangueModel.h"
#include "state/MartModel.h"
#include "ui/UIStacker.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"

namespace {

// The adverts' clock, in seconds of the world's real time. It is atomic because the services run
// on their own threads and may read it while the test thread moves it on after each frame.
std::atomic<double> gAdClock{0};

// Boots a shop with saved progress and adverts that answer on the world's clock. Tests call boot()
// first, then usually stepOnSuitcase(), and move time on with frame() or seconds() so that the
// advert clock keeps up with the world.
class SuitcaseTest : public windowtest::WindowTest {
protected:
    eng::LogCapture log;
    void SetUp() override {
        startFresh(7);
        MartModel& model = MartModel::inst();
        // The model is loaded before the stands are unlocked, and the result is saved, so that the
        // shop booted later finds these stands open. They also set the amounts: the expected 50
        // for a video comes from the tomato stand.
        model.LoadUpgradeData();
        model.LoadData();
        for (int id : {101, 201, 301}) marttest::Unlock(static_cast<MartBuilding>(id));
        model.SaveBuildings();
        eng::Prefs::instance().setInt("cur_game_mode", static_cast<int>(GameMode::IDLE));
        eng::Prefs::instance().setInt("kp_MapId", 4);
        eng::Prefs::instance().setInt("kp_ShowMapId", 4);
        portraitScreen();
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        windowtest::DropWindows();
        // Default settings are put back so that the held videos and the test's clock do not carry
        // over into other tests.
        eng::ads::Ads::configure({});
    }
    // Videos held open until closeVideoWindow, on the world's clock.
    void boot(eng::ads::WindowlessClose video = eng::ads::WindowlessClose::Hold) {
        // The advert settings must be in place before startFromPreload, because the services start
        // up during the boot that it begins.
        eng::ads::Settings ads;
        ads.windowless = video;
        ads.countdownSeconds = 1.0;
        // The countdown runs on this clock, so it moves on only when a frame has run, however fast
        // or slow the machine is.
        ads.clock = [] { return gAdClock.load(); };
        eng::ads::Ads::configure(ads);
        startFromPreload();
        // The services start up on their own threads; frames run a little apart until the shop is up.
        for (int i = 0; i < 2000 && !(WindowManager::GetWindow(WindowId::MART_SCENE) && !WindowManager::IsOpened(WindowId::PRELOAD)); ++i) {
            step();
            gAdClock = world.time().realtimeSinceStartup();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(WindowManager::GetWindow(WindowId::MART_SCENE)) << "scene " << world.sceneName();
        MartSceneManager::inst()->createCustomerTime = 1e12;
    }
    // Once the shop is up, each frame waits for the stand-ins' answers that are due, as a headless
    // run does, so the adverts answer at the same point of game time on every run.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The order matters: the frame moves the world's time, the clock takes that time over,
            // and only then are the workers waited for. Answers that fall due at the new time are
            // thus ready before the next frame.
            step();
            gAdClock = world.time().realtimeSinceStartup();
            eng::Worker::waitAllIdle();
        }
    }
    // Counted at 60 frames a second with the fraction cut off, so seconds(1.5f) runs 90 frames.
    void seconds(float s) { frame(static_cast<int>(s * 60)); }
    // This dereferences the instance without a check, so it may be called only while the component
    // exists. After destroying it, a test has to ask inst() itself.
    static MartRandomMoneySuitcase& suitcase() { return *MartRandomMoneySuitcase::inst(); }
    // Waits for the first suitcase, then puts the player on it until its window is up.
    MartMoneySuitcaseWindow* stepOnSuitcase() {
        // At most 2400 frames, which is 40 s of game time. The loop ends early as soon as a
        // suitcase is there.
        for (int i = 0; i < 60 * 40 && !suitcase().Suitcase(); ++i) frame();
        MartSuitcaseControl* s = suitcase().Suitcase();
        EXPECT_NE(s, nullptr) << "a suitcase shows up within 40 s";
        // EXPECT_NE records the failure but does not leave the function, so null has to be turned
        // away before moneyCnt is read. Callers stop on the null result with an ASSERT.
        if (!s) return nullptr;
        EXPECT_GE(s->moneyCnt, 40) << "the tomato stand's video money, 50, times 0.8 to 1.2";
        EXPECT_LE(s->moneyCnt, 60);
        // Only the player is moved. The window has to open through the game's own step-on handling
        // during the next 90 frames.
        MartPlayer::inst()->transform().setPosition(s->transform().position());
        seconds(1.5f);
        return window();
    }
    // The cast passes null through, so a null result means that no such window is there, which is
    // how the tests check that it has closed.
    static MartMoneySuitcaseWindow* window() {
        return dynamic_cast<MartMoneySuitcaseWindow*>(WindowManager::GetWindow(WindowId::WATCH_SUITCASE_AD));
    }
    void tap(const std::string& path) {
        auto& stage = eng::gui::stageOf(world);
        eng::gui::Widget* w = stage.findByPath(path);
        ASSERT_NE(w, nullptr) << path;
        auto centre = stage.screenCenter(*w);
        ASSERT_TRUE(centre.has_value()) << path;
        auto& input = world.ensureSystem<eng::InputSystem>();
        // Press and release lie in different frames, and two more frames let the click take
        // effect. A tap thus moves the game on by three frames, which the payout tests have to
        // reckon with. A failed ASSERT above leaves only this helper, not the test that called it.
        input.pushPointerDown(*centre);
        frame();
        input.pushPointerUp(*centre);
        frame(2);
    }
};

TEST(SuitcaseMoney, SharesSplitTheAmountWithTheRemainderOnTheLastBills) {
    struct Case {
        int amount, bills;
        std::vector<int> shares;
    };
    // Each bill gets the whole quotient and the last ones get one more: 100 over 8 is 12 with 4
    // left, so the last four carry 13. With 3 over 5 the quotient is 0, and the first two bills
    // carry nothing. A negative amount counts as 0, and no bills give an empty list rather than a
    // division by zero.
    for (const Case& c : {Case{100, 8, {12, 12, 12, 12, 13, 13, 13, 13}}, Case{3, 5, {0, 0, 1, 1, 1}},
                          Case{7, 1, {7}}, Case{0, 2, {0, 0}}, Case{-5, 2, {0, 0}}, Case{9, 0, {}}})
        EXPECT_EQ(MartSuitcaseControl::SplitMoney(c.amount, c.bills), c.shares) << c.amount << " over " << c.bills;
}

TEST_F(SuitcaseTest, AnOfferedSuitcaseOutlivesItsThirtySecondsOpensOneWindowAndGoesWhenItCloses) {
    boot();
    MartMoneySuitcaseWindow* w = stepOnSuitcase();
    ASSERT_NE(w, nullptr) << "stepping on the suitcase opens the cash-box window";
    EXPECT_TRUE(w->modal);
    const int amount = suitcase().Suitcase()->moneyCnt;
    EXPECT_EQ(w->addMoney, amount);
    EXPECT_EQ(w->frame()->txtAddMoney->text(), "+" + std::to_string(amount));
    EXPECT_EQ(w->frame()->btnDiamondConvert->txtMoney->text(), "1");
    EXPECT_EQ(w->frame()->btnWatchAd->ctrlAdAvaiable->selectedIndex(), 1);
    // The repeat has to be turned away before it asks for a window. A refused request would leave
    // a line in the log, which is why the log is checked as well as the window count.
    suitcase().OnEnterSuitcase();  // a second step-on while the window is up
    EXPECT_EQ(WindowManager::GetWindows(WindowId::WATCH_SUITCASE_AD).size(), 1u);
    EXPECT_FALSE(log.contains("@WindowManager can't open"));

    // Longer than the suitcase's thirty seconds, so it would be gone by now if the open window did
    // not hold it.
    seconds(35);
    EXPECT_NE(suitcase().Suitcase(), nullptr) << "an open window keeps the suitcase";
    const int money = MartModel::inst().moneyCnt();
    tap("WATCH_SUITCASE_AD/btnClose");
    seconds(1);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(suitcase().Suitcase(), nullptr) << "closing without a reward takes the suitcase away";
    EXPECT_EQ(MartModel::inst().moneyCnt(), money);
    // The next suitcase is set for 100 s after the closing. The tap and the second after it have
    // used up about one of these, which leaves about 99.
    EXPECT_NEAR(suitcase().nextShowTime - world.time().realtimeSinceStartup(), 99, 1.1);
}

TEST_F(SuitcaseTest, ADiamondPaysTheMoneyOutOverTheBillsAndStepOnsMeanwhileOpenNothing) {
    boot();
    // Exactly the price of one conversion, so the balance must end at 0.
    MartModel::inst().setDiamondCount(1);
    ASSERT_NE(stepOnSuitcase(), nullptr);
    const int amount = suitcase().Suitcase()->moneyCnt;
    const int before = MartModel::inst().moneyCnt();
    // Noted before the tap, so the time of the whole payout lies after it. The last check of this
    // test depends on that.
    const double rewardStart = world.time().realtimeSinceStartup();
    tap("WATCH_SUITCASE_AD/btnDiamondConvert");
    EXPECT_EQ(MartModel::inst().diamondCount(), 0);
    EXPECT_TRUE(suitcase().rewarding);
    // The tap has run two frames since the release, enough for the first money to arrive but not
    // for all of it.
    const int early = MartModel::inst().moneyCnt() - before;
    EXPECT_GT(early, 0);
    EXPECT_LT(early, amount) << "the money comes bill by bill";
    seconds(0.5f);
    suitcase().OnEnterSuitcase();  // the player is still on it while the bills fly
    frame();
    EXPECT_EQ(window(), nullptr);
    seconds(1.2f);
    EXPECT_EQ(MartModel::inst().moneyCnt(), before + amount);
    EXPECT_EQ(suitcase().Suitcase(), nullptr);
    // The wait counts from the end of the payout, not from its start. The bills take at least 1.5
    // s, so the next time is no less than 1.5 + 100 after the start; counting from the start would
    // give only about 100 and fail.
    EXPECT_GE(suitcase().nextShowTime, rewardStart + 101.5) << "the next one comes 100 s after the payout";
}

TEST_F(SuitcaseTest, APayoutCutShortByTheSceneEndingStillPaysTheWholeAmount) {
    boot();
    MartModel::inst().setDiamondCount(1);
    ASSERT_NE(stepOnSuitcase(), nullptr);
    // The amount is copied now because the suitcase cannot be asked once its owner has been
    // destroyed.
    const int amount = suitcase().Suitcase()->moneyCnt;
    const int before = MartModel::inst().moneyCnt();
    tap("WATCH_SUITCASE_AD/btnDiamondConvert");
    ASSERT_LT(MartModel::inst().moneyCnt(), before + amount);
    // Destroying the owner in the middle of the payout must pay the rest at once, since no later
    // frame will bring the remaining bills.
    world.destroy(&suitcase().gameObject());
    frame(2);
    EXPECT_EQ(MartRandomMoneySuitcase::inst(), nullptr);
    EXPECT_EQ(MartModel::inst().moneyCnt(), before + amount);
    // Long enough for a full payout, so a bill still under way would show up here as money paid
    // twice.
    seconds(2);
    EXPECT_EQ(MartModel::inst().moneyCnt(), before + amount) << "paid once";
}

TEST_F(SuitcaseTest, AVideoThatEndsAfterTheWindowClosedPaysNothingAndAVideoEndWithoutSuitcaseIsLogged) {
    boot();
    MartMoneySuitcaseWindow* w = stepOnSuitcase();
    ASSERT_NE(w, nullptr);
    tap("WATCH_SUITCASE_AD/btnWatchAd");
    EXPECT_TRUE(w->watching);
    EXPECT_TRUE(suitcase().watchingAd);
    // The video is held open, so the first one is still running. The count of shown videos must
    // stay at 1.
    tap("WATCH_SUITCASE_AD/btnWatchAd");  // a second tap while it runs
    EXPECT_EQ(eng::ads::Ads::videoWindowsShown(), 1);
    const int money = MartModel::inst().moneyCnt();
    MsgType::CLOSE_ALL_WINDOW();  // the window goes while the video plays
    seconds(1.5f);
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(suitcase().Suitcase(), nullptr);
    // A true result shows that the video was still open after its window had gone. The frames that
    // follow give its late reward time to arrive.
    EXPECT_TRUE(eng::ads::Ads::closeVideoWindow());
    frame(5);
    EXPECT_EQ(MartModel::inst().moneyCnt(), money) << "the late reward reaches no window";

    // A successful end is reported by hand with 50 to pay, but no suitcase is left. It must pay
    // nothing and leave a log line.
    suitcase().OnWatchAdEnd(true, 50);
    EXPECT_EQ(MartModel::inst().moneyCnt(), money);
    EXPECT_TRUE(log.contains("a suitcase that is gone"));
}

TEST_F(SuitcaseTest, TheWindowShowsLargeAmountsShortAndAShortDiamondBalanceChangesNothing) {
    boot();
    int ends = 0, closes = 0;
    // The window is opened directly with an amount and no suitcase behind it. 12345 is shown in
    // thousands with one decimal, as "+12.3K".
    WindowManager::Open(WindowId::WATCH_SUITCASE_AD, 12345);
    MartMoneySuitcaseWindow* w = window();
    ASSERT_NE(w, nullptr);
    // Both handlers refer to local counters, so the window has to be closed before the test
    // returns. One counts the reported video ends, the other the closings.
    w->onWatchAdEnd += [&](bool, int) { ++ends; };
    w->onClosed.Add([&] { ++closes; });
    seconds(1);
    EXPECT_EQ(w->frame()->txtAddMoney->text(), "+12.3K");
    tap("WATCH_SUITCASE_AD/btnDiamondConvert");
    EXPECT_EQ(MartModel::inst().diamondCount(), 0);
    EXPECT_EQ(ends, 0);
    EXPECT_NE(window(), nullptr) << "the window stays open";
    EXPECT_TRUE(log.contains("diamond(s) needed"));
    MsgType::CLOSE_ALL_WINDOW();
    seconds(1);
    EXPECT_EQ(window(), nullptr);
    // Closing without a reward reports no video end, yet onClosed has to fire, and exactly once.
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(closes, 1);
}

TEST_F(SuitcaseTest, ExchangeOffersGrowWithTheShopAndTakeOnlyWhatTheBalancePays) {
    boot();
    std::vector<int> got;
    MsgType::DIAMOND_CONVERT_MONEY += [&](int money) { got.push_back(money); };
    // The tomato stand is the most expensive open good: a video is worth 50.
    tap("MART_SCENE/comDiamond");
    seconds(1);
    auto* w = dynamic_cast<MartConvertMoneyWindow*>(WindowManager::GetWindow(WindowId::MART_CONVERT_MONEY));
    ASSERT_NE(w, nullptr) << "the diamond counter opens the exchange";
    ASSERT_EQ(w->Rows().size(), 3u);
    // The offers are 1, 3 and 8 times what a video is worth: with 50 that makes 50, 150 and 400.
    const char* money[] = {"+50", "+150", "+400"};
    const char* price[] = {"15", "40", "100"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(w->Rows()[i]->txtMoney->text(), money[i]);
        EXPECT_EQ(w->Rows()[i]->btnConvert->txtMoney->text(), price[i]);
        EXPECT_EQ(w->Rows()[i]->ctrlAfford->selectedIndex(), 0) << "no diamonds";
    }
    // 39 covers the first price of 15 and falls one short of the second, 40. The rows of the open
    // window must follow the new balance without being opened again.
    MartModel::inst().setDiamondCount(39);
    EXPECT_EQ(w->Rows()[0]->ctrlAfford->selectedIndex(), 1);
    EXPECT_EQ(w->Rows()[1]->ctrlAfford->selectedIndex(), 0);
    const int before = MartModel::inst().moneyCnt();
    // Both rows are beyond the balance. Their buttons can still be tapped, so the refusal has to
    // come from the offer itself: no diamonds taken, no money paid, no message sent.
    for (const char* row : {"comOffer1", "comOffer2"}) tap(std::string("MART_CONVERT_MONEY/") + row + "/btnConvert");
    EXPECT_EQ(MartModel::inst().diamondCount(), 39);
    EXPECT_EQ(MartModel::inst().moneyCnt(), before);
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(log.contains("the offer costs 40 diamonds, the balance has 39"));
    tap("MART_CONVERT_MONEY/comOffer0/btnConvert");
    // 39 less the price of 15. The money is paid in the same step, and the message carries the
    // amount exactly once.
    EXPECT_EQ(MartModel::inst().diamondCount(), 24);
    EXPECT_EQ(MartModel::inst().moneyCnt(), before + 50);
    EXPECT_EQ(got, std::vector<int>{50});
    seconds(1);
    EXPECT_EQ(WindowManager::GetWindow(WindowId::MART_CONVERT_MONEY), nullptr) << "taking an offer closes the window";
    // The offers are numbered 0 to 2, so 3 is out of range and is refused with false.
    EXPECT_FALSE(MartConvertMoneyWindow::TakeOffer(3));
}

// These functions are static and need neither a booted shop nor a window, only the loaded model.
// With no stand open the base is 3 instead of 50, and the same factors give 3, 9 and 24.
TEST(ConvertMoneyOffers, WithNothingOpenTheOffersAreThreeNineAndTwentyFour) {
    gametest::FreshGameInMemory(1);
    MartModel::inst().LoadUpgradeData();
    MartModel::inst().LoadData();
    EXPECT_EQ(MartConvertMoneyWindow::MoneyText(0), "+3");
    EXPECT_EQ(MartConvertMoneyWindow::MoneyText(1), "+9");
    EXPECT_EQ(MartConvertMoneyWindow::MoneyText(2), "+24");
    // An index past the last offer is worth 0 rather than reading beyond the table.
    EXPECT_EQ(MartConvertMoneyWindow::OfferMoney(7), 0);
}

}  // namespace
