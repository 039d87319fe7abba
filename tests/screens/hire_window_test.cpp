// The hire window in the booted shop: the player steps on the hire pad, the window opens, and its
// buttons tapped on the stage hire or refuse.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../game_test_support.h"
#include "../mart/mart_test_support.h"
#include "foundation/qel_int_extend.h"
#include "mart/MartEmployee.h"
#include "mart/SlotUnlcokEmployee.h"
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

class HireWindowTest : public gametest::GameWorldTest {
protected:
    eng::LogCapture log;
    void SetUp() override {
        WindowManager::Reset();
        WinTool::Reset();
        UITool::Reset();
        UIStacker::Reset();
        eng::gui::Packages::removeAll();
        LangueModel::inst().Reset();
        startFresh(11);
        MartModel& model = MartModel::inst();
        model.LoadUpgradeData();
        model.LoadData();
        for (int id : {101, 201, 301, 204}) marttest::Unlock(static_cast<MartBuilding>(id));
        model.SaveBuildings();
        eng::Prefs::instance().setInt("cur_game_mode", static_cast<int>(GameMode::IDLE));
        eng::gui::stageOf(world).setScreenSize(720, 1280);
        world.ensureSystem<eng::InputSystem>().setScreenSize(720, 1280);
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        WindowManager::Reset();
        WinTool::Reset();
        UITool::Reset();
        eng::gui::Packages::removeAll();
    }
    void boot() {
        ASSERT_TRUE(world.loadSceneNow("Preload"));
        eng::consent::Settings consent;
        consent.autoAnswer = true;
        eng::consent::Consent::configure(consent);
        ScreensLaterSteps::StartServices();
        for (int i = 0; i < 2000 && !(WindowManager::GetWindow(WindowId::MART_SCENE) && !WindowManager::IsOpened(WindowId::PRELOAD)); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(WindowManager::GetWindow(WindowId::MART_SCENE)) << "scene " << world.sceneName();
        MartSceneManager::inst()->createCustomerTime = 1e12;
    }
    MartUnlockCharacterWindow* hireWindow() const {
        return dynamic_cast<MartUnlockCharacterWindow*>(WindowManager::GetWindow(WindowId::MART_UNLOCK_CHARACTER));
    }
    void stepOnPad() {
        eng::GameObject* pad = world.find("Buildings/Slot_106/Pad_106", true);
        ASSERT_TRUE(pad && pad->activeInHierarchy()) << "the hire pad is offered";
        ASSERT_TRUE(marttest::SteerTo(world, pad->transform(), 0.4f, 20.0));
        step(60);
        ASSERT_NE(hireWindow(), nullptr) << "standing on the pad opens the hire window";
        step(60);  // its show animation
    }
    // A tap on the widget's centre through the input system, as a player's finger.
    void tap(const char* path) {
        auto& stage = eng::gui::stageOf(world);
        eng::gui::Widget* w = stage.findByPath(path);
        ASSERT_NE(w, nullptr) << path;
        auto centre = stage.screenCenter(*w);
        ASSERT_TRUE(centre.has_value()) << path;
        auto& input = world.ensureSystem<eng::InputSystem>();
        input.pushPointerDown(*centre);
        step(1);
        input.pushPointerUp(*centre);
        step(2);
    }
    static SlotUnlcokEmployee* slot() {
        return dynamic_cast<SlotUnlcokEmployee*>(SlotBase::GetSlotBase(MartBuilding::AREA_HIRE_EMPLOYEE));
    }
    static const MartBuildingInst& record() { return MartModel::inst().GetMartBuildingInst(MartBuilding::AREA_HIRE_EMPLOYEE); }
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

}  // namespace
