// Small interface pieces drawn offscreen from the real packages: the video button's two pages must
// look plainly different (grey "loading" against a bright violet ready button), and the runner's
// sprint-road sign draws its gold board with the number on it. Set STACKMART_SHOT_DIR to keep the
// pictures as PNG files.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "app/register_game.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/gui/label.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "platform/resources/resources.h"
#include "ui/Gears/GearsBinder.h"
#include "ui/Main/MainBinder.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/Preload/PreloadBinder.h"
#include "ui/UITool.h"

namespace {
// Size of the drawing target and of the interface stage alike, so stage coordinates can be used
// directly as pixel coordinates.
constexpr int kW = 720, kH = 1280;

// A copy of the picture's pixels, four bytes each, row after row. It owns its data, so an earlier
// shot stays usable after the next one is drawn.
struct Shot {
    std::vector<std::uint8_t> px;
    std::array<int, 3> at(int x, int y) const {
        // For x 160 and y 400 the offset is (400 * 720 + 160) * 4 = 1152640. There is no range
        // check, so callers must keep their rectangles inside the target.
        const std::uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
        return {p[0], p[1], p[2]};
    }
    template <class Pass>
    int count(int x0, int y0, int w, int h, Pass pass) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (pass(at(x, y))) ++n;
        return n;
    }
};

// The colour tests use wide ranges, so shading and smoothed edges still count. A pixel of (150,
// 80, 220) is violet; a grey of (180, 180, 180) is not, because its green is too high.
bool violet(std::array<int, 3> c) { return c[2] > 170 && c[0] > 100 && c[1] < 120; }
// The three channels must lie close together, and the limits on red keep out near-white and dark
// pixels.
bool greyish(std::array<int, 3> c) {
    return std::abs(c[0] - c[1]) < 20 && std::abs(c[1] - c[2]) < 25 && c[0] > 150 && c[0] < 215;
}
bool gold(std::array<int, 3> c) { return c[0] > 230 && c[1] > 160 && c[1] < 215 && c[2] < 90; }
bool light(std::array<int, 3> c) { return c[0] > 235 && c[1] > 235 && c[2] > 235; }

// Members are destroyed in reverse order: the renderer first, then the world, and the offscreen
// target last, so the target outlives what draws into it. Keep this order of declaration.
struct WidgetPictures : ::testing::Test {
    std::unique_ptr<eng::Offscreen> off;
    eng::World world;
    std::unique_ptr<eng::Renderer> renderer;
    void SetUp() override {
        off = eng::Offscreen::create(kW, kH);
        // Skipping leaves SetUp at once and the test body does not run, so a machine without
        // offscreen drawing reports a skip instead of a failure.
        if (!off) GTEST_SKIP() << "no offscreen GL ES: " << eng::Offscreen::lastError();
        registerAllComponents();
        eng::Resources::setRoot(MART_ASSETS);
        eng::gui::Packages::removeAll();
        UITool::Reset();
        world.makeActive();
        addEngineSystems(world);
        eng::gui::stageOf(world).setScreenSize(kW, kH);
        // The binders run before any piece is created, because place() casts the created object to
        // its bound class and returns null when the type does not match.
        UI::Gears::GearsBinder::BindAll();
        UI::Preload::PreloadBinder::BindAll();
        UI::Main::MainBinder::BindAll();
        UI::MartScene::MartSceneBinder::BindAll();
        for (const char* name : {"Preload", "Gears", "Main", "MartScene"}) {
            std::string error;
            ASSERT_NE(eng::gui::Packages::add(std::string("UI/") + name, &error), nullptr) << name << ": " << error;
        }
        renderer = eng::Renderer::create();
        ASSERT_TRUE(renderer);
        world.system<eng::gui::GuiSystem>()->attach(*renderer);
    }
    void TearDown() override { eng::gui::Packages::removeAll(); }
    template <class T>
    T* place(const char* pkg, const char* item, float x, float y) {
        auto* w = dynamic_cast<T*>(eng::gui::Packages::create(eng::gui::stageOf(world), pkg, item));
        if (w) {
            eng::gui::stageOf(world).root().addChild(w);
            w->setPosition(x, y);
        }
        return w;
    }
    // The frame step comes before the drawing, so a page or text changed by the test is taken up
    // by the world first.
    Shot shoot(const std::string& name) {
        world.frame(1.0f / 60);
        renderer->render(world, off->target());
        if (const char* dir = std::getenv("STACKMART_SHOT_DIR")) off->writePng(std::string(dir) + "/" + name + ".png");
        return Shot{off->readPixels()};
    }
};

TEST_F(WidgetPictures, TheVideoButtonLooksReadyOnlyOnItsReadyPage) {
    auto* btn = place<UI::MartScene::UICommonAdBtn>("MartScene", "CommonAdBtn", 160, 400);
    ASSERT_NE(btn, nullptr);
    ASSERT_NE(btn->ctrlAdAvaiable, nullptr);
    const int x = 160, y = 400, w = static_cast<int>(btn->width()), h = static_cast<int>(btn->height());
    btn->ctrlAdAvaiable->setSelectedIndex(0);
    Shot waiting = shoot("video_button_loading");
    btn->ctrlAdAvaiable->setSelectedIndex(1);
    Shot ready = shoot("video_button_ready");
    // The limits scale with the button: more than half its pixels must be violet when ready, and
    // fewer than one in fifty while loading.
    const int area = w * h;
    EXPECT_GT(ready.count(x, y, w, h, violet), area / 2) << "a ready video button is violet";
    EXPECT_LT(waiting.count(x, y, w, h, violet), area / 50) << "a loading one is not";
    EXPECT_GT(waiting.count(x, y, w, h, greyish), area / 2) << "a loading video button is grey";
}

TEST_F(WidgetPictures, TheSprintRoadSignShowsItsNumberOnAGoldBoard) {
    auto* sign = place<UI::Main::UIParkourEndRoadMsgFrame>("Main", "ParkourEndRoadMsgFrame", 0, 0);
    ASSERT_NE(sign, nullptr);
    ASSERT_TRUE(sign->comMsg.get() && sign->comMsg->txtMsg.get());
    sign->comMsg->txtMsg->setText("+5");
    sign->setPosition(360, 600);  // the pivot sits at the foot of the post
    Shot shot = shoot("sprint_road_sign");
    // Turns the foot position into the top left corner. A sign 200 wide and 300 high would start
    // at 360 - 100 = 260 and 600 - 300 = 300.
    const int left = 360 - static_cast<int>(sign->width()) / 2, top = 600 - static_cast<int>(sign->height());
    const int w = static_cast<int>(sign->width()), h = static_cast<int>(sign->height());
    EXPECT_GT(shot.count(left, top, w, h, gold), w * h / 5) << "the board";
    // Looks at the right two thirds and the upper two thirds of the sign. At a width of 200 that
    // starts 66 pixels in and is 133 wide, so it ends inside the sign.
    EXPECT_GT(shot.count(left + w / 3, top, w * 2 / 3, h * 2 / 3, light), 150) << "the number's glyphs";
}

}  // namespace
