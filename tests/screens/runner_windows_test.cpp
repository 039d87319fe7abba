// The runner's level and tap-to-start windows in a fresh game booted through the loading window into
// the real runner scene, with the real UI packages.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "window_test_support.h"
#include "foundation/msg_type.h"
#include "platform/consent/consent.h"
#include "platform/gui/gui.h"
#include "platform/input/input_script.h"
#include "platform/input/input_system.h"
#include "runner/ParkourManager.h"
#include "runner/PlayerControl.h"
#include "screens/GamePlayWindow.h"
#include "screens/ScreensLaterSteps.h"
#include "state/LangueModel.h"
#include "state/ParkourModel.h"
#include "ui/UIStacker.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"

namespace {

class RunnerWindowsTest : public windowtest::WindowTest {
protected:
    void SetUp() override {
        startFresh(5);
        portraitScreen();
    }
    // The consent answer arrives on the services' own thread: frames run a little apart in real
    // time until the runner's map is built and its tap window is up.
    void boot() {
        startFromPreload();
        stepUntil([&] { return tapWindow() && PlayerControl::inst(); });
        ASSERT_EQ(world.sceneName(), "StanckGame");
        ASSERT_NE(tapWindow(), nullptr);
        ASSERT_NE(PlayerControl::inst(), nullptr);
        step(5);
    }
    static GamePlayWindow* levelWindow() { return dynamic_cast<GamePlayWindow*>(WindowManager::GetWindow(WindowId::GAME_PLAY)); }
    static GameTapStartWindow* tapWindow() {
        return dynamic_cast<GameTapStartWindow*>(WindowManager::GetWindow(WindowId::GAME_TAP_START));
    }
    static std::string levelText() { return levelWindow()->frame()->txtLevel->shownText(); }
    void touch(eng::Vec2 at) {
        auto& input = world.ensureSystem<eng::InputSystem>();
        input.pushPointerDown(at);
        step();
        input.pushPointerUp(at);
        step();
    }
};

TEST_F(RunnerWindowsTest, AFreshBootShowsTheLevelAndWaitsForATouch) {
    boot();
    ASSERT_NE(levelWindow(), nullptr);
    EXPECT_TRUE(levelWindow()->isShowing());
    ASSERT_NE(levelWindow()->frame(), nullptr);
    EXPECT_EQ(levelText(), "Level 1");
    ASSERT_NE(tapWindow()->frame(), nullptr);
    EXPECT_TRUE(tapWindow()->isShowing());
    EXPECT_EQ(tapWindow()->frame()->txtTap->text(), "Slide to start");
    ASSERT_NE(tapWindow()->frame()->tlSlide, nullptr);
    EXPECT_TRUE(tapWindow()->frame()->tlSlide->playing());
    // Waiting: frames pass, nothing starts by itself.
    step(30);
    EXPECT_FALSE(ParkourModel::inst().gameStart);
}

TEST_F(RunnerWindowsTest, TheFirstTouchStartsTheRunOnceAndClosesTheTapWindow) {
    boot();
    const float start = PlayerControl::inst()->transform().position().z;
    touch({600, 200});  // anywhere on the screen
    EXPECT_TRUE(ParkourModel::inst().gameStart);
    const float startTime = ParkourModel::inst().gameStartTime;
    EXPECT_GT(startTime, 0.0f);
    ASSERT_TRUE(runUntil([] { return !tapWindow() && !WindowManager::IsOpened(WindowId::GAME_TAP_START); }, 2.0f));
    step(30);
    touch({360, 900});
    EXPECT_EQ(ParkourModel::inst().gameStartTime, startTime);  // no second start
    EXPECT_NE(PlayerControl::inst()->transform().position().z, start);
    EXPECT_NE(levelWindow(), nullptr);  // the level stays for the whole scene
}

TEST_F(RunnerWindowsTest, AScriptedTapOnTheWindowByNameStartsTheRun) {
    boot();
    eng::InputScript script = eng::InputScript::parse(R"([{"t": 0, "type": "tap", "target": "GAME_TAP_START"}])");
    ASSERT_TRUE(script.ok());
    world.ensureSystem<eng::InputSystem>().play(script);
    step(3);
    EXPECT_TRUE(ParkourModel::inst().gameStart);
}

TEST_F(RunnerWindowsTest, GameStartRefreshesTheLevelAndARebuildKeepsItsNumber) {
    boot();
    touch({360, 900});
    ASSERT_TRUE(runUntil([] { return !tapWindow(); }, 2.0f));
    ParkourModel::inst().setShowMapId(7);
    MsgType::GAME_START();
    EXPECT_EQ(levelText(), "Level 7");
    ParkourModel::inst().setShowMapId(1);
    MsgType::GAME_START();
    // A map rebuilt from the developer panel: the shown number stays, a new tap window waits.
    ParkourManager::inst()->GameInit(2);
    step(2);
    EXPECT_EQ(levelText(), "Level 1");
    ASSERT_NE(tapWindow(), nullptr);
    EXPECT_FALSE(ParkourModel::inst().gameStart);
    touch({360, 900});
    EXPECT_TRUE(ParkourModel::inst().gameStart);
}

}  // namespace
