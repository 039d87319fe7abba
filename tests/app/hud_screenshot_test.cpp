// A picture of the shop with its interface, rendered offscreen at the phone's size: the money
// counter's glyphs are drawn where its text layout puts them, and a pay-in pad's price hangs above
// the pad.
#include <gtest/gtest.h>

#include "mart/MartSceneCounter.h"
#include "mart/UnlockAreaTrigger.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_system.h"
#include <chrono>
#include <thread>
#include "platform/prefs/prefs.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "screens/MartSceneWindow.h"
#include "platform/consent/consent.h"
#include "screens/ScreensLaterSteps.h"
#include "app/register_game.h"
#include "state/GameCounter.h"
#include "state/MartModel.h"
#include "tests/game_test_support.h"
#include "ui/MartScene/MartSceneBinder.h"
#include "ui/QelWorldUIProbe.h"
#include "ui/QelWorldUIStageBase.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"

namespace {
constexpr int kW = 720, kH = 1280;

struct Picture {
    std::vector<std::uint8_t> px;
    // RGB at a pixel counted from the top-left.
    std::array<int, 3> at(int x, int y) const {
        x = std::clamp(x, 0, kW - 1);
        y = std::clamp(y, 0, kH - 1);
        const std::uint8_t* p = &px[(static_cast<size_t>(y) * kW + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // Pixels of a rectangle (top-left origin) that pass a test.
    int count(eng::gui::Rect r, const std::function<bool(std::array<int, 3>)>& pass) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x)
                if (pass(at(x, y))) ++n;
        return n;
    }
};

bool dark(std::array<int, 3> c) { return c[0] < 90 && c[1] < 90 && c[2] < 100; }
bool bright(std::array<int, 3> c) { return c[0] > 225 && c[1] > 225 && c[2] > 225; }

// A widget's rectangle in screen pixels (top-left origin).
eng::gui::Rect screenRect(eng::gui::Stage& stage, const eng::gui::Widget& w, float x0, float x1) {
    eng::Vec2 a = stage.rootToScreen(w.localToGlobal({x0, 0}));
    eng::Vec2 b = stage.rootToScreen(w.localToGlobal({x1, w.height()}));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}
}  // namespace

TEST(HudScreenshot, MoneyGlyphsAndAPadPriceAreDrawnWhereTheyBelong) {
    auto off = eng::Offscreen::create(kW, kH);
    if (!off) GTEST_SKIP() << "no offscreen GL ES: " << eng::Offscreen::lastError();
    registerAllComponents();
    gametest::FreshGameInMemory();
    eng::Prefs::instance().setInt("cur_game_mode", 2);

    eng::World world;
    world.makeActive();
    addEngineSystems(world);
    eng::gui::stageOf(world).setScreenSize(kW, kH);
    eng::Camera::setScreenSize(kW, kH);
    world.ensureSystem<eng::InputSystem>().setScreenSize(kW, kH);
    ASSERT_TRUE(world.loadSceneNow("Preload"));
    eng::consent::Settings consent;  // answered without a window, as in a headless run
    consent.autoAnswer = true;
    eng::consent::Consent::configure(consent);
    ScreensLaterSteps::StartServices();  // as the app does
    // The consent step answers from its own thread: frames run a little apart until the shop is up.
    for (int i = 0; i < 2000 && !WindowManager::IsOpened(WindowId::MART_SCENE); ++i) {
        world.frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int i = 0; i < 60; ++i) world.frame(1.0f / 60);
    ASSERT_EQ(world.sceneName(), "Idle");
    auto* hud = dynamic_cast<MartSceneWindow*>(WindowManager::GetWindow(WindowId::MART_SCENE));
    ASSERT_NE(hud, nullptr);
    MartModel::inst().AddMoney(8888);
    world.frame(1.0f / 60);

    auto renderer = eng::Renderer::create();
    ASSERT_TRUE(renderer);
    world.system<eng::gui::GuiSystem>()->attach(*renderer);
    renderer->render(world, off->target());
    Picture pic{off->readPixels()};
    ASSERT_EQ(pic.px.size(), static_cast<size_t>(kW) * kH * 4);
    eng::gui::Stage& stage = eng::gui::stageOf(world);

    // The money text: dark glyphs over the laid-out text, plain white pill right of it.
    eng::gui::Label* money = hud->MoneyCom()->txtCurrency.get();
    ASSERT_EQ(money->text(), "8.8K");
    const float textWidth = money->layout().width;
    ASSERT_GT(textWidth, 20);
    eng::gui::Rect glyphs = screenRect(stage, *money, 0, textWidth);
    eng::gui::Rect after = screenRect(stage, *money, textWidth + 12, money->width() - 8);
    EXPECT_GT(pic.count(glyphs, dark), 150) << "no glyphs at " << glyphs.x << "," << glyphs.y;
    EXPECT_EQ(pic.count(after, dark), 0);
    EXPECT_GT(pic.count(after, bright), static_cast<int>(after.width * after.height * 0.9f));

    // A pay-in pad on screen: its price text hangs above the pad and shows light glyphs on dark.
    eng::Camera* cam = eng::Camera::main(world);
    ASSERT_NE(cam, nullptr);
    int checked = 0;
    for (UnlockAreaTrigger* pad : world.findComponents<UnlockAreaTrigger>()) {
        eng::Transform* w = pad->_unlockProgress.get();
        auto* probe = w ? w->gameObject().getComponent<QelWorldUIProbe>() : nullptr;
        auto* frame = probe ? dynamic_cast<UI::MartScene::UIMartUnlockProcessFrame*>(probe->uiIfMade()) : nullptr;
        if (!frame || !frame->visibleInTree()) continue;
        eng::Vec3 padScreen = cam->worldToScreenPoint(pad->transform().position());
        const float padY = kH - padScreen.y;  // top-left origin
        if (padScreen.x < 40 || padScreen.x > kW - 40 || padY < 200 || padY > kH - 40) continue;
        eng::gui::Label* price = frame->txtMoney.get();
        ASSERT_NE(price, nullptr);
        EXPECT_FALSE(price->text().empty());
        eng::gui::Rect r = screenRect(stage, *price, 0, price->width());
        EXPECT_LT(r.bottom(), padY) << "price below its pad: " << r.x << "," << r.y << " " << r.width << "x" << r.height
                                    << " pad " << padScreen.x << "," << padY << " " << pad->gameObject().name();
        EXPECT_LT(std::fabs(r.center().x - padScreen.x), 60.0f);
        EXPECT_GT(pic.count(r, bright), 40);
        EXPECT_GT(pic.count(r, dark), 40);
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no pay-in pad on screen";
    MartSceneCounter::Stop();
    GameCounter::Reset();
    WindowManager::Reset();
    WinTool::Reset();
    UITool::Reset();
}
