// The UI inside a world: pointers that land on the UI never reach the joystick, scripted taps
// press UI objects by path, world panels project their widgets through the camera.
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

using namespace eng;
using namespace eng::gui;

namespace {
struct GuiWorld : ::testing::Test {
    World world;
    InputSystem& input = world.ensureSystem<InputSystem>();
    Stage& stage = stageOf(world);
    VirtualJoystick* stick = nullptr;
    Button* button = nullptr;
    int clicks = 0;

    void SetUp() override {
        registerInputComponents();
        registerGuiComponents();
        input.setScreenSize(720, 1280);
        stick = world.createObject("Stick")->addComponent<VirtualJoystick>();
        stick->radius = 100;
        auto* win = stage.create<Window>("MartScene");
        auto* content = stage.create<Panel>("frame");
        content->setSize(720, 1280);
        win->setContentPane(content);
        win->makeFullScreen(stage.root());
        button = stage.create<Button>("btnUpgrade");
        button->setSize(200, 100);
        button->setPosition(500, 1100);
        content->addChild(button);
        button->onClick([this](PointerEvent&) { ++clicks; });
        win->show();
        world.frame(0.02f);
    }
    void frame() { world.frame(0.02f); }
};
}  // namespace

TEST_F(GuiWorld, ATapOnAButtonDoesNotMoveTheJoystick) {
    input.pushPointerDown({600, 1150});
    input.pushPointerMove({680, 1150});
    frame();
    EXPECT_FALSE(stick->isDragging());
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);
    EXPECT_FALSE(input.pointerHeld()) << "the game never saw the press";
    input.pushPointerMove({690, 1160});
    frame();
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);
    input.pushPointerUp({650, 1150});
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(input.pointerReleased());
}

TEST_F(GuiWorld, ADragOutsideAnyUiObjectStillMovesThePlayer) {
    input.pushPointerDown({300, 600});
    input.pushPointerMove({400, 600});
    frame();
    EXPECT_TRUE(stick->isDragging());
    EXPECT_NEAR(stick->horizontal(), 1, 1e-4f);
    // While it is held the joystick is drawn: base and knob.
    DrawList list;
    stage.buildDrawList(list);
    bool atKnob = false;
    for (auto& v : list.vertices) atKnob |= std::abs(v.x - 400) < 2 && std::abs(v.y - 600) < 60;
    EXPECT_TRUE(atKnob);
    input.pushPointerUp({400, 600});
    frame();
    EXPECT_EQ(clicks, 0);
    // A drag that started outside and ends on the button is no click either.
    input.pushPointerDown({300, 600});
    input.pushPointerMove({600, 1150});
    input.pushPointerUp({600, 1150});
    frame();
    EXPECT_EQ(clicks, 0);
}

TEST_F(GuiWorld, ScriptedTapsPressUiObjectsByPath) {
    InputScript script = InputScript::parse(R"([{"t": 0, "type": "tap", "target": "MartScene/btnUpgrade"},
                                                {"t": 0.05, "type": "tap", "target": "MartScene/missing"}])");
    ASSERT_TRUE(script.ok());
    input.play(script);
    LogCapture log;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(clicks, 1);
    bool warned = false;
    for (auto& m : log.messages()) warned |= m.text.find("MartScene/missing") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_FALSE(stick->isDragging());
    EXPECT_FALSE(InputScript::parse(R"([{"t": 0, "type": "tap"}])").ok());
}

TEST_F(GuiWorld, AFocusLossLetsGoOfTheUiPointerWithoutAClick) {
    input.pushPointerDown({600, 1150});
    frame();
    EXPECT_TRUE(button->down());
    input.releaseAll();
    frame();
    EXPECT_FALSE(button->down());
    EXPECT_EQ(clicks, 0);
}

TEST_F(GuiWorld, WorldPanelWidgetsFollowTheirPointThroughTheCamera) {
    GameObject* camObj = world.createObject("Cam");
    camObj->transform().setPosition({0, 0, -10});
    auto* cam = camObj->addComponent<Camera>();
    cam->setPixelSize(720, 1280);
    cam->makeMain();
    int ready = 0;
    GameObject* panelObj = world.createObject("WorldUI");
    panelObj->setActive(false);
    auto* panel = panelObj->addComponent<WorldPanel>();
    panel->onEnableInPlayMode.push_back([&] { ++ready; });
    panelObj->setActive(true);
    panelObj->setActive(false);
    panelObj->setActive(true);
    EXPECT_EQ(ready, 1) << "raised on the first enable only";

    auto make = [&](Vec3 worldPos, const char* name) {
        auto* w = stage.create<Graph>(name);
        w->setSize(100, 40);
        w->setPivot(0.5f, 1.0f, true);
        Vec3 l = panel->worldToLocal(worldPos);
        w->setPosition(l.x, l.y);
        w->setZ(l.z);
        panel->root()->addChild(w);
        return w;
    };
    Graph* nearW = make({0, 0, 0}, "near");
    Graph* farW = make({0, 0, 20}, "far");
    Graph* behind = make({0, 0, -20}, "behind");
    frame();
    // The centre of the screen, its bottom edge at the point; the far one drawn first and smaller.
    Vec2 c = nearW->localToGlobal({50, 40});
    EXPECT_NEAR(c.x, 360, 1);
    EXPECT_NEAR(c.y, 640, 1);
    float nearPx = (nearW->localToGlobal({100, 0}) - nearW->localToGlobal({0, 0})).x;
    float farPx = (farW->localToGlobal({100, 0}) - farW->localToGlobal({0, 0})).x;
    EXPECT_GT(nearPx, farPx * 2.5f);
    auto& kids = panel->root()->children();
    EXPECT_LT(std::find(kids.begin(), kids.end(), farW), std::find(kids.begin(), kids.end(), nearW));
    EXPECT_EQ(stage.hitTest({360, 630}), nearW);
    EXPECT_FALSE(behind->projectedTransform()->a != 0);
    // Moving the camera moves the widget on screen.
    camObj->transform().setPosition({1, 0, -10});
    frame();
    EXPECT_LT(nearW->localToGlobal({50, 40}).x, 350);

    world.destroy(panelObj);
    frame();
    EXPECT_TRUE(stage.worldRoots().empty());
}

TEST_F(GuiWorld, WidgetTweensRunOnTheWorldAndStopWithTheWidget) {
    auto* g = stage.create<Graph>("fade");
    stage.root().addChild(g);
    g->setAlpha(0);
    bool done = false;
    tweenAlpha(*g, 1, 0.1f).setEase(Ease::Linear).onComplete([&] { done = true; });
    tweenScale(*g, {2, 2}, 0.1f).setEase(Ease::OutBack);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FLOAT_EQ(g->alpha(), 1);
    EXPECT_FLOAT_EQ(g->scale().x, 2);
    EXPECT_TRUE(done);
    tweenPosition(*g, {300, 300}, 1.0f);
    frame();
    g->dispose();
    for (int i = 0; i < 5; ++i) frame();  // the tween stops with its widget; nothing runs on freed memory
    EXPECT_EQ(killTweens(*button), 0);
}

TEST_F(GuiWorld, GameDrawnIconsLiveInTheAtlasAndLoadersShowThem) {
    std::vector<std::uint8_t> px(16 * 8 * 4, 255);
    auto region = Atlas::instance().addImage("icon/Tomato", 16, 8, px.data());
    ASSERT_TRUE(region);
    auto r = Packages::textureRegion("icon/Tomato");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rect, (Rect{float(region->x), float(region->y), 16, 8}));
    EXPECT_EQ(Atlas::instance().pixel(r->page, region->x, region->y), 0xFFFFFFFFu);
    EXPECT_FALSE(Packages::textureRegion("icon/None"));
    auto* ld = stage.create<Loader>("imgIcon");
    ld->setSize(64, 64);
    ld->setUrl("icon/Tomato");
    EXPECT_EQ(ld->source().atlasKey, "icon/Tomato");
    EXPECT_EQ(ld->contentRect(), (Rect{0, 16, 64, 32}));
    LogCapture log;
    ld->setUrl("icon/None");
    EXPECT_TRUE(ld->source().empty());
    EXPECT_FALSE(log.messages().empty());
}
