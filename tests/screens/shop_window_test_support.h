#pragma once
// The real game booted into the shop through the loading window, with the real scenes and UI
// packages, and taps through the input system as a player's finger.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "window_test_support.h"
#include "foundation/developer_switch.h"
#include "foundation/email_tool.h"
#include "mart/MartSceneManager.h"
#include "platform/app/application.h"
#include "platform/consent/consent.h"
#include "platform/gui/gui.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs.h"
#include "screens/ScreensLaterSteps.h"
#include "state/CommonModel.h"
#include "state/LangueModel.h"
#include "state/MartModel.h"
#include "ui/UIStacker.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowExtend.h"
#include "ui/WindowManager.h"

namespace shoptest {

class ShopWindowTest : public windowtest::WindowTest {
protected:
    void SetUp() override {
        EmailTool::ResetSettings();
        startFresh(11);
        eng::Prefs::instance().setInt("cur_game_mode", static_cast<int>(GameMode::IDLE));
        portraitScreen();
    }
    void TearDown() override {
        WindowTest::TearDown();
        eng::Application::resetToDefaults();
        EmailTool::ResetSettings();
        DeveloperSwitch::Set(false);
    }
    // Frames run until the consent step's stand-in has answered and the shop's display is up.
    void boot() {
        startFromPreload();
        stepUntil([] { return WindowManager::GetWindow(WindowId::MART_SCENE) && !WindowManager::IsOpened(WindowId::PRELOAD); });
        ASSERT_TRUE(WindowManager::GetWindow(WindowId::MART_SCENE)) << "scene " << world.sceneName();
        if (MartSceneManager* m = MartSceneManager::inst()) m->createCustomerTime = 1e12;
        step(30);
    }
    static bool open(WindowId id) { return WindowManager::GetWindow(id) != nullptr; }
    eng::gui::Widget* find(const std::string& path) { return eng::gui::stageOf(world).findByPath(path); }
    // Opens a window with the values and lets its show end.
    template <class... V>
    void openWindow(WindowId id, V&&... values) {
        WindowManager::Open(id, std::forward<V>(values)...);
        step(40);
    }
};

}  // namespace shoptest
