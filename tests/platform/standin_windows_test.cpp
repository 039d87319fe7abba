// The consent and video windows of the stand-in SDKs, drawn with the UI toolkit and answered by taps.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "platform/ads/ads.h"
#include "platform/ads/video_window.h"
#include "platform/consent/consent.h"
#include "platform/consent/consent_window.h"
#include "platform/gui/gui.h"
#include "platform/worker/worker.h"

using namespace eng;

namespace {
// Each test gets its own 720 by 1280 stage. The windows are looked up on it by widget path,
// although no test hands the stage to the code that presents them.
struct StandInWindows : ::testing::Test {
    gui::Stage stage;
    StandInWindows() { stage.setScreenSize(720, 1280); }
    // Presses and releases at the widget's screen centre, so the tap goes through the stage's
    // pointer input instead of calling the button directly. Returns false when the path finds
    // nothing or the widget has no screen centre.
    bool tap(const char* path) {
        gui::Widget* w = stage.findByPath(path);
        if (!w) return false;
        auto p = stage.screenCenter(*w);
        if (!p) return false;
        stage.pointerDown(*p);
        stage.pointerUp(*p);
        return true;
    }
};
}  // namespace

TEST_F(StandInWindows, TheConsentWindowAnswersOnceWithTheButtonTapped) {
    for (auto [button, accepted] : {std::pair{"ConsentWindow/accept", true}, std::pair{"ConsentWindow/decline", false}}) {
        std::vector<bool> answers;
        ASSERT_TRUE(consent::presentConsentWindow([&](bool a) { answers.push_back(a); }));
        ASSERT_TRUE(stage.findByPath("ConsentWindow"));
        EXPECT_TRUE(tap(button));
        // Comparing the whole vector checks the number of answers as well as the value: a second
        // call would make it longer.
        EXPECT_EQ(answers, (std::vector<bool>{accepted}));
        stage.update(0.016f, 0.016f);
        EXPECT_FALSE(stage.findByPath("ConsentWindow"));  // closed with the answer
    }
}

TEST_F(StandInWindows, TheVideoWindowCountsDownAndClosesOnce) {
    int closes = 0;
    ASSERT_TRUE(ads::presentVideoWindow(5, [&] { ++closes; }));
    gui::Widget* label = stage.findByPath("VideoWindow/countdown");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Reward in 5 s");
    // Five updates of one second use up the 5 s count, so the label changes from the remaining
    // time to the collect message.
    for (int i = 0; i < 5; ++i) stage.update(1.0f, 1.0f);
    EXPECT_EQ(label->text(), "Reward earned: close to collect");
    EXPECT_TRUE(tap("VideoWindow/close"));
    EXPECT_EQ(closes, 1);
    stage.update(0.016f, 0.016f);
    EXPECT_FALSE(stage.findByPath("VideoWindow"));
}

TEST_F(StandInWindows, TheConsentSdkRemembersWhatTheWindowWasAnswered) {
    consent::Consent::configure({"", std::nullopt, false});
    consent::Consent::requestInfoUpdate({}, [](const std::string&) {});
    Worker::waitAllIdle();
    std::mutex m;
    std::vector<std::string> done;
    consent::Consent::loadAndShowFormIfRequired([&](const std::string& e) {
        // The callback may run on a worker thread, hence the lock. The checks below read the
        // vector without it, but only after waitAllIdle.
        std::lock_guard lock(m);
        done.push_back(e);
    });
    EXPECT_EQ(consent::Consent::windowShownCount(), 1);
    Worker::waitAllIdle();
    EXPECT_TRUE(done.empty());  // waits for the player
    EXPECT_TRUE(tap("ConsentWindow/decline"));
    Worker::waitAllIdle();
    // One entry holding an empty string means the form finished once and reported no error text;
    // declining is an answer, not a failure.
    EXPECT_EQ(done, (std::vector<std::string>{""}));
    EXPECT_EQ(consent::Consent::accepted(), false);
    consent::Consent::shutdown();
}

TEST_F(StandInWindows, AVideoClosedFromItsWindowPaysOnlyAfterTheCountdown) {
    // The ad is shown at clock time 1. With a wait of 5 it closes at 6 and pays one reward; with a
    // wait of 2 it closes at 3 and pays none. onClosed runs once in both rounds.
    for (double wait : {5.0, 2.0}) {
        std::atomic<double> now{0};
        ads::Settings s;
        s.clock = [&now] { return now.load(); };
        ads::Ads::configure(s);
        std::shared_ptr<ads::RewardedAd> ad;
        std::mutex m;
        ads::RewardedAd::load("u", [&](std::shared_ptr<ads::RewardedAd> a, std::optional<ads::AdError>) {
            std::lock_guard lock(m);
            ad = a;
        });
        now = 1.0;
        Worker::waitAllIdle();
        ASSERT_TRUE(ad);
        std::atomic<int> rewards{0}, closes{0};
        ad->onClosed = [&] { ++closes; };
        ad->show([&] { ++rewards; });
        ASSERT_TRUE(stage.findByPath("VideoWindow"));
        // Only the settings clock moves here and the stage gets no update before the tap, so the
        // reward depends on that clock and not on the window's own count.
        now = 1.0 + wait;
        EXPECT_TRUE(tap("VideoWindow/close"));
        Worker::waitAllIdle();
        EXPECT_EQ(closes.load(), 1);
        EXPECT_EQ(rewards.load(), wait >= 5.0 ? 1 : 0) << wait;
        stage.update(0.016f, 0.016f);
        // Shutdown comes inside the loop because the configured clock refers to this round's local
        // time variable.
        ads::Ads::shutdown();
    }
}
