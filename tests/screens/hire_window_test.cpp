// The hire window in the booted shop: the player steps on the hire pad, the window opens, and its
// buttons tapped on the stage hire or refuse.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "window_test_support.h"
#include "../mart/mart_test_support.h"
#include "foundation/msg_type.h"
#include "foundation/qel_int_extend.h"
#include "mart/GameTool.h"
#include "mart/MartPlayer.h"
#include "mart/MartEmployee.h"
#include "mart/SlotUnlcokEmployee.h"
#include "platform/ads/ads.h"
#include "platform/consent/consent.h"
#include "platform/gui/gui.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "screens/MartSceneWindow.h"
#include "screens/MartUnlockCharacterWindow.h"
#include "screens/ScreensLaterSteps.h"
#include "state/LangueModel.h"
#include "state/MartModel.h"
#include "ui/UIStacker.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"

namespace {

class HireWindowTest : public windowtest::WindowTest {
protected:
    eng::LogCapture log;
    void SetUp() override {
        startFresh(11);
        configureAds(false);
        MartModel& model = MartModel::inst();
        model.LoadUpgradeData();
        model.LoadData();
        for (int id : {101, 201, 301, 204}) marttest::Unlock(static_cast<MartBuilding>(id));
        model.SaveBuildings();
        eng::Prefs::instance().setInt("cur_game_mode", static_cast<int>(GameMode::IDLE));
        portraitScreen();
    }
    // The advertising stand-in as a headless run has it, but drawing its video window on the stage:
    // delays on the frames' real time, videos that fill or (`noFill`) never do.
    static void configureAds(bool noFill) {
        eng::ads::Settings ads;
        ads.noFill = noFill;
        ads.clock = [] { return gametest::SimulatedRealtime().load(); };
        eng::ads::Ads::configure(ads);
    }
    void boot() {
        startFromPreload();
        stepUntil([&] { return WindowManager::GetWindow(WindowId::MART_SCENE) && !WindowManager::IsOpened(WindowId::PRELOAD); });
        ASSERT_TRUE(WindowManager::GetWindow(WindowId::MART_SCENE)) << "scene " << world.sceneName();
        MartSceneManager::inst()->createCustomerTime = 1e12;
    }
    MartUnlockCharacterWindow* hireWindow() const {
        return dynamic_cast<MartUnlockCharacterWindow*>(WindowManager::GetWindow(WindowId::MART_UNLOCK_CHARACTER));
    }
    void stepOnPad() {
        eng::GameObject* pad = world.find("Buildings/Slot_106/Pad_106", true);
        ASSERT_TRUE(pad && pad->activeInHierarchy()) << "the hire pad is offered";
        ASSERT_TRUE(walkTo(pad->transform().position(), 0.4f, 20.0f));
        step(60);
        ASSERT_NE(hireWindow(), nullptr) << "standing on the pad opens the hire window";
        step(60);  // its show animation
    }
    // Walks the player there with the joystick, re-aiming each frame, and lets go.
    bool walkTo(eng::Vec3 target, float tolerance, float seconds) {
        MartPlayer* player = MartPlayer::inst();
        if (!player) return false;
        const bool arrived = runUntil(
            [&] {
                eng::Vec3 p = player->transform().position();
                if (std::hypot(target.x - p.x, target.z - p.z) <= tolerance) return true;
                marttest::HoldStick(world, marttest::StickToward(p, target));
                return false;
            },
            seconds);
        marttest::ReleaseStick(world);
        step();
        return arrived;
    }
    static SlotUnlcokEmployee* slot() {
        return dynamic_cast<SlotUnlcokEmployee*>(SlotBase::GetSlotBase(MartBuilding::AREA_HIRE_EMPLOYEE));
    }
    static const MartBuildingInst& record() { return MartModel::inst().GetMartBuildingInst(MartBuilding::AREA_HIRE_EMPLOYEE); }
    static bool employeeHired() {
        for (MartEmployee* e : MartSceneManager::inst()->GetEmployees())
            if (e->employeeIndex == 0) return true;
        return false;
    }
    int videoPage() const { return hireWindow()->frame()->btnAdUnlock->ctrlAdAvaiable->selectedIndex(); }
    // Until the hire video has filled and the open window's video button shows it.
    bool videoReady() {
        return runUntil([&] { return hireWindow() && videoPage() == 1; }, 5.0f);
    }
    // The video window's countdown, and a little more.
    void watchToTheEnd() { run(static_cast<float>(eng::ads::Ads::settings().countdownSeconds) + 0.2f); }
    void videoEndsAfterTheWindowHasGone(bool leaveTheScene);
};

TEST_F(HireWindowTest, TheMoneyButtonRefusesAShortBalanceAndHiresWithEnough) {
    boot();
    ASSERT_NE(slot(), nullptr);
    const int cost = slot()->Info().cost;
    ASSERT_GT(cost, 1);
    MartModel::inst().setMoneyCnt(cost - 1);
    stepOnPad();
    MartUnlockCharacterWindow* w = hireWindow();
    EXPECT_TRUE(w->modal);
    EXPECT_EQ(w->frame()->ctrlAdUnlock->selectedIndex(), 1) << "the balance is short";
    EXPECT_EQ(w->frame()->btnMoneyUnlock->txtMoney->text(), QelIntExtend::FormatToKMB(cost - record().payed));
    EXPECT_EQ(w->frame()->btnDiamondUnlock->txtMoney->text(), "3");

    tap("btnMoneyUnlock");
    EXPECT_EQ(MartModel::inst().moneyCnt(), cost - 1);
    EXPECT_EQ(record().unlocked, 0);
    EXPECT_NE(hireWindow(), nullptr) << "a short balance leaves the window open";
    EXPECT_TRUE(log.contains("short of the rest of the price"));

    const int paidBefore = record().payed;
    MartModel::inst().setMoneyCnt(cost + 5);
    tap("btnMoneyUnlock");
    EXPECT_EQ(MartModel::inst().moneyCnt(), 5 + paidBefore);
    EXPECT_EQ(record().unlocked, 1);
    EXPECT_EQ(record().payed, cost);
    step(60);
    EXPECT_FALSE(WindowManager::IsOpened(WindowId::MART_UNLOCK_CHARACTER)) << "hiring closes the window";
    bool hired = false;
    for (MartEmployee* e : MartSceneManager::inst()->GetEmployees()) hired = hired || e->employeeIndex == 0;
    EXPECT_TRUE(hired);
}

// The video button shows a video and hires only for one closed after its countdown: closed early
// it hires nothing and the window stays open for another try, which then hires.
TEST_F(HireWindowTest, TheVideoHiresOnlyWhenItIsWatchedToTheEnd) {
    boot();
    MartModel::inst().setMoneyCnt(0);
    MartModel::inst().setDiamondCount(1);
    stepOnPad();
    const int paid = record().payed;
    ASSERT_TRUE(videoReady()) << "the hire video fills and the button shows it";

    tap("btnAdUnlock");
    EXPECT_TRUE(eng::ads::Ads::videoWindowOpen());
    EXPECT_TRUE(hireWindow()->watchingAd());
    tap("VideoWindow/close");  // before the countdown ends
    step(3);
    EXPECT_FALSE(eng::ads::Ads::videoWindowOpen());
    EXPECT_FALSE(hireWindow()->watchingAd());
    EXPECT_EQ(record().unlocked, 0);
    EXPECT_FALSE(employeeHired());
    ASSERT_NE(hireWindow(), nullptr) << "a skipped video leaves the window open";

    ASSERT_TRUE(videoReady()) << "the next video loads after the skipped one";
    tap("btnAdUnlock");
    ASSERT_TRUE(eng::ads::Ads::videoWindowOpen());
    watchToTheEnd();
    EXPECT_EQ(record().unlocked, 0) << "nothing is hired while the video still shows";
    tap("VideoWindow/close");
    step(3);
    EXPECT_EQ(record().unlocked, 1);
    EXPECT_TRUE(employeeHired());
    EXPECT_EQ(eng::ads::Ads::videoWindowsShown(), 2);
    EXPECT_EQ(MartModel::inst().moneyCnt(), 0);
    EXPECT_EQ(MartModel::inst().diamondCount(), 1);
    EXPECT_EQ(record().payed, paid);
    step(60);
    EXPECT_FALSE(WindowManager::IsOpened(WindowId::MART_UNLOCK_CHARACTER)) << "hiring closes the window";
}

// With no video to be had the button keeps its "not available" page, and a tap only asks for a load.
TEST_F(HireWindowTest, WithNoVideoToBeHadTheButtonShowsNoneAndHiresNothing) {
    configureAds(true);
    boot();
    stepOnPad();
    run(3.0f);  // loads asked for and answered
    EXPECT_EQ(videoPage(), 0);
    tap("btnAdUnlock");
    step(10);
    EXPECT_EQ(eng::ads::Ads::videoWindowsShown(), 0);
    EXPECT_FALSE(hireWindow()->watchingAd());
    EXPECT_EQ(record().unlocked, 0);
    EXPECT_FALSE(employeeHired());
    EXPECT_NE(hireWindow(), nullptr);
}

// A video that closes after the window has gone never reaches the window. With the scene still
// there the reward hires the slot the player watched it for; once the scene was left that slot is
// gone and nothing at all happens.
void HireWindowTest::videoEndsAfterTheWindowHasGone(bool leaveTheScene) {
    boot();
    stepOnPad();
    ASSERT_TRUE(videoReady());
    tap("btnAdUnlock");
    ASSERT_TRUE(eng::ads::Ads::videoWindowOpen());
    if (leaveTheScene) {
        GameTool::ChangeScene("Idle");
        ASSERT_TRUE(runUntil([] { return MartSceneManager::inst() && MartSceneManager::inst()->inited; }, 3.0f));
    } else {
        hireWindow()->Close();
    }
    step(60);
    ASSERT_EQ(WindowManager::GetWindow(WindowId::MART_UNLOCK_CHARACTER), nullptr);
    watchToTheEnd();
    tap("VideoWindow/close");
    step(3);
    EXPECT_EQ(record().unlocked, leaveTheScene ? 0 : 1);
    EXPECT_EQ(employeeHired(), !leaveTheScene);
    EXPECT_EQ(WindowManager::GetWindow(WindowId::MART_UNLOCK_CHARACTER), nullptr) << "nothing opens the window again";
}

TEST_F(HireWindowTest, AVideoEndingAfterTheWindowClosedStillHires) { videoEndsAfterTheWindowHasGone(false); }
TEST_F(HireWindowTest, AVideoEndingAfterTheSceneWasLeftDoesNothing) { videoEndsAfterTheWindowHasGone(true); }

// Three diamonds hire and are taken once, also for a second tap while the window closes; fewer do
// nothing but say so.
TEST_F(HireWindowTest, DiamondsHireWhenThereAreEnough) {
    boot();
    MartModel::inst().setMoneyCnt(0);
    MartModel::inst().setDiamondCount(2);
    stepOnPad();
    const int paid = record().payed;
    tap("btnDiamondUnlock");
    EXPECT_EQ(MartModel::inst().diamondCount(), 2);
    EXPECT_EQ(record().unlocked, 0);
    EXPECT_NE(hireWindow(), nullptr);
    EXPECT_TRUE(log.contains("3 diamonds are needed, 2 held"));

    MartModel::inst().setDiamondCount(3);
    tap("btnDiamondUnlock");
    tap("btnDiamondUnlock");
    EXPECT_EQ(MartModel::inst().diamondCount(), 0);
    EXPECT_EQ(record().unlocked, 1);
    EXPECT_EQ(record().payed, paid) << "diamonds leave the money paid in as it was";
    EXPECT_EQ(MartModel::inst().moneyCnt(), 0);
    EXPECT_TRUE(employeeHired());
    step(60);
    EXPECT_FALSE(WindowManager::IsOpened(WindowId::MART_UNLOCK_CHARACTER));
}

}  // namespace
