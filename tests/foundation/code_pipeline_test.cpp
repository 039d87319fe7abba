/*
 * Checks how calls posted to the static CodePipeline and to a QelMainThreadDispatcher component
 * run on the main thread, and that CLog stays silent until its flag is set. The pipeline tests
 * post calls that note their name in a list and push a hand-moved clock forward, then drain the
 * queue and compare the list. The queue, the clock and the log flag are static state, so the tests
 * put them back when they finish.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/clog.h"
#include "foundation/code_pipeline.h"
#include "foundation/qel_main_thread_dispatcher.h"
#include "foundation/real_time.h"
#include "platform/core/engine.h"

namespace {

// A clock that only moves when a queued call says it took time.
class PipelineTest : public ::testing::Test {
protected:
    double now = 10.0;
    std::vector<std::string> ran;
    void SetUp() override {
        CodePipeline::Clear();
        // The clock lambda reads this fixture's `now`, so TearDown must remove it before the
        // fixture is destroyed.
        RealTime::SetClock([this] { return now; });
    }
    void TearDown() override {
        RealTime::SetClock({});
        CodePipeline::Clear();
    }
    calleeVoid work(std::string name, double seconds) {
        return calleeVoid([this, name, seconds] {
            ran.push_back(name);
            now += seconds;
        });
    }
    // The list is emptied first, so a result names only the calls run by this one update.
    std::vector<std::string> drain() {
        ran.clear();
        CodePipeline::OnMainThreadUpdate();
        return ran;
    }
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(PipelineTest, BudgetDecidesOnlyWhetherAnotherCallStarts) {
    EXPECT_TRUE(drain().empty());

    // Each call costs 10 ms: b still starts after 10 ms, but at 20 ms c has to wait for the next
    // drain.
    for (const char* n : {"a", "b", "c"}) CodePipeline::Push4Invoke(work(n, 0.010));
    EXPECT_EQ(drain(), (Names{"a", "b"}));
    EXPECT_EQ(drain(), (Names{"c"}));

    // A call is never cut short. The 100 ms one runs to its end and only keeps "next" from
    // starting.
    CodePipeline::Push4Invoke(work("long", 0.100));
    CodePipeline::Push4Invoke(work("next", 0.0));
    EXPECT_EQ(drain(), (Names{"long"}));
    EXPECT_EQ(drain(), (Names{"next"}));

    // A call that posts: the new call joins the end and runs in this drain while the budget allows.
    CodePipeline::Push4Invoke(calleeVoid([this] {
        ran.push_back("poster");
        CodePipeline::Push4Invoke(work("quick", 0.0));
        now += 0.001;
    }));
    EXPECT_EQ(drain(), (Names{"poster", "quick"}));
    CodePipeline::Push4Invoke(calleeVoid([this] {
        ran.push_back("slow poster");
        CodePipeline::Push4Invoke(work("later", 0.0));
        now += 0.020;
    }));
    EXPECT_EQ(drain(), (Names{"slow poster"}));
    EXPECT_EQ(drain(), (Names{"later"}));
}

TEST_F(PipelineTest, AFailingCallEndsTheDrainAndIsNotRetried) {
    // The first drain runs a and stops at the throw, the second meets only the empty call, and the
    // third reaches c. A failed call has left the queue by then, so it cannot block the ones
    // behind it.
    CodePipeline::Push4Invoke(work("a", 0.0));
    CodePipeline::Push4Invoke(calleeVoid([this] {
        ran.push_back("bad");
        throw std::runtime_error("services result broke");
    }));
    CodePipeline::Push4Invoke(calleeVoid{});  // an empty call fails the same way
    CodePipeline::Push4Invoke(work("c", 0.0));
    eng::LogCapture cap;
    EXPECT_EQ(drain(), (Names{"a", "bad"}));
    EXPECT_TRUE(cap.contains("services result broke", eng::LogLevel::Error));
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(cap.count(eng::LogLevel::Error), 2);
    EXPECT_EQ(drain(), (Names{"c"}));
}

TEST_F(PipelineTest, PostsFromWorkerThreadsAreNeitherLostNorReordered) {
    constexpr int kThreads = 4;
    constexpr int kPosts = 2000;
    std::vector<std::vector<int>> seen(kThreads);
    // Raised after a worker's last post, so once it reads 4 no more posts can come and an empty
    // queue means the work is finished.
    std::atomic<int> done{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            // The calls run on the draining thread alone, which is why `seen` needs no lock
            // although four threads post.
            for (int i = 0; i < kPosts; ++i) CodePipeline::Push4Invoke(calleeVoid([&seen, t, i] { seen[t].push_back(i); }));
            ++done;
        });
    // Drain while they post; the clock is real here so the budget applies as in the game.
    RealTime::SetClock({});
    while (done.load() < kThreads || CodePipeline::PendingCount() > 0) CodePipeline::OnMainThreadUpdate();
    for (auto& w : workers) w.join();
    CodePipeline::OnMainThreadUpdate();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPosts)) << t;
        for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[t][i], i) << t;
    }
}

TEST(CLog, SilentUnlessSwitchedOn) {
    eng::LogCapture cap;
    CLog::Log("deep link arrived");
    EXPECT_TRUE(cap.messages().empty());
    CLog::FireLog = true;
    CLog::Log("deep link arrived");
    // The flag is global, so leaving it on would let later tests log.
    CLog::FireLog = false;
    EXPECT_TRUE(cap.contains("deep link arrived", eng::LogLevel::Info));
}

TEST(QelMainThreadDispatcher, RunsCallsInALaterFrameInPostingOrder) {
    eng::World world;
    auto* disp = world.createObject("Boot")->addComponent<QelMainThreadDispatcher>();
    EXPECT_EQ(QelMainThreadDispatcher::inst(), disp);
    std::vector<std::string> ran;
    disp->Enqueue(calleeVoid([&] { ran.push_back("before start"); }));  // dropped
    world.frame(0.016f);  // starts

    disp->Enqueue(calleeVoid([&] { ran.push_back("a"); }));
    // Joining at once fixes the order: the worker's call is queued after "a" and before "b".
    std::thread([&] { disp->Enqueue(calleeVoid([&] { ran.push_back("worker"); })); }).join();
    disp->Enqueue(calleeVoid([&] {
        ran.push_back("b");
        // Posted while the frame's calls are running, so it waits for the next frame, unlike a
        // CodePipeline post, which may run in the same drain.
        disp->Enqueue(calleeVoid([&] { ran.push_back("from a call"); }));
    }));
    // An empty call here does not stop the calls that follow in later frames.
    disp->Enqueue(calleeVoid{});
    EXPECT_TRUE(ran.empty());
    world.frame(0.016f);
    EXPECT_EQ(ran, (Names{"a", "worker", "b"}));
    world.frame(0.016f);
    EXPECT_EQ(ran, (Names{"a", "worker", "b", "from a call"}));
}
