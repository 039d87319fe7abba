#include <gtest/gtest.h>

#include "platform/gui/gear.h"
#include "platform/gui/gui.h"
#include "platform/log/log.h"

using namespace eng;
using namespace eng::gui;

namespace {
// A stage of exactly the design size: one pixel per design unit.
struct GuiStage : ::testing::Test {
    Stage stage;
    GuiStage() { stage.setScreenSize(720, 1280); }
    Button* button(Panel& parent, const char* name, Rect r) {
        auto* b = stage.create<Button>(name);
        b->setSize(r.width, r.height);
        b->setPosition(r.x, r.y);
        parent.addChild(b);
        return b;
    }
    void tap(Vec2 p) {
        stage.pointerDown(p);
        stage.pointerUp(p);
    }
};
}  // namespace

TEST_F(GuiStage, ContentScaleFitsThePortraitDesign) {
    struct Case {
        int w, h;
        float scale;
        Vec2 root;
    } cases[] = {{720, 1280, 1, {720, 1280}},
                 {1080, 1920, 1.5f, {720, 1280}},
                 {1080, 2400, 1.5f, {720, 1600}},   // tall phone: more height
                 {1280, 720, 0.5625f, {2275.5f, 1280}}};  // landscape window: more width
    for (auto& c : cases) {
        stage.setScreenSize(c.w, c.h);
        EXPECT_FLOAT_EQ(stage.contentScale(), c.scale) << c.w << "x" << c.h;
        EXPECT_NEAR(stage.root().width(), c.root.x, 0.5f);
        EXPECT_NEAR(stage.root().height(), c.root.y, 0.5f);
    }
    stage.setScreenSize(0, 100);  // ignored
    EXPECT_FLOAT_EQ(stage.contentScale(), 0.5625f);
}

TEST_F(GuiStage, TopmostTouchableWidgetIsHitAndTransparentPanelsLetPointersThrough) {
    auto* hud = stage.create<Panel>("hud");
    hud->setSize(720, 1280);
    stage.root().addChild(hud);
    Button* under = button(*hud, "under", {100, 100, 200, 100});
    Button* over = button(*hud, "over", {150, 120, 200, 100});
    EXPECT_EQ(stage.hitTest({160, 130}), over);
    EXPECT_EQ(stage.hitTest({110, 110}), under);
    EXPECT_EQ(stage.hitTest({600, 900}), nullptr) << "a full-screen transparent panel doesn't take touches";
    over->setTouchable(false);
    EXPECT_EQ(stage.hitTest({160, 130}), under);
    over->setTouchable(true);
    over->setVisible(false);
    EXPECT_EQ(stage.hitTest({160, 130}), under);
    hud->setOpaque(true);
    EXPECT_EQ(stage.hitTest({600, 900}), hud);
    // Rotated and scaled widgets hit by their drawn shape.
    over->setVisible(true);
    over->setPivot(0.5f, 0.5f);
    over->setScale(0.5f, 0.5f);
    EXPECT_NE(stage.hitTest({160, 130}), over);
    EXPECT_EQ(stage.hitTest({250, 170}), over);
}

TEST_F(GuiStage, ClickNeedsPressAndReleaseOverTheSameButtonAndRunsOnce) {
    Button* b = button(stage.root(), "b", {100, 100, 200, 100});
    int clicks = 0, sounds = 0;
    b->onClick([&](PointerEvent&) { ++clicks; });
    stage.onButtonClick = [&](Widget&) { ++sounds; };
    tap({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds, 1);
    // Pressed on the button, released elsewhere: no click; the button keeps the pointer meanwhile.
    EXPECT_TRUE(stage.pointerDown({150, 150}));
    EXPECT_TRUE(b->down());
    EXPECT_TRUE(stage.pointerCaptured());
    stage.pointerMove({600, 900});
    stage.flushMoves();
    stage.pointerUp({600, 900});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->down());
    // Pressed elsewhere, released on the button: no click either.
    EXPECT_FALSE(stage.pointerDown({600, 900}));
    stage.pointerUp({150, 150});
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiStage, EventsBubbleFromTheTargetUpAndStopWhenAsked) {
    auto* card = stage.create<Panel>("card");
    card->setSize(300, 300);
    stage.root().addChild(card);
    Button* b = button(*card, "b", {0, 0, 100, 100});
    std::vector<std::string> order;
    card->onClick([&](PointerEvent& e) { order.push_back("card:" + e.target->name()); });
    b->onClick([&](PointerEvent&) { order.push_back("b"); });
    tap({50, 50});
    EXPECT_EQ(order, (std::vector<std::string>{"b", "card:b"}));
    order.clear();
    b->clearListeners(PointerEventType::Click);
    b->onClick([&](PointerEvent& e) {
        order.push_back("b");
        e.stopPropagation();
    });
    tap({50, 50});
    EXPECT_EQ(order, (std::vector<std::string>{"b"}));
}

TEST_F(GuiStage, AtMostOneMoveIsDispatchedPerFrame) {
    Button* b = button(stage.root(), "b", {0, 0, 400, 400});
    std::vector<Vec2> moves;
    b->on(PointerEventType::TouchMove, [&](PointerEvent& e) { moves.push_back(e.position); });
    stage.pointerDown({10, 10});
    for (int i = 1; i <= 5; ++i) stage.pointerMove({10.0f + i, 10});
    stage.flushMoves();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_FLOAT_EQ(moves[0].x, 15);
    stage.flushMoves();
    EXPECT_EQ(moves.size(), 1u);
    // A move still pending when the pointer comes up goes first, once.
    stage.pointerMove({30, 10});
    stage.pointerUp({30, 10});
    stage.flushMoves();
    EXPECT_EQ(moves.size(), 2u);
}

TEST_F(GuiStage, RollOverAndOutFollowTheMouse) {
    Button* b = button(stage.root(), "b", {0, 0, 100, 100});
    int over = 0, out = 0;
    b->on(PointerEventType::RollOver, [&](PointerEvent&) { ++over; });
    b->on(PointerEventType::RollOut, [&](PointerEvent&) { ++out; });
    stage.pointerMove({50, 50});
    stage.flushMoves();
    stage.pointerMove({60, 50});
    stage.flushMoves();
    stage.pointerMove({500, 500});
    stage.flushMoves();
    EXPECT_EQ(over, 1);
    EXPECT_EQ(out, 1);
}

TEST_F(GuiStage, TheTopmostModalWindowBlocksTouchesBelowIt) {
    auto* below = stage.create<Window>("below");
    below->setContentPane(stage.create<Panel>());
    below->makeFullScreen(stage.root());
    Button* b = button(*below, "b", {0, 0, 200, 200});
    below->show();
    auto* dialog = stage.create<Window>("dialog");
    dialog->setSize(300, 300);
    dialog->modal = true;
    dialog->show();
    dialog->centerOn(stage.root());
    EXPECT_EQ(stage.topModalWindow(), dialog);
    int clicks = 0;
    b->onClick([&](PointerEvent&) { ++clicks; });
    EXPECT_TRUE(stage.pointerDown({100, 100})) << "the dimming layer takes it";
    stage.pointerUp({100, 100});
    EXPECT_EQ(clicks, 0);
    dialog->hideImmediately();
    tap({100, 100});
    EXPECT_EQ(clicks, 1);
    // The dimming layer is drawn under the modal window.
    dialog->show();
    DrawList list;
    stage.buildDrawList(list);
    bool dark = false;
    for (auto& v : list.vertices) dark |= v.rgba == packColor({0, 0, 0, 0.4f});
    EXPECT_TRUE(dark);
}

TEST_F(GuiStage, DisposingInsideItsOwnHandlerIsSafeAndFreesAtTheEndOfTheUpdate) {
    Button* b = button(stage.root(), "b", {0, 0, 100, 100});
    Handle<Widget> h(b);
    int after = 0;
    b->onClick([&](PointerEvent& e) { e.current->dispose(); });
    b->onClick([&](PointerEvent&) { ++after; });
    tap({50, 50});
    EXPECT_EQ(after, 0) << "no listener runs on a disposed widget";
    EXPECT_TRUE(h.alive()) << "freed only at the end of the update";
    EXPECT_EQ(b->parent(), nullptr);
    stage.update(0.016f, 0.016f);
    EXPECT_FALSE(h.alive());
    EXPECT_EQ(stage.hitTest({50, 50}), nullptr);
}

TEST_F(GuiStage, ControllersSelectPagesByIndexAndNameAndDriveGears) {
    auto* p = stage.create<Panel>("p");
    Controller& c = p->addController("ctrlIcon", {"Porter1", "Employee1", "Employee2"});
    auto* a = stage.create<Graph>("a");
    p->addChild(a);
    auto gear = std::make_unique<Widget::Gear>();
    gear->type = GearType::Display;
    gear->controller = "ctrlIcon";
    gear->pages = {"Employee2"};
    a->addGear(std::move(gear));
    int changes = 0;
    c.onChanged([&](Controller&) { ++changes; });
    c.setSelectedPage("Employee2");
    EXPECT_EQ(c.selectedIndex(), 2);
    EXPECT_TRUE(a->visible());
    c.setSelectedIndex(0);
    EXPECT_EQ(c.selectedPage(), "Porter1");
    EXPECT_FALSE(a->visible());
    EXPECT_EQ(changes, 2);
    LogCapture log;
    c.setSelectedPage("Customer1");
    c.setSelectedIndex(7);
    EXPECT_EQ(c.selectedIndex(), 0);
    EXPECT_EQ(changes, 2);
}

TEST_F(GuiStage, TransitionsCompleteLoopStopAndPause) {
    auto* p = stage.create<Panel>("p");
    stage.root().addChild(p);
    Transition& t = p->addTransition("t0");
    TransitionItem it;
    it.property = TransitionProperty::Alpha;
    it.duration = 1;
    it.from = {0};
    it.hasFrom = true;
    it.to = {1};
    it.ease = Ease::Linear;
    t.addItem(it);
    int done = 0;
    t.play([&] { ++done; });
    stage.update(0.5f, 0.5f);
    EXPECT_NEAR(p->alpha(), 0.5f, 1e-4);
    t.setPaused(true);
    stage.update(0.4f, 0.4f);
    EXPECT_NEAR(p->alpha(), 0.5f, 1e-4);
    t.setPaused(false);
    stage.update(0.6f, 0.6f);
    EXPECT_FLOAT_EQ(p->alpha(), 1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(t.playing());
    // Three plays, then the callback.
    t.play([&] { ++done; }, 3);
    for (int i = 0; i < 5; ++i) stage.update(0.5f, 0.5f);
    EXPECT_TRUE(t.playing());
    stage.update(0.5f, 0.5f);
    EXPECT_FALSE(t.playing());
    EXPECT_EQ(done, 2);
    // Endless, stopped: jumps to the end, no callback unless asked.
    t.play([&] { ++done; }, -1);
    for (int i = 0; i < 7; ++i) stage.update(0.3f, 0.3f);
    EXPECT_TRUE(t.playing());
    t.stop(true, false);
    EXPECT_FLOAT_EQ(p->alpha(), 1);
    EXPECT_EQ(done, 2);
    t.play([&] { ++done; }, -1);
    t.stop(false, true);
    EXPECT_EQ(done, 3);
}

TEST_F(GuiStage, RelationsKeepTheLayoutWhenTheScreenChanges) {
    auto* win = stage.create<Panel>("win");
    win->setSize(720, 1280);
    stage.root().addChild(win);
    win->relations().add(&stage.root(), RelationType::Size);
    auto* topRight = stage.create<Graph>("topRight");
    topRight->setSize(100, 50);
    topRight->setPosition(600, 20);
    win->addChild(topRight);
    topRight->relations().add(win, RelationType::RightRight);
    auto* bottomBar = stage.create<Graph>("bottomBar");
    bottomBar->setSize(720, 100);
    bottomBar->setPosition(0, 1180);
    win->addChild(bottomBar);
    bottomBar->relations().add(win, RelationType::Width);
    bottomBar->relations().add(win, RelationType::BottomBottom);
    auto* centred = stage.create<Graph>("centred");
    centred->setSize(200, 200);
    centred->setPosition(260, 540);
    win->addChild(centred);
    centred->relations().add(win, RelationType::CenterCenter);
    centred->relations().add(win, RelationType::MiddleMiddle);
    auto* label = stage.create<Graph>("label");
    label->setSize(50, 50);
    label->setPosition(550, 20);
    win->addChild(label);
    label->relations().add(topRight, RelationType::RightLeft);

    stage.setScreenSize(1080, 2400);  // root 720 x 1600
    EXPECT_FLOAT_EQ(win->height(), 1600);
    EXPECT_FLOAT_EQ(topRight->x(), 600);
    EXPECT_FLOAT_EQ(bottomBar->y(), 1500);
    EXPECT_FLOAT_EQ(centred->y(), 700);
    stage.setScreenSize(1280, 720);  // root 2275.5 x 1280
    EXPECT_NEAR(topRight->x() + topRight->width(), win->width() - 20, 0.01f);
    EXPECT_NEAR(bottomBar->width(), win->width(), 0.01f);
    EXPECT_FLOAT_EQ(bottomBar->y(), 1180);
    EXPECT_NEAR(centred->x() + 100, win->width() / 2, 0.01f);
    EXPECT_NEAR(label->x() + 50, topRight->x(), 0.01f) << "follows its sibling";
}

TEST_F(GuiStage, WindowHooksRunInOrderAndWaitForTheirSources) {
    struct Source : UiSource {
        bool ready = false;
        std::function<void()> pending;
        bool loaded() const override { return ready; }
        void load(std::function<void()> done) override { pending = std::move(done); }
    };
    struct W : Window {
        std::vector<std::string>* log;
        void onInit() override { log->push_back("init"); }
        void onShown() override { log->push_back("shown"); }
        void onHide() override { log->push_back("hide"); }
    };
    std::vector<std::string> log;
    auto* w = stage.create<W>("w");
    w->log = &log;
    auto src = std::make_unique<Source>();
    Source* s = src.get();
    w->addUiSource(std::move(src));
    w->show();
    EXPECT_TRUE(w->loading());
    EXPECT_TRUE(log.empty());
    s->ready = true;
    s->pending();
    EXPECT_EQ(log, (std::vector<std::string>{"init", "shown"}));
    w->hide();
    EXPECT_FALSE(w->isShowing());
    w->show();
    EXPECT_EQ(log, (std::vector<std::string>{"init", "shown", "hide", "shown"}));
    EXPECT_TRUE(w->isTop());
}

TEST_F(GuiStage, TimersFireOnceOrRepeatAndGoWithTheirOwner) {
    int once = 0, rep = 0;
    int owner = 0;
    stage.timers().add(0.5f, 1, [&] { ++once; });
    Timers::Id r = stage.timers().add(0.2f, 0, [&] { ++rep; }, &owner);
    for (int i = 0; i < 10; ++i) stage.update(0.1f, 0.1f);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(rep, 5);
    EXPECT_TRUE(stage.timers().exists(r));
    stage.timers().removeByOwner(&owner);
    stage.update(1, 1);
    EXPECT_EQ(rep, 5);
    EXPECT_FALSE(stage.timers().exists(r));
}

TEST_F(GuiStage, FindByPathSkipsIntermediateLevels) {
    auto* win = stage.create<Window>("MartScene");
    auto* content = stage.create<Panel>("content");
    auto* frame = stage.create<Panel>("frame");
    content->addChild(frame);
    win->setContentPane(content);
    Button* b = button(*frame, "btnUpgrade", {10, 20, 100, 40});
    EXPECT_EQ(stage.findByPath("MartScene/btnUpgrade"), nullptr) << "not shown yet";
    win->show();
    EXPECT_EQ(win->frame(), frame);
    EXPECT_EQ(stage.findByPath("MartScene/btnUpgrade"), b);
    EXPECT_EQ(stage.findByPath("MartScene/content/frame/btnUpgrade"), b);
    EXPECT_EQ(stage.findByPath("MartScene/nothing"), nullptr);
    auto at = stage.screenCenter(*b);
    ASSERT_TRUE(at);
    EXPECT_FLOAT_EQ(at->x, 60);
    EXPECT_FLOAT_EQ(at->y, 40);
}

TEST_F(GuiStage, SoftShadowsOfPillsStayInsideTheirBlur) {
    // A pill: the corner radius is half the height, so its straight sides have length 0.
    for (float radius : {38.0f, 20.0f, 0.0f}) {
        auto* g = stage.create<Graph>("pill");
        ShapeStyle s;
        s.type = ShapeType::RoundRect;
        s.radius = radius;
        s.lineSize = 2;
        s.shadowBlur = 12;
        s.shadowOffset = {0, 6};
        s.shadowColor = {0, 0, 0, 0.4f};
        g->setStyle(s);
        g->setSize(250, 76);
        g->setPosition(100, 100);
        stage.root().addChild(g);
        DrawList list;
        stage.buildDrawList(list);
        ASSERT_FALSE(list.vertices.empty());
        for (auto& v : list.vertices) {
            EXPECT_GE(v.x, 100 - 12.0f) << "radius " << radius;
            EXPECT_LE(v.x, 350 + 12.0f) << "radius " << radius;
            EXPECT_GE(v.y, 100 - 12.0f) << "radius " << radius;
            EXPECT_LE(v.y, 176 + 6 + 12.0f) << "radius " << radius;
        }
        g->dispose();
        stage.update(0, 0);
    }
}

TEST_F(GuiStage, FillMethodsCutTheDrawnArea) {
    auto* img = stage.create<Image>("bar");
    auto v = std::make_shared<VectorImage>();
    v->size = {100, 100};
    VectorLayer l;
    l.rect = {0, 0, 100, 100};
    v->layers.push_back(l);
    ImageSource src;
    src.vector = v;
    img->setSource(src);
    img->setSize(100, 100);
    stage.root().addChild(img);
    auto extent = [&] {
        DrawList list;
        stage.buildDrawList(list);
        Rect r{1e9f, 1e9f, 0, 0};
        float maxX = -1e9f, maxY = -1e9f;
        for (std::uint32_t i : list.indices) {
            r.x = std::min(r.x, list.vertices[i].x);
            r.y = std::min(r.y, list.vertices[i].y);
            maxX = std::max(maxX, list.vertices[i].x);
            maxY = std::max(maxY, list.vertices[i].y);
        }
        r.width = maxX - r.x;
        r.height = maxY - r.y;
        return r;
    };
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Rect expect;  // drawn bounds, to within the 1-pixel antialiased rim
    } cases[] = {{FillMethod::Horizontal, 0, 0.25f, {0, 0, 25, 100}},
                 {FillMethod::Horizontal, 1, 0.25f, {75, 0, 25, 100}},
                 {FillMethod::Vertical, 1, 0.5f, {0, 50, 100, 50}},
                 {FillMethod::Radial360, 0, 0.25f, {50, 0, 50, 50}},   // top, clockwise a quarter: top-right
                 {FillMethod::Radial90, 0, 1.0f, {0, 0, 100, 100}}};
    for (auto& c : cases) {
        img->fill() = {c.method, c.origin, true, c.amount};
        Rect r = extent();
        EXPECT_NEAR(r.x, c.expect.x, 1.0f) << int(c.method) << "/" << c.origin;
        EXPECT_NEAR(r.y, c.expect.y, 1.0f) << int(c.method) << "/" << c.origin;
        EXPECT_NEAR(r.width, c.expect.width, 1.5f) << int(c.method) << "/" << c.origin;
        EXPECT_NEAR(r.height, c.expect.height, 1.5f) << int(c.method) << "/" << c.origin;
    }
    img->setFillAmount(0);
    img->fill().method = FillMethod::Radial360;
    DrawList list;
    stage.buildDrawList(list);
    EXPECT_TRUE(list.indices.empty());
}
