#pragma once
// The real game booted into the shop through the loading window, with the real scenes and UI
// packages, and taps through the input system as a player's finger.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "../game_test_support.h"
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

class ShopWindowTest : public gametest::GameWorldTest {
protected:
    void SetUp() override {
        WindowManager::Reset();
        WinTool::Reset();
        UITool::Reset();
        UIStacker::Reset();
        eng::gui::Packages::removeAll();
        LangueModel::inst().Reset();
        eng::Application::resetToDefaults();
        EmailTool::ResetSettings();
        DeveloperSwitch::Set(false);
        startFresh(11);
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
        eng::Application::resetToDefaults();
        EmailTool::ResetSettings();
        DeveloperSwitch::Set(false);
    }
    // Frames run, a little apart in real time, until the consent step's stand-in has answered and
    // the shop's display is up.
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
        if (MartSceneManager* m = MartSceneManager::inst()) m->createCustomerTime = 1e12;
        step(30);
    }
    template <class T>
    T* window(WindowId id) const {
        return dynamic_cast<T*>(WindowManager::GetWindow(id));
    }
    static bool open(WindowId id) { return WindowManager::GetWindow(id) != nullptr; }
    eng::gui::Widget* find(const std::string& path) { return eng::gui::stageOf(world).findByPath(path); }
    // Presses and releases the widget's centre through the input system.
    void tap(const std::string& path) {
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
    // Opens a window with the values and lets its show end.
    template <class... V>
    void openWindow(WindowId id, V&&... values) {
        WindowManager::Open(id, std::forward<V>(values)...);
        step(40);
    }
};

}  // namespace shoptest
