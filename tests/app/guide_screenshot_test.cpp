// A picture of a fresh shop with its interface, rendered offscreen at the phone's size: the guide's
// arrow is drawn above the money pile it points at, and the pointer's arrow beside the player, both
// in the guide's yellow; neither is there once the guide hides them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "app/register_game.h"
#include "mart/GuideManager.h"
#include "mart/MartSceneCounter.h"
#include "mart/PlayerGuidePointer.h"
#include "platform/camera/camera.h"
#include "platform/consent/consent.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "screens/ScreensLaterSteps.h"
#include "state/GameCounter.h"
#include "tests/game_test_support.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"

namespace {
// Shared by the offscreen target, the screen sizes and the pixel arithmetic, which must agree for
// a projected point to land on the right pixel.
constexpr int kW = 720, kH = 1280;

// Pixels of the guide's yellow in a square of `half` pixels around a screen point (counted from the
// bottom-left, as the camera gives it).
int yellowAround(const std::vector<std::uint8_t>& px, eng::Vec3 screen, int half) {
    // Rows are counted from the top in the pixel data, so the height is flipped: a screen y of
    // 1000 becomes row 1279 - 1000 = 279.
    const int cx = static_cast<int>(screen.x), cy = kH - 1 - static_cast<int>(screen.y);
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(kH, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kW, cx + half); ++x) {
            // Four bytes a pixel, row after row: x = 10 in row 2 starts at byte (2 * 720 + 10) * 4
            // = 5800.
            const std::uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
            // Strong red and fairly strong green with little blue; the limit on blue is what keeps
            // white and light grey out of the count.
            if (p[0] > 220 && p[1] > 150 && p[2] < 120) ++n;
        }
    return n;
}
}  // namespace

TEST(GuideScreenshot, TheArrowAndThePointerAreDrawnWhereTheGuidePoints) {
    auto off = eng::Offscreen::create(kW, kH);
    if (!off) GTEST_SKIP() << "no offscreen GL ES: " << eng::Offscreen::lastError();
    // Scene data refers to components by name, so they are registered before a scene is loaded.
    registerAllComponents();
    gametest::FreshGameInMemory();
    // These are the texts of PrefsDef::CUR_GAME_MODE and SHOW_MAP_ID, set before the boot scene
    // loads so that the boot ends in the shop.
    eng::Prefs::instance().setInt("cur_game_mode", 2);
    eng::Prefs::instance().setInt("kp_ShowMapId", 2);

    eng::World world;
    world.makeActive();
    addEngineSystems(world);
    // The interface, the camera and the input each take the screen size separately, so the three
    // calls must be given the same one.
    eng::gui::stageOf(world).setScreenSize(kW, kH);
    eng::Camera::setScreenSize(kW, kH);
    world.ensureSystem<eng::InputSystem>().setScreenSize(kW, kH);
    ASSERT_TRUE(world.loadSceneNow("Preload"));
    eng::consent::Settings consent;
    consent.autoAnswer = true;
    eng::consent::Consent::configure(consent);
    ScreensLaterSteps::StartServices();
    // Each turn advances the game by 1/60 s and sleeps 2 ms, so work that depends on real time can
    // move on too. The loop gives up after 2000 frames, and the scene check below then reports a
    // boot that got stuck.
    for (int i = 0; i < 2000 && !WindowManager::IsOpened(WindowId::MART_SCENE); ++i) {
        world.frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One more second of game time lets the shop and its guide settle before positions are taken.
    for (int i = 0; i < 60; ++i) world.frame(1.0f / 60);
    ASSERT_EQ(world.sceneName(), "Idle");

    GuideManager* guide = GuideManager::inst();
    ASSERT_NE(guide, nullptr);
    eng::GameObject* pile = world.find("Buildings/Slot_101/Building_101/MoneyPool", true);
    eng::GameObject* icon = world.find("GuideManager/GuideArrow/Icon", true);
    eng::GameObject* pointerArrow = world.find("GuideManager/GuidePointer/Arrow", true);
    ASSERT_TRUE(pile && icon && pointerArrow);
    ASSERT_TRUE(guide->_objGuideArrow->activeInHierarchy()) << "the first step shows the money pile";
    EXPECT_LT((guide->_objGuideArrow->transform().position() - pile->transform().position()).length(), 0.01f);
    ASSERT_TRUE(guide->_pointer->arrowShown()) << "the pile is off the screen's middle";

    auto renderer = eng::Renderer::create();
    ASSERT_TRUE(renderer);
    world.system<eng::gui::GuiSystem>()->attach(*renderer);
    eng::Camera* cam = eng::Camera::main(world);
    ASSERT_NE(cam, nullptr);
    // Both points are projected once and used for both pictures. That holds because no world frame
    // runs between the two renders, so the camera stays where it was.
    const eng::Vec3 iconAt = cam->worldToScreenPoint(icon->transform().position());
    const eng::Vec3 pointerAt = cam->worldToScreenPoint(pointerArrow->transform().position());

    renderer->render(world, off->target());
    const std::vector<std::uint8_t> shown = off->readPixels();
    // Hides the guide without running a frame, which leaves the rest of the scene as it was in the
    // first picture.
    guide->Prepare4NewGuide();
    renderer->render(world, off->target());
    const std::vector<std::uint8_t> hidden = off->readPixels();
    // The count indexes straight into the buffer, so its size is checked first: 720 * 1280 * 4 =
    // 3686400 bytes.
    ASSERT_EQ(shown.size(), static_cast<size_t>(kW) * kH * 4);

    // A half size of 45 gives a square of 90 by 90, at most 8100 pixels, fewer where the screen's
    // edge cuts it.
    const int arrowShown = yellowAround(shown, iconAt, 45), arrowHidden = yellowAround(hidden, iconAt, 45);
    const int pointerShown = yellowAround(shown, pointerAt, 45), pointerHidden = yellowAround(hidden, pointerAt, 45);
    // Subtracting the second count cancels yellow that belongs to the scene: 1000 shown against
    // 400 hidden leaves 600, which passes.
    EXPECT_GT(arrowShown - arrowHidden, 300) << arrowShown << " vs " << arrowHidden;
    EXPECT_GT(pointerShown - pointerHidden, 300) << pointerShown << " vs " << pointerHidden;
    // Both are static and would outlive this test's world, so they are stopped and reset for tests
    // that follow in the same process.
    MartSceneCounter::Stop();
    GameCounter::Reset();
}
