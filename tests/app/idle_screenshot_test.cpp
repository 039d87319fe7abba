// A picture of the shop rendered offscreen: not blank, and the floor, the player and a stand show
// their own colours where the camera projects them.
#include <gtest/gtest.h>

#include <set>

#include "foundation/time_manager.h"
#include "mart/MartPlayer.h"
#include "mart/MartSceneCounter.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/resources/resources.h"
#include "app/register_game.h"
#include "state/GameCounter.h"
#include "state/MartModel.h"
#include "tests/game_test_support.h"

namespace {
constexpr int kW = 360, kH = 640;

struct Rgb {
    int r, g, b;
};

Rgb sample(const std::vector<std::uint8_t>& px, eng::Vec3 screen) {
    // Screen points count from the bottom-left; the pixels come top row first. Average a 3x3 patch.
    int cx = static_cast<int>(screen.x), cy = kH - 1 - static_cast<int>(screen.y);
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int x = cx + dx, y = cy + dy;
            if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
            const std::uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
            r += p[0], g += p[1], b += p[2], ++n;
        }
    if (n == 0) return {0, 0, 0};
    return {r / n, g / n, b / n};
}
}  // namespace

TEST(IdleScreenshot, FloorPlayerAndStandAreWhereTheCameraSeesThem) {
    auto off = eng::Offscreen::create(kW, kH);
    if (!off) GTEST_SKIP() << "no offscreen GL ES: " << eng::Offscreen::lastError();
    registerAllComponents();
    gametest::FreshGameInMemory();
    eng::Prefs::instance().setInt("cur_game_mode", 2);

    eng::World world;
    addEngineSystems(world);
    ASSERT_TRUE(world.loadSceneNow("Preload"));
    world.frame(1.0f / 60);
    world.loadScene("Idle");
    for (int i = 0; i < 90; ++i) world.frame(1.0f / 60);

    auto renderer = eng::Renderer::create();
    ASSERT_TRUE(renderer);
    renderer->render(world, off->target());
    std::vector<std::uint8_t> px = off->readPixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(kW) * kH * 4);

    std::set<std::uint32_t> colours;
    for (size_t i = 0; i < px.size(); i += 4 * 37) colours.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    EXPECT_GT(colours.size(), 20u) << "the picture is blank";

    eng::Camera* cam = eng::Camera::main(world);
    ASSERT_NE(cam, nullptr);
    MartPlayer* player = MartPlayer::inst();
    ASSERT_NE(player, nullptr);

    // The player's yellow shirt, a little above its feet.
    Rgb shirt = sample(px, cam->worldToScreenPoint(player->transform().position() + eng::Vec3{0, 1.0f, 0}));
    EXPECT_GT(shirt.r, shirt.b + 60) << shirt.r << "," << shirt.g << "," << shirt.b;
    EXPECT_GT(shirt.g, shirt.b + 40) << shirt.r << "," << shirt.g << "," << shirt.b;

    // The brown front of the tomato stand's cabinet, which faces the camera.
    eng::GameObject* stand = world.find("Buildings/Slot_201/Building_201", true);
    ASSERT_NE(stand, nullptr);
    Rgb cabinet = sample(px, cam->worldToScreenPoint(stand->transform().transformPoint({0, 0.45f, -0.7f})));
    EXPECT_GT(cabinet.r, cabinet.b + 50) << cabinet.r << "," << cabinet.g << "," << cabinet.b;
    EXPECT_GT(cabinet.r, cabinet.g) << cabinet.r << "," << cabinet.g << "," << cabinet.b;

    // Bare floor in the aisle beside the player: light and nearly grey.
    Rgb floor = sample(px, cam->worldToScreenPoint(player->transform().position() + eng::Vec3{2.0f, 0, 0.8f}));
    EXPECT_GT(floor.r, 140) << floor.r << "," << floor.g << "," << floor.b;
    EXPECT_LT(floor.r - floor.b, 60) << floor.r << "," << floor.g << "," << floor.b;
    MartSceneCounter::Stop();
    GameCounter::Reset();
}
