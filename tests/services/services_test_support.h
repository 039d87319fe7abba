/*
 * Builds the surroundings of a services test, drives its time and reads back its results. SetUp
 * resets the singletons, configures the SDKs from the fixture's fields and then installs the
 * runner that queues main-thread work. A test that changes a field must call StopStandIns and
 * ConfigureStandIns for it to count. Work then moves on only through Pump, or through Advance when
 * time has to pass, and Events reads the outcome from the analytics file in the test's own
 * directory.
 */
#pragma once
// A fresh services layer for each test: preferences in memory, every singleton back to its start,
// the stand-in SDKs reconfigured, and one clock the test moves by hand (real time as the game sees
// it, and the adverts' clock on their worker).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game_test_support.h"
#include "foundation/code_pipeline.h"
#include "foundation/real_time.h"
#include "foundation/time_manager.h"
#include "platform/ads/ads.h"
#include "platform/analytics/analytics.h"
#include "platform/consent/consent.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs.h"
#include "platform/remote_config/remote_config.h"
#include "platform/resources/resources.h"
#include "platform/social/social.h"
#include "platform/worker/worker.h"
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

namespace servicestest {

// Seconds, shared by everything that includes this header. It is atomic because the adverts read
// it on their worker while the test moves it.
inline std::atomic<double>& clockNow() {
    static std::atomic<double> now{0};
    return now;
}

// One line of the analytics file. A json object keeps its keys sorted, so params shows names and
// values but not the order in which they were written.
struct SentEvent {
    std::string name;
    nlohmann::json params;
};

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Resources::setRoot(MART_ASSETS);
        eng::Prefs::instance().openMemory();
        // The process id and this counter together give each test its own directory, also when
        // several test processes run at the same time.
        static int counter = 0;
        dataDir = std::filesystem::temp_directory_path() /
                  ("services_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        clockNow() = 0;
        RealTime::SetClock([] { return clockNow().load(); });
        ResetAll();
        ConfigureStandIns();
        // Posted actions join the CodePipeline queue and run on the test's own thread when Pump
        // drains it.
        ThirdSdk::ThirdThread::inst().SetMainThread(
            [](std::function<void()> a) { CodePipeline::Push4Invoke(calleeVoid(std::move(a))); });
    }

    void TearDown() override {
        // The SDKs stop first, so that they are no longer at work while the singletons are reset
        // and the directory is removed.
        StopStandIns();
        ResetAll();
        RealTime::SetClock({});
        std::filesystem::remove_all(dataDir);
    }

    // Every event the analytics SDK wrote, in order.
    std::vector<SentEvent> Events() const {
        std::vector<SentEvent> out;
        // If the file was never written the loop does not run and the result is empty, which is
        // how tests see that nothing was sent. A line that is not valid json throws.
        std::ifstream in(dataDir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            out.push_back({j["event"].get<std::string>(), j["params"]});
        }
        return out;
    }
    std::vector<SentEvent> EventsNamed(const std::string& name) const {
        std::vector<SentEvent> out;
        for (auto& e : Events())
            if (e.name == name) out.push_back(e);
        return out;
    }

    // Passes on the fields as they are at this moment; later changes to them have no effect until
    // the next call.
    virtual void ConfigureStandIns() {
        eng::analytics::Analytics::configure({dataDir.string(), false, analyticsAvailable});
        eng::remote_config::RemoteConfig::setDataDir(dataDir.string());
        eng::consent::Consent::configure({dataDir.string(), consentAnswer, consentInfoFails});
        eng::ads::Settings ads;
        ads.windowless = videoClose;
        ads.noFill = adNoFill;
        ads.clock = [] { return clockNow().load(); };
        eng::ads::Ads::configure(ads);
        eng::social::Social::configure({deepLink, false});
    }

    static void StopStandIns() { gametest::StopStandIns(); }

    static void ResetAll() {
        gametest::ResetServices();
        // Cleared after the services are reset, so steps queued up to then do not run in the next
        // test.
        CodePipeline::Clear();
        TimeManager::Reset();
    }

    // Lets the workers answer and drains the main-thread queue until both are quiet.
    void Pump(int rounds = 200) {
        // The limit keeps work that always queues more from hanging the test; when it is reached,
        // Pump returns without reporting a failure.
        for (int i = 0; i < rounds; ++i) {
            eng::Worker::waitAllIdle();
            if (CodePipeline::PendingCount() == 0) {
                // A worker may post just after the queue was read, so an empty queue counts only
                // if it is still empty after a second wait.
                eng::Worker::waitAllIdle();
                if (CodePipeline::PendingCount() == 0) return;
            }
            CodePipeline::OnMainThreadUpdate();
        }
    }

    // Moves real time on, ticks the advertising layer and the timers, and pumps.
    void Advance(double seconds, double step = 0.25) {
        // The last step is shortened to fit: 0.6 s at the default step runs as 0.25, 0.25 and 0.1.
        // The small tolerance prevents an extra step caused by rounding.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            // The clock moves before the two updates, so both of them work with the new time.
            clockNow() = clockNow().load() + std::min(step, seconds - t);
            Ad::ADUtil::OnUpdate(clockNow().load());
            TimeManager::Update(static_cast<float>(std::min(step, seconds - t)));
            Pump();
        }
    }

    std::filesystem::path dataDir;
    bool analyticsAvailable = true;
    std::optional<bool> consentAnswer = true;
    bool consentInfoFails = false;
    std::optional<eng::ads::WindowlessClose> videoClose = eng::ads::WindowlessClose::AfterCountdown;
    bool adNoFill = false;
    std::string deepLink;
};

}  // namespace servicestest
