// The UI inside a world: pointers that land on the UI never reach the joystick, scripted taps
// press UI objects by path, a tapped text field takes typing and the keys that would steer, world
// panels project their widgets through the camera.
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

using namespace eng;
using namespace eng::gui;

namespace {
// A fresh world for each test, holding a joystick and one full-screen window. The button covers x
// 500 to 700 and y 1100 to 1200, so (600, 1150) is its centre, and (300, 600) lies on neither the
// button nor the text field. The tests aim at these numbers, so moving a widget here means
// changing the pointer positions below.
struct GuiWorld : ::testing::Test {
    World world;
    // The two references are initialised from the world, so it has to stay declared above them;
    // members are built in the order they are declared.
    InputSystem& input = world.ensureSystem<InputSystem>();
    Stage& stage = stageOf(world);
    VirtualJoystick* stick = nullptr;
    Button* button = nullptr;
    TextInput* field = nullptr;
    Window* win = nullptr;
    int clicks = 0;

    void SetUp() override {
        registerInputComponents();
        registerGuiComponents();
        // The same size as the window's content, so UI positions and pointer positions are the
        // same numbers.
        input.setScreenSize(720, 1280);
        stick = world.createObject("Stick")->addComponent<VirtualJoystick>();
        // A drag of 100 px to one side is full deflection.
        stick->radius = 100;
        win = stage.create<Window>("MartScene");
        auto* content = stage.create<Panel>("frame");
        content->setSize(720, 1280);
        win->setContentPane(content);
        win->makeFullScreen(stage.root());
        button = stage.create<Button>("btnUpgrade");
        button->setSize(200, 100);
        button->setPosition(500, 1100);
        content->addChild(button);
        button->onClick([this](PointerEvent&) { ++clicks; });
        field = stage.create<TextInput>("txtMoney");
        field->setSize(400, 60);
        field->setPosition(100, 100);  // its centre: (300, 130)
        content->addChild(field);
        win->show();
        world.frame(0.02f);
    }
    void frame() { world.frame(0.02f); }
    // Press and release are queued together and handled by one frame, so a click has already been
    // counted when this returns.
    void tapAt(Vec2 p) {
        input.pushPointerDown(p);
        input.pushPointerUp(p);
        frame();
    }
    // The frame runs after the change, so a check that follows sees what the world made of it.
    void key(Key k, bool down) {
        input.setKey(k, down);
        frame();
    }
};
}  // namespace

TEST_F(GuiWorld, ATappedFieldTakesTypingAndTheKeysThatWouldSteer) {
    key(Key::D, true);  // held from before the field takes focus
    EXPECT_NEAR(stick->horizontal(), 1, 1e-4f);
    tapAt({300, 130});
    ASSERT_TRUE(field->focused());
    EXPECT_TRUE(input.textFocused());
    EXPECT_FALSE(input.key(Key::D)) << "a held key stops steering once a field has focus";
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);
    // Each key is released again before the next, so every check concerns one key alone.
    for (Key k : {Key::W, Key::Up, Key::Space}) {
        key(k, true);
        EXPECT_FALSE(input.key(k)) << keyName(k);
        EXPECT_FLOAT_EQ(stick->vertical(), 0) << keyName(k);
        key(k, false);
    }
    // Both pieces arrive in the same frame and are appended in order: characters of one, two and
    // three bytes, six bytes in all.
    input.pushText("5\xC3\xA9");  // "5é"
    input.pushText("\xE2\x82\xAC");  // "€"
    frame();
    EXPECT_EQ(field->text(), "5\xC3\xA9\xE2\x82\xAC");
    // A second press without a release between them counts as a repeat. The first removes the
    // three bytes of the euro sign, the second the two of the accented letter, and "5" is left.
    input.setKey(Key::Backspace, true);  // and once more as the key repeats
    input.setKey(Key::Backspace, true);
    input.setKey(Key::Backspace, false);
    frame();
    EXPECT_EQ(field->text(), "5") << "each Backspace takes one whole character";
    key(Key::Escape, true);
    EXPECT_TRUE(input.key(Key::Escape)) << "Escape still reaches the game";
    key(Key::Escape, false);

    // A tap outside any UI object ends the typing; the keys steer again.
    tapAt({300, 600});
    EXPECT_FALSE(field->focused());
    EXPECT_FALSE(input.textFocused());
    key(Key::W, true);
    EXPECT_NEAR(stick->vertical(), 1, 1e-4f);
    key(Key::W, false);
    // Captured from here on, so the warning has to come from the text pushed with no field
    // focused.
    LogCapture log;
    input.pushText("7");
    frame();
    EXPECT_EQ(field->text(), "5");
    EXPECT_TRUE(log.contains("no text field in focus", LogLevel::Warning));

    // A tap on another UI object also takes focus away.
    tapAt({300, 130});
    ASSERT_TRUE(field->focused());
    // The centre of the button: one tap both ends the typing and counts as a click, taking clicks
    // from 0 to 1.
    tapAt({600, 1150});
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiWorld, TypingKeepsToTheLimitAndRefusesBrokenText) {
    tapAt({300, 130});
    ASSERT_TRUE(field->focused());
    // A maxLength of 0 means the field sets no limit itself, and kTypedLimit then cuts the text.
    // In the malformed case the lone FF, the C3 with no second byte and the three-byte surrogate
    // ED A0 80 each become one replacement character, while the "(" after C3 is kept.
    struct Case {
        const char* name;
        int maxLength;
        std::string typed;
        std::string shown;
        bool logged;
    } cases[] = {
        {"the field's own limit", 4, "12345678", "1234", false},
        {"the limit counts characters", 3, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9", false},
        {"no limit of its own", 0, std::string(5000, 'x'), std::string(TextInput::kTypedLimit, 'x'), false},
        {"malformed UTF-8", 0, "a\xFF\xC3(b\xED\xA0\x80", "a\xEF\xBF\xBD\xEF\xBF\xBD(b\xEF\xBF\xBD", true},
        {"control characters", 0, "1\n2\t3\x7F", "123", false},
    };
    // The field keeps its focus from the tap above through all the cases; only its text and limit
    // are set anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText("");
        field->maxLength = c.maxLength;
        // A capture for each round, so a warning from one case can't count for the next.
        LogCapture log;
        input.pushText(c.typed);
        frame();
        EXPECT_EQ(field->text(), c.shown);
        EXPECT_EQ(log.contains("not valid UTF-8", LogLevel::Warning), c.logged);
    }
    // Full: more typing changes nothing and tells no listener.
    field->maxLength = 2;
    field->setText("12");
    int changes = 0;
    // Attached after setText, so only typing can raise the count.
    field->onChanged = [&](TextInput&) { ++changes; };
    input.pushText("3");
    frame();
    EXPECT_EQ(field->text(), "12");
    EXPECT_EQ(changes, 0);

    // Enter ends the typing: the field's submit runs and the keys steer again.
    int submits = 0;
    field->onSubmit = [&](TextInput&) { ++submits; };
    // Press and release together give a single submit.
    key(Key::Enter, true);
    key(Key::Enter, false);
    EXPECT_EQ(submits, 1);
    EXPECT_FALSE(field->focused());

    // A field hidden with its window keeps no focus, so it swallows no keys.
    tapAt({300, 130});
    ASSERT_TRUE(field->focused());
    stage.hideWindowImmediately(win);
    frame();
    EXPECT_FALSE(input.textFocused());
    key(Key::W, true);
    EXPECT_NEAR(stick->vertical(), 1, 1e-4f);
}

TEST_F(GuiWorld, ScriptedTextFocusesTheFieldByPathAndTypes) {
    LogCapture log;
    InputScript script = InputScript::parse(R"([
        {"t": 0, "type": "text", "target": "MartScene/txtMoney", "text": "500"},
        {"t": 0.05, "type": "key", "key": "Backspace"},
        {"t": 0.05, "type": "text", "target": "MartScene/txtMoney", "text": "7"},
        {"t": 0.1, "type": "text", "target": "MartScene/missing", "text": "9"}])");
    ASSERT_TRUE(script.ok());
    input.play(script);
    // Eight frames make 0.16 s, past the last step at 0.1. The field goes "500", "50", "507": the
    // two steps at 0.05 run in the order they are listed, since the other way round would leave
    // "500".
    for (int i = 0; i < 8; ++i) frame();
    EXPECT_EQ(field->text(), "507");
    EXPECT_TRUE(field->focused());
    EXPECT_TRUE(log.contains("MartScene/missing", LogLevel::Warning));
    // Focusing a field by its path neither clicks the button nor starts a drag on the joystick.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(stick->isDragging());
}

TEST_F(GuiWorld, ATapOnAButtonDoesNotMoveTheJoystick) {
    input.pushPointerDown({600, 1150});
    // Still on the button, but 80 px from the press, which would steer if the joystick had seen
    // it.
    input.pushPointerMove({680, 1150});
    frame();
    EXPECT_FALSE(stick->isDragging());
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);
    EXPECT_FALSE(input.pointerHeld()) << "the game never saw the press";
    // A move in a later frame: the UI keeps the pointer for the whole press, not just for the
    // frame it began in.
    input.pushPointerMove({690, 1160});
    frame();
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);
    // Released at another point of the same button, which still makes a click, while the game is
    // told of no release.
    input.pushPointerUp({650, 1150});
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(input.pointerReleased());
}

TEST_F(GuiWorld, ADragOutsideAnyUiObjectStillMovesThePlayer) {
    input.pushPointerDown({300, 600});
    // 100 px to the right, exactly the joystick's radius, so the deflection is 1.
    input.pushPointerMove({400, 600});
    frame();
    EXPECT_TRUE(stick->isDragging());
    EXPECT_NEAR(stick->horizontal(), 1, 1e-4f);
    // While it is held the joystick is drawn: base and knob.
    DrawList list;
    stage.buildDrawList(list);
    bool atKnob = false;
    // One vertex within 2 px of x = 400, where the pointer is, and within 60 px of y = 600 is
    // enough.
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
    // The path is looked up when its step runs, not in play, so capturing from here still catches
    // the warning.
    LogCapture log;
    // Five frames make 0.1 s, enough for the step at 0.05.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(clicks, 1);
    bool warned = false;
    for (auto& m : log.messages()) warned |= m.text.find("MartScene/missing") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_FALSE(stick->isDragging());
    // A tap that doesn't say where is refused by parse, before anything plays.
    EXPECT_FALSE(InputScript::parse(R"([{"t": 0, "type": "tap"}])").ok());
}

TEST_F(GuiWorld, AFocusLossLetsGoOfTheUiPointerWithoutAClick) {
    input.pushPointerDown({600, 1150});
    frame();
    EXPECT_TRUE(button->down());
    // The pointer is still over the button here, yet the press is dropped rather than finished.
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
    // Inactive while the callback is attached, so the first enable can't come before it.
    panelObj->setActive(false);
    auto* panel = panelObj->addComponent<WorldPanel>();
    panel->onEnableInPlayMode.push_back([&] { ++ready; });
    panelObj->setActive(true);
    panelObj->setActive(false);
    panelObj->setActive(true);
    EXPECT_EQ(ready, 1) << "raised on the first enable only";

    // Puts a 100 x 40 widget at a world point. The pivot is also its anchor, so the position set
    // is that of its bottom centre, local (50, 40), in the panel's own space.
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
    // Widths on screen shrink with distance: the near widget is 10 units from the camera and the
    // far one 30, a ratio of 3, and the check asks for more than 2.5.
    float nearPx = (nearW->localToGlobal({100, 0}) - nearW->localToGlobal({0, 0})).x;
    float farPx = (farW->localToGlobal({100, 0}) - farW->localToGlobal({0, 0})).x;
    EXPECT_GT(nearPx, farPx * 2.5f);
    // Children are drawn in order, so the far widget has to come first for the near one to cover
    // it.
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
    // 0.2 s, twice the length of the tweens. OutBack overshoots on its way but ends exactly on its
    // target.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FLOAT_EQ(g->alpha(), 1);
    EXPECT_FLOAT_EQ(g->scale().x, 2);
    EXPECT_TRUE(done);
    // One second long, so it is still running when the widget is disposed of a frame later.
    tweenPosition(*g, {300, 300}, 1.0f);
    frame();
    g->dispose();
    for (int i = 0; i < 5; ++i) frame();  // the tween stops with its widget; nothing runs on freed memory
    EXPECT_EQ(killTweens(*button), 0);
}

TEST_F(GuiWorld, GameDrawnIconsLiveInTheAtlasAndLoadersShowThem) {
    // Four bytes a pixel, all 255, which reads back below as 0xFFFFFFFF.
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
    // 16 x 8 fits 64 x 64 at the smaller of 64 / 16 = 4 and 64 / 8 = 8, giving 64 x 32, centred
    // with (64 - 32) / 2 = 16 above.
    EXPECT_EQ(ld->contentRect(), (Rect{0, 16, 64, 32}));
    LogCapture log;
    // An unknown address empties the loader instead of leaving the last icon showing, and logs it.
    ld->setUrl("icon/None");
    EXPECT_TRUE(ld->source().empty());
    EXPECT_FALSE(log.messages().empty());
}
