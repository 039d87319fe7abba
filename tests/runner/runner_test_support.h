#pragma once
// The real runner scene in a fresh game: boot, then "StanckGame", stepped at 60 frames a second.
#include <gtest/gtest.h>

#include "foundation/time_manager.h"
#include "tests/game_test_support.h"
#include "mart/GameTool.h"
#include "platform/gui/gui.h"
#include "platform/input/input_system.h"
#include "runner/ParkourManager.h"
#include "runner/PlayerControl.h"
#include "runner/PlayerCubeControl.h"
#include "runner/VoyagerBase.h"
#include "state/CommonModel.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"
#include "ui/WindowExtend.h"
#include "ui/WindowManager.h"

namespace runnertest {

class RunnerWorldTest : public gametest::GameWorldTest {
protected:
    // A fresh save, optionally with a saved map id, booted into the runner with its map built.
    void enterRunner(std::uint32_t seed = 7, int savedMapId = 0) {
        startFresh(seed);
        if (savedMapId != 0) eng::Prefs::instance().setInt("kp_MapId", savedMapId);
        ParkourModel& parkour = ParkourModel::inst();
        parkour.LoadData();
        parkour.gameStart = parkour.onEndRoad = parkour.inRollback = false;
        ASSERT_TRUE(world.loadSceneNow("Preload"));
        step();
        world.loadScene("StanckGame");
        ASSERT_TRUE(runUntil([] { return PlayerControl::inst() != nullptr; }, 2.0f));
        step();
    }
    // The tap that starts the run.
    void tap() {
        auto& input = world.ensureSystem<eng::InputSystem>();
        input.pushPointerDown({360, 900});
        step();
        input.pushPointerUp({360, 900});
        step();
    }
    // Waits for the result window and presses its continue button as a finger would. Answers
    // whether the window came up and took the press.
    bool continueFromResultWindow(float seconds) {
        if (!runUntil([] {
                WindowExtend* w = WindowManager::GetWindow(WindowId::FINISH);
                return w && w->isShowing() && w->contentPane();
            }, seconds))
            return false;
        auto& stage = eng::gui::stageOf(world);
        auto& input = world.ensureSystem<eng::InputSystem>();
        stage.setScreenSize(720, 1280);
        input.setScreenSize(720, 1280);
        step();
        eng::gui::Widget* btn = stage.findByPath("FINISH/btnEnterIdle");
        auto centre = btn ? stage.screenCenter(*btn) : std::nullopt;
        if (!centre) return false;
        input.pushPointerDown(*centre);
        step();
        input.pushPointerUp(*centre);
        step();
        return true;
    }
    static PlayerControl& player() { return *PlayerControl::inst(); }
    static ParkourManager& manager() { return *ParkourManager::inst(); }
};

}  // namespace runnertest
