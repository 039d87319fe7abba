/*
 * Drives WindowManager through the life of a window: register, open, hide, show again, close and
 * dispose. Small window classes record what happens to them, and the fixture registers each under
 * an id with a skin from the Test package. Opening finishes within the call, while a closed window
 * is destroyed only once a frame has run, so tests step the world after closing. Further tests
 * cover full-screen occlusion, the active-state callback and a change of world.
 */
#include <gtest/gtest.h>

#include "tests/ui/ui_test_support.h"
#include "ui/OcclusionFullWinExtend.h"

namespace {

using uitest::Skin;

// The counters are static so that they can be read after a window is gone. SETTING and
// FLY_CURRENCY share the class and so the counts; SetUp sets them to zero for every test.
struct PlainWindow : WindowExtend {
    static inline int built = 0, inits = 0, disposes = 0, closeClicks = 0;
    explicit PlainWindow() { ++built; }
    void dispose() override {
        // Looks at the state before the base call changes it, so a repeated dispose is not counted
        // twice.
        if (!isDisposed()) ++disposes;
        WindowExtend::dispose();
    }

protected:
    void onInit() override {
        WindowExtend::onInit();
        ++inits;
    }
    void OnCloseBtnClick() override {
        ++closeClicks;
        WindowExtend::OnCloseBtnClick();
    }
};

// The constructor's parameters match the types given to MakeWindowType at registration; values
// passed to Open are checked against those.
struct ArgWindow : WindowExtend {
    int value;
    std::string label;
    ArgWindow(int v, std::string l) : value(v), label(std::move(l)) {}
};

struct FadingWindow : WindowExtend {
    // Chooses the animated show and hide, which makes this the window whose close takes several
    // frames.
    FadingWindow() { UseStandScaleFadeAnm(); }
};

// Remembers the last occlusion notice, so a test can tell whether the window was told to show or
// to hide its content.
struct FullWindow : OcclusionFullWinExtend {
    bool shown = true;
    FullWindow() { fitType = FitScreen::FullScreen; }

protected:
    void OnUpdateOcclus(bool show) override { shown = show; }
};

class WindowManagerTest : public uitest::UiWorldTest {
protected:
    void SetUp() override {
        // The base resets WindowManager, so the registrations have to come after it.
        UiWorldTest::SetUp();
        PlainWindow::built = PlainWindow::inits = PlainWindow::disposes = PlainWindow::closeClicks = 0;
        WindowManager::Register(WindowId::SETTING, "Test", {}, Skin("FrameWithClose"), MakeWindowType<PlainWindow>(), false);
        // The last argument allows several instances at once. FLY_CURRENCY is the only kind here
        // that has it.
        WindowManager::Register(WindowId::FLY_CURRENCY, "Test", {}, Skin("Dialog"), MakeWindowType<PlainWindow>(), true);
        WindowManager::Register(WindowId::FINISH, "Test", {}, Skin("Dialog"), MakeWindowType<ArgWindow, int, std::string>(), false);
        WindowManager::Register(WindowId::WATCH_SUITCASE_AD, "Test", {}, Skin("Dialog"), MakeWindowType<FadingWindow>(), false);
        WindowManager::Register(WindowId::MART_SCENE, "Test", {}, Skin("Dialog"), MakeWindowType<FullWindow>(), false);
        WindowManager::Register(WindowId::MART_CONVERT_ITEM, "Test", {}, Skin("Dialog"), MakeWindowType<FullWindow>(), false);
    }
    // Clicks a widget through the stage's input, as a finger would.
    void click(eng::gui::Widget& w) {
        auto c = stage().screenCenter(w);
        // This ends only the helper: the calling test runs on and then fails on its own click
        // checks.
        ASSERT_TRUE(c.has_value());
        stage().pointerDown(*c);
        stage().pointerUp(*c);
    }
};

TEST_F(WindowManagerTest, OpenBuildsInitialisesAndShowsBeforeReturning) {
    bool opened = false;
    WindowManager::Open(WindowId::SETTING, [&] { opened = true; }, {});
    // Read without stepping a frame, so the callback must have run inside Open.
    EXPECT_TRUE(opened);
    EXPECT_TRUE(WindowManager::IsOpened(WindowId::SETTING));
    EXPECT_FALSE(WindowManager::IsOpening(WindowId::SETTING));
    WindowExtend* w = WindowManager::GetWindow(WindowId::SETTING);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isShowing());
    EXPECT_EQ(PlainWindow::inits, 1);
    // The uuid is 32 lowercase hex digits with no dashes.
    EXPECT_EQ(w->uuid().size(), 32u);
    EXPECT_EQ(w->uuid().find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(WindowManagerTest, ASecondOpenOfAShownSingleWindowIsRefused) {
    eng::LogCapture log;
    WindowManager::Open(WindowId::SETTING);
    WindowManager::Open(WindowId::SETTING);
    EXPECT_TRUE(log.contains("@WindowManager window has added into stage SETTING", eng::LogLevel::Warning));
    // One construction shows that the second request was turned down before a window was built,
    // not built and thrown away.
    EXPECT_EQ(PlainWindow::built, 1);
    EXPECT_EQ(WindowManager::GetWindows(WindowId::SETTING).size(), 1u);
}

TEST_F(WindowManagerTest, ValuesReachTheConstructorAndWrongValuesOpenNothing) {
    WindowManager::Open(WindowId::FINISH, 7, std::string("won"));
    auto* w = dynamic_cast<ArgWindow*>(WindowManager::GetWindow(WindowId::FINISH));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->value, 7);
    EXPECT_EQ(w->label, "won");
    WindowManager::Close(WindowId::FINISH);
    // Lets the first window's removal finish, so the final null check can only concern the refused
    // open.
    step();
    eng::LogCapture log;
    // One string where an int and a string are registered: the mismatch is logged, and the id must
    // not stay marked as opening.
    WindowManager::Open(WindowId::FINISH, std::string("wrong"));
    EXPECT_TRUE(log.contains("@WindowManager wrong values for FINISH", eng::LogLevel::Error));
    EXPECT_FALSE(WindowManager::IsOpening(WindowId::FINISH));
    EXPECT_EQ(WindowManager::GetWindow(WindowId::FINISH), nullptr);
}

TEST_F(WindowManagerTest, UnregisteredAndClasslessKindsOpenNothing) {
    eng::LogCapture log;
    WindowManager::Open(WindowId::CONFIRM);
    EXPECT_TRUE(log.contains("@WindowManager unregister CONFIRM", eng::LogLevel::Warning));
    // An empty WindowType registers the id without a class to build, which is a different refusal
    // from an id that was never registered.
    WindowManager::Register(WindowId::EVALUATE, "Test", {}, Skin("Dialog"), WindowType{}, false);
    WindowManager::Open(WindowId::EVALUATE);
    EXPECT_TRUE(log.contains("not available EVALUATE"));
    EXPECT_FALSE(WindowManager::IsOpening(WindowId::EVALUATE));
    // Closing what was never opened says nothing.
    log.clear();
    WindowManager::Close(WindowId::EVALUATE);
    // The string overload takes a uuid, and no window has this one.
    WindowManager::Close(std::string("0123"));
    EXPECT_EQ(log.count(eng::LogLevel::Warning), 0);
}

TEST_F(WindowManagerTest, ClosingEveryInstanceOfAMultiKindWalksASnapshot) {
    WindowManager::Open(WindowId::FLY_CURRENCY);
    WindowManager::Open(WindowId::FLY_CURRENCY);
    WindowManager::Open(WindowId::FLY_CURRENCY);
    ASSERT_EQ(WindowManager::GetWindows(WindowId::FLY_CURRENCY).size(), 3u);
    // Each closed window leaves the kind's list, so walking the live list could skip one. Three
    // opens must give three disposals, all before a frame runs.
    WindowManager::Close(WindowId::FLY_CURRENCY);
    EXPECT_TRUE(WindowManager::GetWindows(WindowId::FLY_CURRENCY).empty());
    EXPECT_EQ(PlainWindow::disposes, 3);
    step();
}

TEST_F(WindowManagerTest, OnlyHideOnAMultiKindDisposesAndLeavesNoStaleEntry) {
    eng::LogCapture log;
    WindowManager::Open(WindowId::FLY_CURRENCY);
    // A copy, because the uuid is still needed for the lookup after its window has left the list.
    const std::string uuid = WindowManager::GetWindows(WindowId::FLY_CURRENCY).front();
    // True asks to hide only. A kind with several instances cannot be shown again by its id, so
    // the request is logged as an error and the window is disposed instead.
    WindowManager::Close(uuid, true);
    EXPECT_TRUE(log.contains("@WindowExtend multi open window must be dispose when close!", eng::LogLevel::Error));
    EXPECT_EQ(WindowManager::GetWindow(uuid), nullptr);
    EXPECT_EQ(PlainWindow::disposes, 1);
    step();
}

TEST_F(WindowManagerTest, AnOnlyHiddenWindowShowsAgainAndItsCloseFinishesAtOnce) {
    WindowManager::Open(WindowId::SETTING);
    WindowExtend* w = WindowManager::GetWindow(WindowId::SETTING);
    WindowManager::Close(w->uuid(), true);
    // Hidden is not closed: the window stops showing but keeps its id occupied.
    EXPECT_FALSE(w->isShowing());
    EXPECT_TRUE(WindowManager::IsOpened(WindowId::SETTING));
    // Open again: the same instance, not initialised again.
    WindowManager::Open(WindowId::SETTING);
    // Comparing pointers proves that the hidden instance came back; the counters below confirm
    // that nothing was built or initialised again.
    EXPECT_EQ(WindowManager::GetWindow(WindowId::SETTING), w);
    EXPECT_TRUE(w->isShowing());
    EXPECT_EQ(PlainWindow::built, 1);
    EXPECT_EQ(PlainWindow::inits, 1);
    // Hidden again, then closed for good: no hide runs, yet the close ends and the id is free.
    WindowManager::Close(w->uuid(), true);
    WindowManager::Close(WindowId::SETTING);
    // Checked before any step: a close that waited for a hide to end would hang here, as the
    // window is already hidden.
    EXPECT_FALSE(WindowManager::IsClosing(WindowId::SETTING));
    EXPECT_FALSE(WindowManager::IsOpened(WindowId::SETTING));
    EXPECT_EQ(WindowManager::GetWindow(WindowId::SETTING), nullptr);
    EXPECT_EQ(PlainWindow::disposes, 1);
    step();
    WindowManager::Open(WindowId::SETTING);
    // Two builds, so the id was really released and this is a new instance.
    EXPECT_EQ(PlainWindow::built, 2);
}

TEST_F(WindowManagerTest, AWindowClosedFromItsOwnButtonIsDisposedAfterTheClick) {
    WindowManager::Open(WindowId::SETTING);
    WindowExtend* w = WindowManager::GetWindow(WindowId::SETTING);
    ASSERT_NE(w->frame(), nullptr);
    eng::gui::Widget* close = w->frame()->child("btnClose");
    ASSERT_NE(close, nullptr);
    // The handle tells when the object itself goes. The click disposes the window, but its
    // destruction waits for the next frame, since the button's handler is still running inside it.
    eng::Handle<WindowExtend> h(w);
    click(*close);
    EXPECT_EQ(PlainWindow::closeClicks, 1);  // one route only
    EXPECT_EQ(PlainWindow::disposes, 1);
    EXPECT_FALSE(WindowManager::IsOpened(WindowId::SETTING));
    step();
    EXPECT_FALSE(h.alive());
}

TEST_F(WindowManagerTest, TheCloseButtonStaysWiredOnceAcrossReShows) {
    WindowManager::Open(WindowId::SETTING);
    WindowExtend* w = WindowManager::GetWindow(WindowId::SETTING);
    WindowManager::Close(w->uuid(), true);
    WindowManager::Open(WindowId::SETTING);
    click(*w->frame()->child("btnClose"));
    // If every show wired the button again, this click would count twice.
    EXPECT_EQ(PlainWindow::closeClicks, 1);
    EXPECT_EQ(PlainWindow::disposes, 1);
    step();
}

TEST_F(WindowManagerTest, AnimatedCloseRefusesAReopenUntilItEnds) {
    eng::LogCapture log;
    WindowManager::Open(WindowId::WATCH_SUITCASE_AD);
    // The durations are static, so opening this window changes them for all; the fixture's
    // TearDown restores the defaults.
    EXPECT_FLOAT_EQ(WindowExtend::fadeInDuration, 0.46f);
    EXPECT_FLOAT_EQ(WindowExtend::fadeOutDuration, 0.36f);
    // 30 frames are 0.5 s, more than the 0.46 s fade in.
    step(30);  // past the show
    WindowManager::Close(WindowId::WATCH_SUITCASE_AD);
    // Until the hide has run out the id counts as closing, and an open in that time is refused
    // with a warning, not queued.
    EXPECT_TRUE(WindowManager::IsClosing(WindowId::WATCH_SUITCASE_AD));
    WindowManager::Open(WindowId::WATCH_SUITCASE_AD);
    EXPECT_TRUE(log.contains("@WindowManager can't open closing window WATCH_SUITCASE_AD", eng::LogLevel::Warning));
    step(30);  // 0.5 s: the 0.36 s hide has ended
    EXPECT_FALSE(WindowManager::IsClosing(WindowId::WATCH_SUITCASE_AD));
    EXPECT_FALSE(WindowManager::IsOpened(WindowId::WATCH_SUITCASE_AD));
}

TEST_F(WindowManagerTest, OnlyTheTopFullScreenWindowShowsAndClosingItRevealsTheOneBelow) {
    WindowManager::Open(WindowId::MART_SCENE);
    WindowManager::Open(WindowId::MART_CONVERT_ITEM);
    auto* below = dynamic_cast<FullWindow*>(WindowManager::GetWindow(WindowId::MART_SCENE));
    auto* top = dynamic_cast<FullWindow*>(WindowManager::GetWindow(WindowId::MART_CONVERT_ITEM));
    UIStacker::OcclusionFullWinUpdate(false);
    EXPECT_TRUE(top->shown);
    // Only the window opened last stays visible; the one below is told to hide.
    EXPECT_FALSE(below->shown);
    top->Close();
    // No second OcclusionFullWinUpdate call is made, so closing the top window has to trigger the
    // update itself.
    EXPECT_TRUE(below->shown);
    // Full-screen windows keep the root's size whatever the banner strip.
    OcclusionFullWinExtend::FixBottomHeight = 70;
    UIStacker::AdaptWinValidateSize();
    EXPECT_FLOAT_EQ(below->height(), stage().root().height());
    // The height is static and the fixture does not restore it, so it goes back to zero here.
    OcclusionFullWinExtend::FixBottomHeight = 0;
    step();
}

TEST_F(WindowManagerTest, TheActiveStateNamesTheTopVisibleWindow) {
    std::vector<std::string> states;
    // These static hooks link the windows to UIStacker; without them no state change would be
    // reported.
    WindowExtend::calleeWindowOpen = calleeVoid(&UIStacker::OnWindowOpen);
    WindowExtend::calleeWindowClose = calleeVoid(&UIStacker::OnWindowClose);
    UIStacker::OnActiveChange = calleeStr2Void([&](const std::string& s) { states.push_back(s); });
    WindowManager::Open(WindowId::SETTING);
    WindowManager::Close(WindowId::SETTING);
    // One entry for the open and one for the close: the window's name with "WIN_" in front, then
    // "STATE_NONE" when no window is left.
    EXPECT_EQ(states, (std::vector<std::string>{"WIN_SETTING", "STATE_NONE"}));
    step();
}

TEST_F(WindowManagerTest, AWindowWhoseStageWentAwayDoesNotBlockTheNextOpen) {
    WindowManager::Open(WindowId::SETTING);
    {
        eng::World other;
        other.makeActive();
        eng::gui::stageOf(other).setScreenSize(720, 1280);
        // The first world's stage still holds the window; a new world of its own would start clean.
        WindowManager::ForgetInstances();
        // Works without registering again, so ForgetInstances drops the windows but keeps the
        // kinds.
        WindowManager::Open(WindowId::SETTING);
        EXPECT_TRUE(WindowManager::IsOpened(WindowId::SETTING));
        // Called before the inner world is destroyed, so the manager does not keep a window whose
        // stage is going away.
        WindowManager::ForgetInstances();
    }
    // The inner world was the active one and is gone now, so the fixture's own world takes over
    // again before TearDown.
    world.makeActive();
}

}  // namespace
