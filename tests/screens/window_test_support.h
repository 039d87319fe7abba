#pragma once
// What the whole-game window tests share: the real game started fresh on a portrait screen, booted
// from the loading scene with the services started as the app starts them, frames run a little apart
// in real time while the stand-ins answer on their own threads, and taps through the input system
// as a player's finger.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "../game_test_support.h"
#include "platform/consent/consent.h"
#include "platform/gui/gui.h"
#include "platform/input/input_system.h"
#include "screens/ScreensLaterSteps.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"

namespace windowtest {

// The windows and loaded packages a test's world showed, dropped with it.
inline void DropWindows() {
    WindowManager::Reset();
    WinTool::Reset();
    UITool::Reset();
    eng::gui::Packages::removeAll();
}

class WindowTest : public gametest::GameWorldTest {
protected:
    void TearDown() override {
        GameWorldTest::TearDown();
        DropWindows();
    }
    // The stage and the input system on the game's 720x1280 portrait screen.
    void portraitScreen() {
        eng::gui::stageOf(world).setScreenSize(720, 1280);
        world.ensureSystem<eng::InputSystem>().setScreenSize(720, 1280);
    }
    // The loading scene, its consent step answered without a window as in a headless run, and the
    // services started as the app starts them.
    void startFromPreload() {
        ASSERT_TRUE(world.loadSceneNow("Preload"));
        eng::consent::Settings consent;
        consent.autoAnswer = true;
        eng::consent::Consent::configure(consent);
        ScreensLaterSteps::StartServices();
    }
    // Frames a little apart in real time until `done` holds, for at most that many frames.
    bool stepUntil(const std::function<bool()>& done, int frames = 2000) {
        for (int i = 0; i < frames && !done(); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    template <class T>
    static T* window(WindowId id) {
        return dynamic_cast<T*>(WindowManager::GetWindow(id));
    }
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
};

}  // namespace windowtest
