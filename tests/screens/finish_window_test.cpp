// The runner's result window in a fresh game booted through the loading window into the real runner
// scene, with the real UI packages and the advert stand-in holding its video until told to close.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "window_test_support.h"
#include "foundation/msg_type.h"
#include "mart/GameTool.h"
#include "platform/ads/ads.h"
#include "platform/consent/consent.h"
#include "platform/gui/gui.h"
#include "platform/input/input_system.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "runner/ParkourManager.h"
#include "runner/PlayerControl.h"
#include "screens/GameFinishWindow.h"
#include "screens/ScreensLaterSteps.h"
#include "foundation/code_pipeline.h"
#include "services/ADTrader.h"
#include "services/ADUtil.h"
#include "services/AdLabor.h"
#include "services/AnalysticsUtil.h"
#include "services/CommonManager.h"
#include "services/FacebookSDK.h"
#include "services/FirebaseRemoteConfigWrapper.h"
#include "services/FirebaseSDK.h"
#include "services/GgoAdBroker.h"
#include "services/InternalEventManager.h"
#include "services/InternalSdkManager.h"
#include "services/InternalTimeUtil.h"
#include "services/ThirdEvent.h"
#include "state/CommonModel.h"
#include "state/LangueModel.h"
#include "state/MartModel.h"
#include "state/ParkourModel.h"
#include "state/PrefsDef.h"
#include "ui/UIStacker.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"

namespace {

// The tests play through the result window of the runner, mostly by opening it directly with
// chosen rewards so that no whole run is needed. What it pays is read from the truck's stock and a
// saved box count, and where it leads is read from the scene name. Advert videos become ready
// after a short real delay and stay up until a test closes them, which lets a test act while one
// is showing. Services, queued code and advert settings outlast a single test, so they are reset
// or put back around each one.
class FinishWindowTest : public windowtest::WindowTest {
protected:
    eng::ads::Settings savedAds;
    void SetUp() override {
        gametest::ResetServices();
        CodePipeline::Clear();
        // Copied before startFresh() replaces the settings, and used both as the base for the
        // test's own settings and for putting them back.
        savedAds = eng::ads::Ads::settings();
        startFresh(5);  // resets the stand-ins to their defaults, so the test's advert settings follow it
        eng::ads::Settings ads = savedAds;
        ads.readyDelaySeconds = 0.02;
        ads.countdownSeconds = 0;
        // With Hold a video never ends by itself. A test has to call closeVideoWindow() to get the
        // answer.
        ads.windowless = eng::ads::WindowlessClose::Hold;
        eng::ads::Ads::configure(ads);
        portraitScreen();
    }
    // The world goes first, while the services it uses are still there. The advert settings are
    // restored last but one, so that later tests do not inherit the held videos.
    void TearDown() override {
        GameWorldTest::TearDown();
        gametest::ResetServices();
        CodePipeline::Clear();
        eng::ads::Ads::configure(savedAds);
        windowtest::DropWindows();
    }
    void boot() {
        startFromPreload();
        // The start window and the player are both awaited, because the tests need the runner
        // scene in working order and not just loaded.
        ASSERT_TRUE(stepUntil([] { return WindowManager::GetWindow(WindowId::GAME_TAP_START) && PlayerControl::inst(); }));
        ASSERT_EQ(world.sceneName(), "StanckGame");
    }
    static GameFinishWindow* finish() { return dynamic_cast<GameFinishWindow*>(WindowManager::GetWindow(WindowId::FINISH)); }
    // The window of the run just played: `shown` is the map number it shows; the finish has
    // already moved the level on by one.
    GameFinishWindow* open(int shown, std::vector<MartItemInfo> rewards, bool win = true) {
        ParkourModel::inst().setShowMapId(shown + 1);
        // The rewards are moved into the call, and one frame runs before the window is looked up.
        // The result is null if it did not open.
        WindowManager::Open(WindowId::FINISH, shown, win, std::move(rewards));
        step();
        return finish();
    }
    // A reward is counted in boxes, and one box holds as many goods as the item's shelf has
    // capacity for.
    static int goodsPerBox(MartItem item) { return MartModel::inst().GetUpShelfCapacity(GameTool::GetShelfBuildingIdByItem(item)); }
    static std::string slotText(GameFinishWindow& w, int i) {
        UI::Main::UIBoxItemCom& box = *w.frame()->comBoxItem;
        UI::Main::UIMartRewardCom* slots[] = {box.comItem0.get(), box.comItem1.get(), box.comItem2.get(), box.comItem3.get(),
                                              box.comItem4.get(), box.comItem5.get(), box.comItem6.get(), box.comItem7.get(),
                                              box.comItem8.get()};
        return slots[i]->txtCnt->text();
    }
    // The nine slots are separate fields, so they are gathered into an array to be reached by
    // number. The index must be 0 to 8 and is not checked.
    static UI::Main::UIMartRewardCom* slot(GameFinishWindow& w, int i) {
        UI::Main::UIBoxItemCom& box = *w.frame()->comBoxItem;
        UI::Main::UIMartRewardCom* slots[] = {box.comItem0.get(), box.comItem1.get(), box.comItem2.get(), box.comItem3.get(),
                                              box.comItem4.get(), box.comItem5.get(), box.comItem6.get(), box.comItem7.get(),
                                              box.comItem8.get()};
        return slots[i];
    }
    // The video becomes ready in real time, so this steps until the placement reports it and gives
    // false if it never does.
    bool videoReady() {
        return stepUntil([] { return Ad::ADTrader::inst().IsAvaiable(GameFinishWindow::VIDEO_PLACEMENT); });
    }
};

// The window is due 1.8 s after the finish: it must be missing at 1.7 s and present at 1.9 s.
TEST_F(FinishWindowTest, TheFinishOpensTheWindowAfterItsDelayWithTheRunsRewards) {
    boot();
    ParkourManager& manager = *ParkourManager::inst();
    manager.TapToStart();
    ParkourModel::inst().setShowMapId(2);
    manager.OnGameFinish(true, FailType::NONE, 0, 0, 1.8f);
    run(1.7f);
    EXPECT_EQ(finish(), nullptr);
    run(0.2f);
    GameFinishWindow* w = finish();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isShowing());
    EXPECT_TRUE(w->useModal);
    EXPECT_EQ(w->rewards().size(), manager.lastRewards.size());
    // The game mode has already changed to the shop when the window shows, before the player
    // presses continue.
    EXPECT_EQ(CommonModel::inst().gameMode(), GameMode::IDLE);
}

// Which offers appear depends on the map number shown: map 2 has neither the video button nor the
// box count, while maps 3 and 4 have both, even with no rewards at all.
TEST_F(FinishWindowTest, OpeningShowsTheRewardsTheirCountsAndTheOffersByMap) {
    boot();
    struct Case {
        const char* name;
        int shown;
        std::vector<MartItemInfo> rewards;
        bool video;
        int boxCntPage;
        // Wins unless a case says otherwise, and only the last one does.
        bool win = true;
    };
    const std::vector<Case> cases{
        {"map 2: no video, no box count", 2, {{MartItem::TOMATO, 5}}, false, 0},
        {"map 3: tomato 12 and egg 8, given out of order", 3, {{MartItem::EGG, 8}, {MartItem::TOMATO, 12}}, true, 1},
        {"a climb map pays nothing", 4, {}, true, 1},
        {"a lost run keeps its box shut", 3, {{MartItem::TOMATO, 3}}, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFinishWindow* w = open(c.shown, c.rewards, c.win);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->frame(), nullptr);
        auto& f = *w->frame();
        // The buttons count boxes over all goods. Egg 8 and tomato 12 give 20, so continue reads
        // "x20" and the video button "x40".
        int total = 0;
        for (auto& r : c.rewards) total += r.cnt;
        EXPECT_EQ(w->totalRewards(), total);
        EXPECT_EQ(f.ctrlResult->selectedIndex(), c.win ? 1 : 0);
        // The opening animation of the box runs for a win only.
        EXPECT_EQ(f.comBoxItem->tlOpenBox->playing(), c.win);
        EXPECT_EQ(f.btnEnterIdle->txtCnt->text(), "x" + std::to_string(total));
        EXPECT_EQ(f.btnAdMulti->txtCnt->text(), "x" + std::to_string(2 * total));
        EXPECT_EQ(f.btnAdMulti->visible(), c.video);
        EXPECT_EQ(f.btnEnterIdle->ctrlShowBoxCnt->selectedIndex(), c.boxCntPage);
        // Sorted by good: the tomato (1) comes before the egg (2).
        for (std::size_t i = 1; i < w->rewards().size(); ++i)
            EXPECT_LT(static_cast<int>(w->rewards()[i - 1].itemId), static_cast<int>(w->rewards()[i].itemId));
        for (std::size_t i = 0; i < w->rewards().size(); ++i) {
            const MartItemInfo& r = w->rewards()[i];
            // Unlike the buttons, a slot shows goods: the number of boxes times what one box
            // holds.
            EXPECT_EQ(slotText(*w, static_cast<int>(i)), "x" + std::to_string(r.cnt * goodsPerBox(r.itemId)));
            EXPECT_EQ(slot(*w, static_cast<int>(i))->imgItem->url(), GameTool::ItemIdToIconUrl(r.itemId));
        }
        const float swing = std::fabs(f.comWheel->imgPointer->rotation());
        EXPECT_LE(swing, 90.0f);
        w->Close();
        // The next case must not find this window still closing, so its end is awaited first.
        ASSERT_TRUE(runUntil([] { return finish() == nullptr; }, 2.0f));
    }
}

// Every reward here is a tomato, which also shows that equal goods are not merged: two entries
// fill two slots.
TEST_F(FinishWindowTest, TheBoxThrowsEachRewardIntoItsSlotAndNoMoreThanNine) {
    boot();
    for (int n : {2, 11}) {
        SCOPED_TRACE(n);
        std::vector<MartItemInfo> rewards;
        for (int i = 0; i < n; ++i) rewards.push_back({MartItem::TOMATO, i + 1});
        GameFinishWindow* w = open(3, rewards);
        ASSERT_NE(w, nullptr);
        // The page picks the layout for the number of slots used, counted from 0: two rewards give
        // page 1, and eleven are cut to nine and give page 8.
        EXPECT_EQ(w->frame()->comBoxItem->ctrlItemPos->selectedIndex(), std::min(n, 9) - 1);
        for (int i = 0; i < 9; ++i) EXPECT_FALSE(slot(*w, i)->visible()) << "nothing shows before the box opens " << i;
        // Leaves time for the box to open and for the last reward to land.
        run(2.0f);
        const auto& ends = w->flyEndPositions();
        // There is an end position for each of the nine slots, even when only two are used.
        ASSERT_EQ(ends.size(), 9u);
        for (int i = 0; i < 9; ++i) {
            UI::Main::UIMartRewardCom* s = slot(*w, i);
            EXPECT_EQ(s->visible(), i < n) << i;
            if (i >= n) continue;
            // A landed reward rests at 0.6 of its full size, within half a unit of its end
            // position.
            EXPECT_NEAR(s->scale().x, 0.6f, 1e-3f) << i;
            EXPECT_NEAR(s->x(), ends[static_cast<std::size_t>(i)].x, 0.5f) << i;
            EXPECT_NEAR(s->y(), ends[static_cast<std::size_t>(i)].y, 0.5f) << i;
        }
        if (n == 2) {
            EXPECT_NE(ends[0].x, ends[1].x);
        }
        w->Close();
        ASSERT_TRUE(runUntil([] { return finish() == nullptr; }, 2.0f));
    }
}

TEST_F(FinishWindowTest, ContinueLeadsToTheShopOnceWithTheBoxesAlreadyOnTheTruck) {
    boot();
    for (int shown : {2, 4}) {  // after map 4 the interstitial is refused and the shop opens at once
        SCOPED_TRACE(shown);
        ASSERT_NE(open(shown, {{MartItem::TOMATO, 7}}), nullptr);
        tap("FINISH/btnEnterIdle");
        // After the tap the window may still be fading or may be gone already, and both are right.
        EXPECT_TRUE(WindowManager::IsClosing(WindowId::FINISH) || !finish());
        ASSERT_TRUE(runUntil([&] { return world.sceneName() == "Idle"; }, 3.0f));
        EXPECT_EQ(finish(), nullptr);
        // The window was opened without a real finish, so the truck starts empty and anything
        // loaded by continue would show here.
        EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::TOMATO), 0) << "continue loads nothing more";
        // The first round ends in the shop, so the runner scene is loaded again for the second.
        // Its player must exist before the window is opened.
        if (shown == 2) {
            world.loadScene("StanckGame");
            ASSERT_TRUE(runUntil([] { return PlayerControl::inst() != nullptr; }, 3.0f));
        }
    }
}

// The doubling adds the window's rewards once more to what the truck already carries.
TEST_F(FinishWindowTest, TheVideoDoublesOnceAndIgnoresTapsWhileItShows) {
    boot();
    // No run has loaded the truck in this test, so its stock and the saved count of 12 + 8 = 20
    // are set by hand.
    MartModel::inst().SetTruckItemCnt(MartItem::TOMATO, 12);
    MartModel::inst().SetTruckItemCnt(MartItem::EGG, 8);
    eng::Prefs::instance().setInt(PrefsDef::LAST_TIME_REWARD_BOX_CNT, 20);
    GameFinishWindow* w = open(3, {{MartItem::TOMATO, 12}, {MartItem::EGG, 8}});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(videoReady());
    // One more frame lets the button take up the news that a video is ready.
    step();
    EXPECT_EQ(w->frame()->btnAdMulti->ctrlAdAvaiable->selectedIndex(), 1);
    // The counter runs on across videos, so only its increase is compared.
    const int shownBefore = eng::ads::Ads::videoWindowsShown();
    tap("FINISH/btnAdMulti");
    ASSERT_TRUE(w->watching());
    tap("FINISH/btnAdMulti");
    tap("FINISH/btnEnterIdle");
    step(10);
    EXPECT_EQ(eng::ads::Ads::videoWindowsShown(), shownBefore + 1) << "one video for two presses";
    EXPECT_EQ(finish(), w) << "continue waits while the video shows";
    EXPECT_EQ(world.sceneName(), "StanckGame");
    // Ends the held video, and the reward comes in during the frames that follow.
    ASSERT_TRUE(eng::ads::Ads::closeVideoWindow());
    ASSERT_TRUE(stepUntil([] { return WindowManager::IsClosing(WindowId::FINISH) || !finish(); }, 500));
    // Each good is doubled by itself, 12 to 24 and 8 to 16, and the saved box count goes from 20
    // to 40.
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::TOMATO), 24);
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::EGG), 16);
    EXPECT_EQ(eng::Prefs::instance().getInt(PrefsDef::LAST_TIME_REWARD_BOX_CNT), 40);
    // A second reward for the same window pays nothing more.
    if (GameFinishWindow* still = finish()) still->OnVideoClose(true);
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::TOMATO), 24);
    EXPECT_EQ(eng::Prefs::instance().getInt(PrefsDef::LAST_TIME_REWARD_BOX_CNT), 40);
    ASSERT_TRUE(runUntil([&] { return world.sceneName() == "Idle"; }, 3.0f));
}

// Covers two ways to earn nothing: a video broken off, and one that ends after its window has
// closed.
TEST_F(FinishWindowTest, AVideoWithoutRewardKeepsTheWindowAndALateOneFindsItGone) {
    boot();
    eng::Prefs::instance().setInt(PrefsDef::LAST_TIME_REWARD_BOX_CNT, 5);
    GameFinishWindow* w = open(3, {{MartItem::TOMATO, 5}});
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(videoReady());
    // Broken off: the window stays and the button works again.
    w->OnVideoClose(false);
    // The watching state must be cleared, or the button would ignore the next press.
    EXPECT_FALSE(w->watching());
    EXPECT_EQ(finish(), w);
    tap("FINISH/btnAdMulti");
    ASSERT_TRUE(w->watching());
    // The runner scene ends while the video shows; the window goes with it.
    MsgType::CLOSE_ALL_WINDOW();
    ASSERT_TRUE(runUntil([] { return finish() == nullptr; }, 2.0f));
    step(3);
    // The video is still held open although the window that asked for it is gone, so closing it
    // must succeed.
    ASSERT_TRUE(eng::ads::Ads::closeVideoWindow());
    ASSERT_TRUE(stepUntil([] { return !eng::ads::Ads::videoWindowOpen(); }, 200));
    // A few more frames give a late answer the chance to be handled before the balances are read.
    step(5);
    EXPECT_EQ(GameTool::GetTruckMartItemCnt(MartItem::TOMATO), 0);
    // A doubling would have made this 10.
    EXPECT_EQ(eng::Prefs::instance().getInt(PrefsDef::LAST_TIME_REWARD_BOX_CNT), 5);
    // The late answer must not lead to the shop either, since that step belongs to the closed
    // window.
    EXPECT_EQ(world.sceneName(), "StanckGame");
}

}  // namespace
