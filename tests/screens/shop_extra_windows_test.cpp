// The coin fly, the offer to enter the runner and the shop's developer panel in the booted shop.
#include <gtest/gtest.h>

#include <string>

#include "foundation/msg_type.h"
#include "mart/MartPlayer.h"
#include "mart/GameTool.h"
#include "platform/gui/controller.h"
#include "platform/gui/label.h"
#include "platform/gui/loader.h"
#include "platform/gui/transition.h"
#include "platform/log/log.h"
#include "screens/FlyCurrencyWindow.h"
#include "screens/GmUIMartWindow.h"
#include "screens/MartAskEnterParkourWindow.h"
#include "services/AnalysticsUtil.h"
#include "shop_window_test_support.h"

namespace {

// The last analytics event's parameter of that name, or -1.
int LastParam(const std::string& name) {
    // The pointer form of any_cast gives null when the value holds another type, so a parameter of
    // that name that is not an int is passed over. A result of -1 therefore means "missing" or
    // "not an int".
    for (const auto& [key, value] : AnalysticsUtil::params())
        if (key == name)
            if (const int* v = std::any_cast<int>(&value)) return *v;
    return -1;
}

class ShopExtraWindowsTest : public shoptest::ShopWindowTest {
protected:
    // Capturing begins when the fixture is constructed, before SetUp, so lines logged while the
    // shop boots are in it too. Tests that need only fresh lines call clear() first.
    eng::LogCapture log;
    std::vector<FlyCurrencyWindow*> flies() const { return WindowManager::GetWindows<FlyCurrencyWindow>(); }
    MartAskEnterParkourWindow* ask() const { return window<MartAskEnterParkourWindow>(WindowId::ASK_ENTER_PARKOUR); }
    GmUIMartWindow* panel() const { return window<GmUIMartWindow>(WindowId::GM_UI_MART); }
    // One frame runs with the key down and one with it up, so the game gets to see both the press
    // and the release.
    void press(eng::Key key) {
        auto& input = world.ensureSystem<eng::InputSystem>();
        input.setKey(key, true);
        step(1);
        input.setKey(key, false);
        step(1);
    }
    void pressF1() { press(eng::Key::F1); }
    // Taps the field, erases what it holds and types `text`, as a player at a keyboard would.
    void type(const std::string& path, const std::string& text) {
        tap(path);
        auto* field = dynamic_cast<eng::gui::TextInput*>(find(path));
        ASSERT_NE(field, nullptr) << path;
        ASSERT_TRUE(field->focused()) << "a tap gives the field focus";
        auto& input = world.ensureSystem<eng::InputSystem>();
        // The count is read once before the loop, so it does not matter whether the text shrinks
        // while the presses go in. A field holding "250" gets three backspaces, and only then is
        // the new text pushed.
        for (std::size_t i = field->text().size(); i > 0; --i) {
            input.setKey(eng::Key::Backspace, true);
            input.setKey(eng::Key::Backspace, false);
        }
        input.pushText(text);
        step(1);
    }
};

TEST_F(ShopExtraWindowsTest, EachCoinFlyPlaysOnceAndClosesOnItsOwnEnd) {
    boot();
    WindowManager::Open(WindowId::FLY_CURRENCY);
    // The gap of twelve frames sets the two flies apart in time, so that the first can end while
    // the second is still in the air.
    step(12);
    WindowManager::Open(WindowId::FLY_CURRENCY);
    step(1);
    ASSERT_EQ(flies().size(), 2u) << "the coin fly may be open twice";
    // Each window goes away by itself when its animation ends, so the test holds handles. Their
    // get() turns null then, where a raw pointer would be left dangling.
    eng::Handle<FlyCurrencyWindow> first(flies()[0]), second(flies()[1]);
    EXPECT_TRUE(first->frame()->coin_anim->playing());
    EXPECT_TRUE(second->frame()->coin_anim->playing());
    const float total = first->frame()->coin_anim->totalDuration();
    ASSERT_GT(total, 0.2f);
    // The limit is the animation's full length plus a second. The first fly has already been
    // running for thirteen frames, so it has to end well inside it.
    ASSERT_TRUE(runUntil([&] { return !first.get(); }, total + 1));
    EXPECT_TRUE(second.get()) << "the later one is still flying";
    ASSERT_TRUE(runUntil([&] { return !second.get(); }, 1));
    EXPECT_TRUE(flies().empty());
}

TEST_F(ShopExtraWindowsTest, CoinsHoldStillWhileTheInterfaceIsHidden) {
    boot();
    WindowManager::Open(WindowId::FLY_CURRENCY);
    step(10);
    ASSERT_EQ(flies().size(), 1u);
    eng::Handle<FlyCurrencyWindow> fly(flies()[0]);
    eng::gui::Widget* coin = fly->frame()->icon0.get();
    auto& root = eng::gui::stageOf(world).root();
    root.setVisible(false);
    // Two frames pass before the position is noted, so any last movement around the moment of
    // hiding is not counted against the coins.
    step(2);
    const eng::Vec2 held = coin->position();
    run(3.0f);
    ASSERT_TRUE(fly.get()) << "a hidden interface keeps the coins from finishing";
    EXPECT_EQ(coin->position(), held);
    // Showing the root again must resume the same fly: the coin leaves the held position within
    // three frames, and the window then closes on its own as usual.
    root.setVisible(true);
    step(3);
    EXPECT_NE(coin->position(), held);
    EXPECT_TRUE(runUntil([&] { return !fly.get(); }, 2));
}

// The message id decides both the tip's page and the leave code: ENTER_PARKOUR gives page 1 and
// code 2, LACK_ITEM gives page 0 and code 1. The unknown id 5 falls back to page 0 and code 0.
TEST_F(ShopExtraWindowsTest, EnteringTheRunnerUsesTheLeaveCodeOfTheMessage) {
    struct Case {
        int msgId;
        MartItem item;
        int page;
        int leaveFrom;
    } cases[] = {{MartAskEnterParkourWindow::MsgId::ENTER_PARKOUR, MartItem::NONE, 1, 2},
                 {MartAskEnterParkourWindow::MsgId::LACK_ITEM, MartItem::EGG, 0, 1},
                 {5, MartItem::NONE, 0, 0}};
    // LeaveFromCode is static and needs no window, so the mapping is checked before the shop is
    // booted.
    for (const Case& c : cases) {
        EXPECT_EQ(MartAskEnterParkourWindow::LeaveFromCode(c.msgId), c.leaveFrom) << c.msgId;
    }
    boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msgId);
        openWindow(WindowId::ASK_ENTER_PARKOUR, c.msgId, c.item);
        MartAskEnterParkourWindow* w = ask();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->modal);
        auto* tip = w->frame()->comTip.get();
        EXPECT_EQ(tip->ctrlMsg->selectedIndex(), c.page);
        // Only this case carries a real item. The others pass MartItem::NONE, so there is no icon
        // to compare.
        if (c.msgId == MartAskEnterParkourWindow::MsgId::LACK_ITEM) {
            EXPECT_EQ(tip->imgItem->icon(), GameTool::ItemIdToIconUrl(c.item));
        }
        if (&c == &cases[2]) break;  // the last one stays open to be entered below
        tap("ASK_ENTER_PARKOUR/btnClose");
        step(30);
        EXPECT_FALSE(open(WindowId::ASK_ENTER_PARKOUR)) << "closing stays in the shop";
        EXPECT_EQ(world.sceneName(), "Idle");
    }
    // Entering: the last window, opened with an unknown message, leaves with code 0.
    ASSERT_NE(ask(), nullptr);
    // The handler is called directly here, which allows two calls in a row without a frame between
    // them. The path through the real button is covered by the next test.
    ask()->OnEnterClick();
    EXPECT_EQ(LastParam("leave_from"), 0);
    ask()->OnEnterClick();  // a second tap before the scene goes changes nothing more
    ASSERT_TRUE(runUntil([&] { return world.sceneName() == "StanckGame"; }, 2));
    step(10);
    EXPECT_FALSE(open(WindowId::ASK_ENTER_PARKOUR)) << "leaving the shop closes the window";
    EXPECT_EQ(CommonModel::inst().gameMode(), GameMode::PARKOUR);
}

TEST_F(ShopExtraWindowsTest, TheEnterButtonTakesTheInvitationIntoTheRunnerWithCodeTwo) {
    boot();
    openWindow(WindowId::ASK_ENTER_PARKOUR, MartAskEnterParkourWindow::MsgId::ENTER_PARKOUR, MartItem::NONE);
    ASSERT_NE(ask(), nullptr);
    // The press and release are pushed by hand so that the check can fall right after the frame
    // that handles the release.
    auto& stage = eng::gui::stageOf(world);
    auto& input = world.ensureSystem<eng::InputSystem>();
    auto centre = stage.screenCenter(*find("ASK_ENTER_PARKOUR/btnEnter"));
    ASSERT_TRUE(centre);
    input.pushPointerDown(*centre);
    step(1);
    // The scene change reports the visit's end as the click's last event.
    input.pushPointerUp(*centre);
    // Just one frame may run here. LastParam looks at the latest event alone, so an event reported
    // by a later frame would hide leave_from.
    world.frame(kFrame);
    EXPECT_EQ(LastParam("leave_from"), 2);
    ASSERT_TRUE(runUntil([&] { return world.sceneName() == "StanckGame"; }, 2));
}

TEST_F(ShopExtraWindowsTest, TheDeveloperPanelAddsTypedMoneyAndRefusesTheRest) {
    // Typed amounts are added to the balance: "-100" takes 300 to 200, while "-999" would give
    // -699 and stops at 0 with a log line. The whole text must be one integer, apart from spaces
    // around it and a sign, so "12abc" and "1.5" are refused, as is "99999999999", which does not
    // fit a 32-bit int. A null line means the log is not checked.
    struct Case {
        const char* typed;
        int before;
        int after;
        const char* line;
    } cases[] = {{"250", 100, 350, nullptr},     {" 40 ", 0, 40, nullptr},        {"+5", 1, 6, nullptr},
                 {"-100", 300, 200, nullptr},    {"-999", 300, 0, "goes to 0"},   {"abc", 7, 7, "not a whole number"},
                 {"", 7, 7, "not a whole number"}, {"12abc", 7, 7, "not a whole number"},
                 {"1.5", 7, 7, "not a whole number"}, {"99999999999", 7, 7, "not a whole number"}};
    // TearDown turns this switch off again, so developer mode does not leak into the next test.
    DeveloperSwitch::Set(true);
    boot();
    press(eng::Key::Space);
    step(30);
    EXPECT_FALSE(open(WindowId::GM_UI_MART)) << "F1 is the developer key";
    pressF1();
    step(30);
    ASSERT_NE(panel(), nullptr) << "F1 opens the panel in a developer run";
    EXPECT_FALSE(open(WindowId::GM_UI)) << "only the shop's own panel";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Several cases expect the same message, so without clearing, a line from an earlier case
        // would satisfy a later one.
        log.clear();
        MartModel::inst().setMoneyCnt(c.before);
        type("GM_UI_MART/txtMoney", c.typed);
        EXPECT_EQ(panel()->frame()->txtMoney->text(), c.typed);
        tap("GM_UI_MART/btnAddMoney");
        EXPECT_EQ(MartModel::inst().moneyCnt(), c.after);
        // The stored value must follow in the refused cases too. After "-999" leaves 0, the "abc"
        // case sets 7, and 7 has to be in the prefs although nothing was added.
        EXPECT_EQ(eng::Prefs::instance().getInt("money_cnt", -1), c.after);
        if (c.line) {
            EXPECT_TRUE(log.contains(c.line)) << c.line;
        }
    }
    pressF1();
    step(30);
    EXPECT_FALSE(open(WindowId::GM_UI_MART)) << "F1 again closes it";
}

TEST_F(ShopExtraWindowsTest, WhileTheMoneyFieldHasFocusTheKeysTypeAndTheShopperStands) {
    DeveloperSwitch::Set(true);
    boot();
    pressF1();
    step(30);
    ASSERT_NE(panel(), nullptr);
    type("GM_UI_MART/txtMoney", "12");
    MartPlayer* player = MartPlayer::inst();
    ASSERT_NE(player, nullptr);
    const eng::Vec3 start = player->transform().position();
    auto& input = world.ensureSystem<eng::InputSystem>();
    // setKey alone brings no characters, as text arrives through pushText. The field must
    // therefore still read "12" after both keys have been held for half a second's worth of
    // frames.
    for (eng::Key k : {eng::Key::W, eng::Key::Right}) {
        input.setKey(k, true);
        step(30);
        input.setKey(k, false);
        step(1);
    }
    EXPECT_LT((player->transform().position() - start).length(), 1e-3f) << "typing steers nobody";
    EXPECT_EQ(panel()->frame()->txtMoney->text(), "12");
    // F1 is no typing key: it closes the panel, and with the field gone the keys walk again.
    pressF1();
    step(30);
    EXPECT_FALSE(open(WindowId::GM_UI_MART));
    input.setKey(eng::Key::W, true);
    step(30);
    input.setKey(eng::Key::W, false);
    // This is the counterpart of the standstill above: the same W key moves the same player once
    // the field is gone, so it was the focus that held the shopper back.
    EXPECT_GT((player->transform().position() - start).length(), 0.5f);
}

// The developer switch is left alone here. Both ways in are tried: F1 and OpenPanel, which refuses
// with a log line.
TEST_F(ShopExtraWindowsTest, ANormalRunNeverShowsTheDeveloperPanel) {
    boot();
    pressF1();
    step(30);
    EXPECT_FALSE(open(WindowId::GM_UI_MART));
    GmUIMartWindow::OpenPanel();
    step(30);
    EXPECT_FALSE(open(WindowId::GM_UI_MART));
    EXPECT_TRUE(log.contains("only in a developer run"));
    // Opened by any other route it hides at once and goes.
    WindowManager::Open(WindowId::GM_UI_MART);
    step(1);
    // After one frame the window may be gone already or still be on its way out. Both are
    // accepted, as long as a window that is still there is not visible.
    if (GmUIMartWindow* w = panel()) {
        EXPECT_FALSE(w->visible());
    }
    step(30);
    EXPECT_FALSE(open(WindowId::GM_UI_MART));
}

}  // namespace
