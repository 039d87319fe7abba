/*
 * Gives UI tests a running world, a temporary asset folder and an in-memory "Test" package to open
 * windows on. SetUp writes the package as "UI/Test" but does not load it, so each test decides
 * when that happens. Skin turns an item name into a factory that builds from the package on the
 * active stage. The window framework keeps its state in statics, which is why both SetUp and
 * TearDown reset it.
 */
#pragma once
// A world with its UI stage and a small scratch UI package "UI/Test" for the window framework's tests.
#include <gtest/gtest.h>

#include "../game_test_support.h"
#include "platform/core/world.h"
#include "platform/gui/gui.h"
#include "platform/log/log.h"
#include "ui/UIStacker.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowExtend.h"
#include "ui/WindowManager.h"

namespace uitest {

inline const char* kTestPackage = R"({
  "name": "Test", "id": "t3st0001",
  "items": [
    {"id": "btn", "name": "Btn", "type": "button", "width": 80, "height": 80,
     "children": [{"type": "graph", "name": "bg", "width": 80, "height": 80}]},
    {"id": "frm", "name": "Frame", "type": "component", "width": 400, "height": 300,
     "children": [
       {"type": "component", "name": "frame", "src": "", "width": 400, "height": 300}
     ]},
    {"id": "dlg", "name": "Dialog", "type": "component", "width": 400, "height": 300,
     "children": [{"type": "graph", "name": "bg", "width": 400, "height": 300}]}
  ]})";

// The dialog's "frame" with its close button, built by hand on the frame item.
inline eng::Json TestPackageJson() {
    eng::Json j = eng::Json::parse(kTestPackage);
    // Index 1 is the "Frame" item, so the order of items in kTestPackage matters. The new child
    // has no "src" at all instead of an empty one.
    j["items"][1]["children"][0] = {{"type", "component"}, {"name", "frame"}, {"width", 400}, {"height", 300}};
    // FrameWithClose holds CloseFrame under the name "frame", and that holds the button as
    // "btnClose", so a window finds its close button at frame()->child("btnClose").
    j["items"].push_back({{"id", "frm2"},
                          {"name", "FrameWithClose"},
                          {"type", "component"},
                          {"width", 400},
                          {"height", 300},
                          {"children", eng::Json::array({{{"type", "component"}, {"name", "frame"}, {"src", "ui://t3st0001fcl"}}})}});
    j["items"].push_back({{"id", "fcl"},
                          {"name", "CloseFrame"},
                          {"type", "component"},
                          {"width", 400},
                          {"height", 300},
                          {"children", eng::Json::array({{{"type", "component"}, {"name", "btnClose"}, {"src", "ui://t3st0001btn"}}})}});
    return j;
}

inline SkinType Skin(const char* item) {
    // The factory captures the bare pointer and runs later, so the item name must outlive it;
    // string literals do. The stage is looked up when the factory runs, and without an active one
    // the result is null.
    return SkinType{item, [item]() -> eng::gui::Widget* {
                        eng::gui::Stage* s = eng::gui::Stage::active();
                        return s ? eng::gui::Packages::create(*s, "Test", item) : nullptr;
                    }};
}

class UiWorldTest : public ::testing::Test {
protected:
    eng::World world;
    gametest::TempAssets assets;
    void SetUp() override {
        gametest::FreshGameInMemory();
        eng::Resources::setRoot(assets.dir.string());
        // Skin builds on the active stage, so this world has to be the active one before a window
        // opens.
        world.makeActive();
        eng::gui::stageOf(world).setScreenSize(720, 1280);
        assets.write("UI/Test", TestPackageJson());
        eng::gui::Packages::removeAll();
        UITool::Reset();
        UIStacker::Reset();
        WindowManager::Reset();
    }
    void TearDown() override {
        // Windows go first, while the world and the packages they were built from still exist.
        WindowManager::Reset();
        UITool::Reset();
        eng::gui::Packages::removeAll();
        // Hooks and durations are static and a test may have changed them; left alone, a hook
        // could call into a finished test's locals.
        WindowExtend::calleeWindowOpen = nullptr;
        WindowExtend::calleeWindowClose = nullptr;
        WindowExtend::fadeInDuration = 0.5f;
        WindowExtend::fadeOutDuration = 0.3f;
    }
    // A frame is 1/60 s, so step(30) moves the world on by half a second.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.frame(1.0f / 60.0f);
    }
    eng::gui::Stage& stage() { return eng::gui::stageOf(world); }
};

}  // namespace uitest
