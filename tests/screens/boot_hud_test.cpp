// The boot through the loading window into the shop, and the heads-up display it opens, with the
// real scenes and UI packages.
#include <gtest/gtest.h>

#include "window_test_support.h"
#include "foundation/msg_type.h"
#include "mart/MartPlayer.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/gui/gui.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs.h"
#include <chrono>
#include <thread>
#include "screens/MartSceneWindow.h"
#include "platform/consent/consent.h"
#include "screens/ScreensLaterSteps.h"
#include "screens/PreloadWindow.h"
#include "state/CommonModel.h"
#include "state/LangueModel.h"
#include "state/MartModel.h"
#include "ui/UIStacker.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"

namespace {

class BootHudTest : public windowtest::WindowTest {
protected:
    void SetUp() override {
        startFresh(11);
        // The shop's display is what these check: a save whose game mode is the supermarket.
        eng::Prefs::instance().setInt("cur_game_mode", static_cast<int>(GameMode::IDLE));
        portraitScreen();
    }
    void frames(int n) { step(n); }
    // The consent step's answer comes from the services' stand-in on its own thread: frames run,
    // a little apart in real time, until the shop's display is up (a few seconds at most).
    void boot() {
        ASSERT_TRUE(world.loadSceneNow("Preload"));
        eng::consent::Settings consent;  // answered without a window, as in a headless run
        consent.autoAnswer = true;
        eng::consent::Consent::configure(consent);
        ScreensLaterSteps::StartServices();  // as the app does
        stepUntil([&] { return hud() && !WindowManager::IsOpened(WindowId::PRELOAD); });
        ASSERT_TRUE(hud() && !WindowManager::IsOpened(WindowId::PRELOAD)) << "scene " << world.sceneName();
    }
    MartSceneWindow* hud() const { return dynamic_cast<MartSceneWindow*>(WindowManager::GetWindow(WindowId::MART_SCENE)); }
    std::string moneyText() const { return hud()->MoneyCom()->txtCurrency->text(); }
    std::string diamondText() const { return hud()->DiamondCom()->txtCurrency->text(); }
};

TEST_F(BootHudTest, ASavedShopModeReachesTheShopThroughTheLoadingWindow) {
    boot();
    EXPECT_EQ(world.sceneName(), "Idle");
    EXPECT_EQ(CommonModel::inst().gameMode(), GameMode::IDLE);
    EXPECT_TRUE(WindowManager::IsOpened(WindowId::FULL_ROOT));
    EXPECT_TRUE(hud()->isShowing());
    EXPECT_TRUE(hud()->visible());
    for (const char* p : {"Preload", "Gears", "Main", "MartScene"})
        EXPECT_NE(std::find(UITool::PackAdded().begin(), UITool::PackAdded().end(), p), UITool::PackAdded().end()) << p;
    // The banner root sits at the bottom of the root, the display above it.
    auto& root = eng::gui::stageOf(world).root();
    ASSERT_GE(root.numChildren(), 2);
    EXPECT_EQ(root.childAt(0), WindowManager::GetWindow(WindowId::FULL_ROOT));
    EXPECT_EQ(moneyText(), "0");
}

TEST_F(BootHudTest, TheFirstSceneFollowsTheSavedGameMode) {
    CommonModel::inst().setGameMode(GameMode::PARKOUR);
    EXPECT_EQ(PreloadWindow::FirstSceneName(), "StanckGame");
    {
        gametest::TempAssets noRunner;  // a scratch root without the runner scene
        EXPECT_EQ(PreloadWindow::FirstSceneName(), "Idle");
    }
    CommonModel::inst().setGameMode(GameMode::IDLE);
    EXPECT_EQ(PreloadWindow::FirstSceneName(), "Idle");
}

TEST_F(BootHudTest, BalancesFollowTheirEvents) {
    boot();
    struct Case {
        long long money;
        const char* shown;
    };
    for (Case c : {Case{999, "999"}, Case{1500, "1.5K"}, Case{2500000, "2.5M"}}) {
        MartModel::inst().setMoneyCnt(0);
        MartModel::inst().AddMoney(c.money);
        EXPECT_EQ(moneyText(), c.shown);
    }
    MartModel::inst().setDiamondCount(12345);
    EXPECT_EQ(diamondText(), "12345");
}

TEST_F(BootHudTest, UpgradeButtonsShowOnceTheFirstHireAreaIsUnlocked) {
    boot();
    auto shown = [&](int i) { return hud()->UpgradeButtons()[static_cast<size_t>(i)]->visible(); };
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(1));
    MartModel::inst().GetMartBuildingInst(MartBuilding::AREA_HIRE_EMPLOYEE).unlocked = 1;
    MsgType::UNLOCK_BUILDING(static_cast<int>(MartBuilding::PRODUCT_EGG));
    EXPECT_FALSE(shown(0)) << "another building changes nothing";
    MsgType::UNLOCK_BUILDING(static_cast<int>(MartBuilding::AREA_HIRE_EMPLOYEE));
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(hud()->frame()->comAutoAD->visible());
}

TEST_F(BootHudTest, ATapOnAButtonDoesNotMoveThePlayerButADragElsewhereDoes) {
    boot();
    frames(30);
    MartPlayer* player = MartPlayer::inst();
    ASSERT_NE(player, nullptr);
    auto& input = world.ensureSystem<eng::InputSystem>();
    auto& stage = eng::gui::stageOf(world);
    auto centre = stage.screenCenter(*hud()->frame()->btnSetting);
    ASSERT_TRUE(centre.has_value());
    const eng::Vec3 before = player->transform().position();
    // Press on the settings button and drag far off it: the UI keeps the pointer.
    input.pushPointerDown(*centre);
    for (int i = 1; i <= 20; ++i) {
        input.pushPointerMove(*centre + eng::Vec2{0, 20.0f * i});
        frames(1);
    }
    input.pushPointerUp(*centre + eng::Vec2{0, 400});
    frames(10);
    EXPECT_LT((player->transform().position() - before).length(), 0.05f);
    // The same drag on open floor moves the player.
    const eng::Vec2 floor{360, 900};
    input.pushPointerDown(floor);
    for (int i = 1; i <= 40; ++i) {
        input.pushPointerMove(floor + eng::Vec2{0, -6.0f * std::min(i, 20)});
        frames(1);
    }
    input.pushPointerUp(floor);
    frames(1);
    EXPECT_GT((player->transform().position() - before).length(), 0.5f);
}

TEST_F(BootHudTest, ThePackagesLoadInsideTheLoadingWindowsSetUp) {
    // The scene change waits for both the packages and the consent step.
    ASSERT_TRUE(world.loadSceneNow("Preload"));
        eng::consent::Settings consent;  // answered without a window, as in a headless run
        consent.autoAnswer = true;
        eng::consent::Consent::configure(consent);
        ScreensLaterSteps::StartServices();  // as the app does
    frames(1);
    auto* preload = dynamic_cast<PreloadWindow*>(WindowManager::GetWindow(WindowId::PRELOAD));
    ASSERT_NE(preload, nullptr);
    EXPECT_EQ(preload->loadCnt, 0);
}

}  // namespace
