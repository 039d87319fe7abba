// The stand-in SDKs: each answers on its own worker thread, as a device SDK does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads/ads.h"
#include "platform/analytics/analytics.h"
#include "platform/consent/consent.h"
#include "platform/device/device.h"
#include "platform/log/log.h"
#include "platform/remote_config/remote_config.h"
#include "platform/social/social.h"
#include "platform/worker/worker.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {
// The process id keeps test runs going on at the same time apart. Clearing first matters because
// ids are reused, and leftovers would be taken for records of this run.
fs::path scratchDir(const char* tag) {
    fs::path dir = fs::temp_directory_path() / (std::string("standins_") + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A missing file gives an empty list. A line that is not valid JSON, an empty one included, throws
// and fails the test, so this also checks the one-object-per-line format.
std::vector<nlohmann::json> readLines(const fs::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

// A clock the test moves by hand; read from worker threads.
struct ManualClock {
    std::atomic<double> now{0};
    // The returned function keeps a pointer to this clock, so the clock must outlive each worker
    // that reads it. The tests declare it before their workers for that reason.
    std::function<double()> fn() {
        return [this] { return now.load(); };
    }
    // Moves the time first and then waits, so tasks that just became due have run on return. The
    // load and the store are two separate steps, which holds up because the test thread is the one
    // writer.
    void advance(double s) {
        now = now + s;
        Worker::waitAllIdle();
    }
};
}  // namespace

// Tasks run by due time, and equal due times keep the order of posting: 1 and 11 are both due at
// 0, so 1 comes first although 3 was posted before either.
TEST(Worker, RunsTasksInDueOrderOffTheCallingThread) {
    ManualClock clock;
    Worker w("test", clock.fn());
    std::mutex m;
    std::vector<int> order;
    std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> offThread{true};
    for (auto [delay, id] : {std::pair{2.0, 3}, std::pair{0.0, 1}, std::pair{1.0, 2}, std::pair{0.0, 11}}) {
        // The id is copied into the task because it may run after the loop has moved on to the
        // next pair.
        w.post([&, id = id] {
            if (std::this_thread::get_id() == caller) offThread = false;
            std::lock_guard lock(m);
            order.push_back(id);
        }, delay);
    }
    // Idle means that nothing is due, not that the queue is empty: the tasks for 1.0 and 2.0 are
    // still waiting here, and the wait must return all the same.
    w.waitIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 11}));
    clock.advance(1.0);
    clock.advance(1.0);
    EXPECT_EQ(order, (std::vector<int>{1, 11, 2, 3}));
    EXPECT_TRUE(offThread);
}

TEST(Worker, StopJoinsAndDropsWhatIsPending) {
    ManualClock clock;
    std::atomic<int> ran{0};
    {
        Worker w("test", clock.fn());
        w.post([&] { ++ran; });
        w.post([&] { ++ran; }, 10.0);
        w.waitIdle();
        w.stop();
        w.post([&] { ++ran; });  // ignored after stop
        // Set directly, without advance(), to a time past the pending task's due time of 10. Had
        // stop() kept that task, it would now be free to run and the count could reach 2.
        clock.now = 100;
    }  // the destructor after stop is harmless
    EXPECT_EQ(ran.load(), 1);
}

// An exception that leaves a thread's function ends the whole process, so the worker has to catch
// it around each task and carry on with the queue.
TEST(Worker, AThrowingTaskIsLoggedAndTheNextStillRuns) {
    LogCapture log;
    Worker w("test");
    std::atomic<bool> second{false};
    w.post([] { throw std::runtime_error("boom"); });
    w.post([&] { second = true; });
    w.waitIdle();
    w.stop();
    EXPECT_TRUE(second);
    EXPECT_TRUE(log.contains("boom", LogLevel::Error));
}

// A stand-in made lazily from another stand-in's task must not stall the once-a-frame wait.
TEST(Worker, WaitingForAllWhileATaskMakesAnotherWorkerEnds) {
    Worker outer("outer");
    std::unique_ptr<Worker> inner;
    std::atomic<bool> made{false};
    outer.post([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the wait below has begun
        inner = std::make_unique<Worker>("inner");
        made = true;
    });
    // The shorter sleep lets the outer task start first, so the wait begins at about 5 ms and the
    // inner worker is made at about 20 ms, in the middle of it. If the wait held a lock that
    // making a worker needs, both threads would hang.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Worker::waitAllIdle();
    EXPECT_TRUE(made);
    // Stopping joins the outer thread before inner is touched here, as the outer task is what
    // writes that pointer.
    outer.stop();
    inner.reset();
}

TEST(AnalyticsStandIn, WritesOneJsonLinePerEventOnlyWhileCollecting) {
    fs::path dir = scratchDir("analytics");
    // Collection starts switched off, so the first event is dropped and counted, not kept for
    // later. That is why the file has one line and droppedCount() is 1.
    analytics::Analytics::configure({dir.string(), false, true});
    analytics::Analytics::logEvent("before", {});
    analytics::Analytics::setCollectionEnabled(true);
    analytics::Analytics::logEvent("game_start", {{"game_name", std::int64_t{2}}, {"ratio", 0.5}, {"who", std::string("p")}});
    analytics::Analytics::setCrashCollectionEnabled(true);
    analytics::Analytics::recordError("bad thing", "a\nb");
    // There is no wait before reading, so the events must already be in the file when the logging
    // calls return.
    auto lines = readLines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "game_start");
    EXPECT_EQ(lines[0]["params"]["game_name"], 2);
    EXPECT_EQ(lines[0]["params"]["ratio"], 0.5);
    EXPECT_EQ(lines[0]["params"]["who"], "p");
    EXPECT_EQ(analytics::Analytics::droppedCount(), 1);
    auto crashes = readLines(dir / "crash.jsonl");
    ASSERT_EQ(crashes.size(), 1u);
    // The line break in the stack is escaped in the JSON text, so the record still fills one line
    // and the parsed value gets its break back.
    EXPECT_EQ(crashes[0]["stack"], "a\nb");
    analytics::Analytics::shutdown();
    fs::remove_all(dir);
}

TEST(AnalyticsStandIn, DependencyCheckAnswersOnTheWorker) {
    for (bool available : {true, false}) {
        analytics::Analytics::configure({"", false, available});
        std::atomic<int> status{-1};
        std::atomic<bool> offThread{false};
        auto caller = std::this_thread::get_id();
        analytics::Analytics::checkDependencies([&](analytics::DependencyStatus s) {
            offThread = std::this_thread::get_id() != caller;
            status = static_cast<int>(s);
        });
        // The callback writes to locals of this loop pass, so it must have finished before they go
        // out of scope.
        Worker::waitAllIdle();
        EXPECT_TRUE(offThread);
        EXPECT_EQ(status.load(), static_cast<int>(available ? analytics::DependencyStatus::Available
                                                            : analytics::DependencyStatus::UnavailableMissing));
        analytics::Analytics::shutdown();
    }
}

TEST(ConsentStandIn, AsksOnceAndRemembersTheAnswer) {
    fs::path dir = scratchDir("consent");
    for (bool answer : {true, false}) {
        // Each answer needs a start without a record; otherwise the refusal round would find the
        // acceptance stored by the round before.
        fs::remove(dir / "consent.json");
        consent::Consent::configure({dir.string(), answer, false});
        std::atomic<int> calls{0};
        consent::Consent::requestInfoUpdate({}, [&](const std::string& e) { EXPECT_EQ(e, ""); ++calls; });
        Worker::waitAllIdle();
        EXPECT_EQ(consent::Consent::status(), consent::Status::Required);
        consent::Consent::loadAndShowFormIfRequired([&](const std::string& e) { EXPECT_EQ(e, ""); ++calls; });
        Worker::waitAllIdle();
        EXPECT_EQ(calls.load(), 2);
        EXPECT_EQ(consent::Consent::windowShownCount(), 1);
        EXPECT_EQ(consent::Consent::accepted(), answer);
        consent::Consent::shutdown();

        // The next run finds the answer and shows nothing.
        consent::Consent::configure({dir.string(), answer, false});
        consent::Consent::requestInfoUpdate({}, [](const std::string&) {});
        Worker::waitAllIdle();
        // A refusal also counts as obtained: the status says that an answer exists, and accepted()
        // says which one.
        EXPECT_EQ(consent::Consent::status(), consent::Status::Obtained);
        consent::Consent::loadAndShowFormIfRequired([](const std::string&) {});
        Worker::waitAllIdle();
        // The count starts again with the new configuration, so 0 here means that no window was
        // shown in this second run.
        EXPECT_EQ(consent::Consent::windowShownCount(), 0);
        EXPECT_EQ(consent::Consent::accepted(), answer);
        consent::Consent::shutdown();
    }
    fs::remove_all(dir);
}

TEST(ConsentStandIn, ACorruptRecordIsLoggedAndAskedAgain) {
    fs::path dir = scratchDir("consent_bad");
    // The temporary stream closes at the end of the statement, so the broken text is on disk
    // before the consent code looks for it.
    std::ofstream(dir / "consent.json") << "{not json";
    LogCapture log;
    consent::Consent::configure({dir.string(), true, false});
    consent::Consent::requestInfoUpdate({}, [](const std::string&) {});
    Worker::waitAllIdle();
    EXPECT_EQ(consent::Consent::status(), consent::Status::Required);
    EXPECT_TRUE(log.contains("consent.json", LogLevel::Error));
    consent::Consent::shutdown();
    fs::remove_all(dir);
}

TEST(ConsentStandIn, WithoutAWindowTheFormEndsWithAnError) {
    consent::Consent::configure({"", std::nullopt, false});
    // The start value tells three outcomes apart: still "none" if the callback never ran, empty on
    // success, and a message on failure.
    std::string error = "none";
    std::mutex m;
    consent::Consent::requestInfoUpdate({}, [](const std::string&) {});
    Worker::waitAllIdle();
    consent::Consent::loadAndShowFormIfRequired([&](const std::string& e) {
        std::lock_guard lock(m);
        error = e;
    });
    Worker::waitAllIdle();
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error, "none");
    EXPECT_FALSE(consent::Consent::accepted().has_value());
    consent::Consent::shutdown();
}

namespace {
struct AdsFixture : ::testing::Test {
    ManualClock clock;
    void configure(ads::WindowlessClose mode, bool noFill = false) {
        ads::Settings s;
        s.windowless = mode;
        s.noFill = noFill;
        s.clock = clock.fn();
        ads::Ads::configure(s);
    }
    // Shutting down here ends the use of the clock before the fixture destroys it. It also runs
    // after a test that has already shut down, so a second call has to be accepted.
    void TearDown() override { ads::Ads::shutdown(); }

    // Returns the ad, or null if none was filled. The ad must not arrive at time 0 but must within
    // one second. The callback refers to locals, so a longer fill delay would leave it pointing at
    // variables that are gone.
    std::shared_ptr<ads::RewardedAd> loadOne() {
        std::shared_ptr<ads::RewardedAd> got;
        std::mutex m;
        ads::RewardedAd::load("unit", [&](std::shared_ptr<ads::RewardedAd> ad, std::optional<ads::AdError>) {
            std::lock_guard lock(m);
            got = ad;
        });
        Worker::waitAllIdle();
        EXPECT_EQ(got, nullptr) << "filled before its delay";
        clock.advance(1.0);
        std::lock_guard lock(m);
        return got;
    }
};
}  // namespace

// The countdown lasts 5 seconds from show(), and its edge counts as finished: closing at 5.0 pays
// the reward, at 4.9 it does not. The clock is not reset between cases, so what matters is the
// time passed. The last case loads by 19.0 and closes at 23.9, which is 4.9 seconds.
TEST_F(AdsFixture, AVideoClosedAfterItsCountdownEarnsTheReward) {
    struct Case {
        ads::WindowlessClose mode;
        double closeAfter;  // < 0: the windowless mode closes it
        bool rewarded;
    };
    for (Case c : {Case{ads::WindowlessClose::AfterCountdown, -1, true}, Case{ads::WindowlessClose::Skip, -1, false},
                   Case{ads::WindowlessClose::Hold, 5.0, true}, Case{ads::WindowlessClose::Hold, 4.9, false}}) {
        configure(c.mode);
        auto ad = loadOne();
        ASSERT_TRUE(ad);
        std::atomic<int> rewards{0}, closes{0}, paid{0};
        ad->onClosed = [&] { ++closes; };
        ad->onPaid = [&](int, std::int64_t v) { paid = static_cast<int>(v); };
        ASSERT_TRUE(ad->canShow());
        ad->show([&] { ++rewards; });
        // An ad can be shown once, so showing it uses it up at once, before the video has ended.
        EXPECT_FALSE(ad->canShow());
        Worker::waitAllIdle();
        EXPECT_TRUE(paid.load() > 0);
        if (c.closeAfter >= 0) {
            EXPECT_TRUE(ads::Ads::videoWindowOpen());
            clock.advance(c.closeAfter);
            EXPECT_TRUE(ads::Ads::closeVideoWindow());
        } else {
            clock.advance(5.0);
        }
        EXPECT_FALSE(ads::Ads::videoWindowOpen());
        // Nothing waits after closeVideoWindow(), so the closed and reward callbacks must have run
        // by the time it returns.
        EXPECT_EQ(closes.load(), 1);
        EXPECT_EQ(rewards.load(), c.rewarded ? 1 : 0) << static_cast<int>(c.mode) << " " << c.closeAfter;
        EXPECT_FALSE(ads::Ads::closeVideoWindow());
        ads::Ads::shutdown();
    }
}

TEST_F(AdsFixture, NoFillAndRefusedFormatsAnswerWithAnError) {
    configure(ads::WindowlessClose::AfterCountdown, true);
    std::mutex m;
    std::vector<std::string> errors;
    ads::RewardedAd::load("v", [&](auto ad, std::optional<ads::AdError> e) {
        std::lock_guard lock(m);
        EXPECT_FALSE(ad);
        // A missing error is stored as an empty string, so the loop at the end catches a callback
        // that came without a reason.
        errors.push_back(e ? e->message : "");
    });
    ads::InterstitialAd::load("i", [&](auto ad, std::optional<ads::AdError> e) {
        std::lock_guard lock(m);
        EXPECT_FALSE(ad);
        errors.push_back(e ? e->message : "");
    });
    ads::BannerView banner("b");
    banner.onLoadFailed = [&](const ads::AdError& e) {
        std::lock_guard lock(m);
        errors.push_back(e.message);
    };
    banner.load();
    clock.advance(1.0);
    ASSERT_EQ(errors.size(), 3u);
    for (auto& e : errors) EXPECT_FALSE(e.empty());
}

TEST_F(AdsFixture, ADestroyedAdGetsNoMoreCallbacks) {
    configure(ads::WindowlessClose::AfterCountdown);
    auto ad = loadOne();
    ASSERT_TRUE(ad);
    std::atomic<int> calls{0};
    ad->onClosed = [&] { ++calls; };
    ad->show([&] { ++calls; });
    ad->destroy();
    ad.reset();  // the stand-in keeps only weak references
    // Six seconds go past the 5 second countdown, when the reward and the close would otherwise
    // have been reported.
    clock.advance(6.0);
    EXPECT_EQ(calls.load(), 0);
}

TEST_F(AdsFixture, EventsGoThroughThePosterWhenOneIsSet) {
    configure(ads::WindowlessClose::AfterCountdown);
    std::mutex m;
    std::vector<std::function<void()>> posted;
    ads::Ads::setEventPoster([&](std::function<void()> e) {
        std::lock_guard lock(m);
        posted.push_back(std::move(e));
    });
    std::atomic<bool> done{false};
    ads::Ads::initialize([&] { done = true; });
    // After the wait the worker has handed its event over but must not have run it. The test then
    // plays the receiving thread and runs the event itself, and this is when the callback fires.
    Worker::waitAllIdle();
    EXPECT_FALSE(done);
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_TRUE(done);
    EXPECT_TRUE(ads::Ads::initialized());
}

// Fetching and activating are separate steps: a fetched value stays aside until activate(), so "a"
// reads "0" and then "1". The default for "d" survives because the file has no such key.
TEST(RemoteConfigStandIn, FetchReadsTheLocalFileAndActivateMakesItCurrent) {
    fs::path dir = scratchDir("rc");
    std::ofstream(dir / "remote_config.json") << R"({"a": "1", "n": 3})";
    remote_config::RemoteConfig::setDataDir(dir.string());
    remote_config::RemoteConfig::setDefaults({{"a", "0"}, {"d", true}});
    std::atomic<int> status{-1};
    remote_config::RemoteConfig::fetch(900, [&](remote_config::FetchStatus s) { status = static_cast<int>(s); });
    Worker::waitAllIdle();
    EXPECT_EQ(status.load(), static_cast<int>(remote_config::FetchStatus::Success));
    EXPECT_EQ(*remote_config::RemoteConfig::value("a"), "0");  // not active yet
    remote_config::RemoteConfig::activate();
    EXPECT_EQ(*remote_config::RemoteConfig::value("a"), "1");
    EXPECT_EQ(*remote_config::RemoteConfig::value("d"), true);
    EXPECT_FALSE(remote_config::RemoteConfig::value("missing"));

    std::ofstream(dir / "remote_config.json") << "[1, 2";
    LogCapture log;
    // The file is read again although a fetch has just succeeded, and the failure must leave the
    // active values as they were.
    remote_config::RemoteConfig::fetch(900, [&](remote_config::FetchStatus s) { status = static_cast<int>(s); });
    Worker::waitAllIdle();
    EXPECT_EQ(status.load(), static_cast<int>(remote_config::FetchStatus::Failure));
    EXPECT_TRUE(log.contains("remote_config.json", LogLevel::Error));
    EXPECT_EQ(*remote_config::RemoteConfig::value("a"), "1");  // earlier values stay
    remote_config::RemoteConfig::shutdown();
    fs::remove_all(dir);
}

TEST(SocialStandIn, TheDeepLinkComesFromTheSettingsAndShareOnlyLogs) {
    social::Social::configure({"myapp://promo/summer", false});
    social::Social::init({});
    Worker::waitAllIdle();
    EXPECT_TRUE(social::Social::isInitialized());
    std::string link;
    std::mutex m;
    social::Social::fetchDeferredAppLink([&](std::string l) {
        std::lock_guard lock(m);
        link = l;
    });
    // Capturing begins before share(), because the worker may write its log line before the call
    // even returns.
    LogCapture log;
    std::atomic<bool> shared{false};
    social::Social::share("https://x", "t", "d", "", [&](social::ShareResult r) { shared = r.error.empty(); });
    Worker::waitAllIdle();
    EXPECT_EQ(link, "myapp://promo/summer");
    EXPECT_TRUE(shared);
    EXPECT_TRUE(log.contains("https://x"));
    social::Social::shutdown();
}

// The country is the two-letter part after the underscore, without any encoding or modifier and in
// upper case: "de_de@euro" gives "DE". "C" has no such part, and the script name in "zh_Hant_TW"
// stands where the country is expected, so both give none.
TEST(DeviceStandIn, CountryComesFromTheLocaleOrTheOverride) {
    struct Case {
        const char* locale;
        const char* country;
    };
    for (Case c : {Case{"pt_BR.UTF-8", "BR"}, Case{"en_US", "US"}, Case{"C", ""}, Case{"zh_Hant_TW", ""}, Case{"", ""},
                   Case{"de_de@euro", "DE"}})
        EXPECT_EQ(device::Device::countryFromLocale(c.locale), c.country) << c.locale;
    device::Device::setCountryOverride("KR");
    EXPECT_EQ(device::Device::countryCode(), "KR");
    // The override is shared by the whole process, so it is removed again before other tests ask
    // for the country.
    device::Device::setCountryOverride(std::nullopt);
    EXPECT_EQ(device::Device::advertisingId(), "");
    EXPECT_FALSE(device::Device::osVersion().empty());
}
