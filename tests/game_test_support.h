#pragma once
// A fresh game for tests that run the real data: assets from the source tree, an empty save in
// memory, no timers or counters left from an earlier world, models cleared, seeded randomness.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "foundation/code_pipeline.h"
#include "foundation/developer_switch.h"
#include "foundation/real_time.h"
#include "foundation/time_manager.h"
#include "mart/MartSceneCounter.h"
#include "platform/ads/ads.h"
#include "platform/analytics/analytics.h"
#include "platform/app/application.h"
#include "platform/consent/consent.h"
#include "platform/device/device.h"
#include "platform/gui/package.h"
#include "platform/remote_config/remote_config.h"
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
#include "state/LangueModel.h"
#include "ui/OcclusionFullWinExtend.h"
#include "ui/UIStacker.h"
#include "ui/UITool.h"
#include "ui/WinTool.h"
#include "ui/WindowManager.h"
#include "platform/core/engine.h"
#include "platform/math/math.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "state/GameCounter.h"
#include "app/register_game.h"
#include "state/MartModel.h"

namespace gametest {

// The stand-in SDKs stopped (their threads joined, what they had pending dropped) and set back to
// their default settings.
inline void StopStandIns() {
    eng::ads::Ads::shutdown();
    eng::consent::Consent::shutdown();
    eng::analytics::Analytics::shutdown();
    eng::remote_config::RemoteConfig::shutdown();
    eng::social::Social::shutdown();
    eng::device::Device::shutdown();
}

// The services layer back to before its start. In the game it starts once per process; a test
// process boots many games, and each must start the services afresh: started flags, deployed
// placements, loads counted as in flight, hooks into an earlier world and the adverts' ticker all
// belong to the boot that made them.
inline void ResetServices() {
    StopStandIns();
    ThirdSdk::ThirdThread::inst().Reset();
    ThirdSdk::ThirdEvent::inst().Clear();
    ThirdInnerSdk::FirebaseSDK::inst().Reset();
    ThirdInnerSdk::InternalEventManager::inst().Reset();
    ThirdInnerSdk::InternalSdkManager::inst().Reset();
    ThirdInnerSdk::CommonManager::inst().Reset();
    ThirdInnerSdk::FacebookSDK::inst().Reset();
    ThirdInnerSdk::RmtCfg::inst().Reset();
    ThirdInnerSdk::FirebaseRemoteConfigWrapper::inst().defaultCfg.clear();
    ThirdInnerSdk::InternalTimeUtil::ResetCache();
    AnalysticsUtil::Reset();
    Ad::ADUtil::Reset();
    Ad::ADTrader::inst().Reset();
    Ad::GgoAdBroker::Reset();
    // Before the timers' reset, so its ticker id cannot name a later timer.
    AdLabor::Reset();
}

// Simulated real time of the world a test steps, for the stand-ins' worker threads (which must not
// read the world). GameWorldTest keeps it after each frame.
inline std::atomic<double>& SimulatedRealtime() {
    static std::atomic<double> seconds{0};
    return seconds;
}

// What a whole-game boot leaves in the process, back to how a fresh process starts: the services
// and stand-ins, the window framework and loaded UI packages, the picked language, the developer,
// language and clock settings, timers and counters, and the tables the models load once.
inline void ResetProcessState() {
    ResetServices();
    eng::ads::Ads::configure({});
    eng::consent::Consent::configure({});
    eng::analytics::Analytics::configure({});
    eng::remote_config::RemoteConfig::setDataDir({});
    eng::social::Social::configure({});
    eng::device::Device::setCountryOverride(std::nullopt);
    eng::Application::resetToDefaults();
    CodePipeline::Clear();
    WindowManager::Reset();
    WinTool::Reset();
    UITool::Reset();
    UIStacker::Reset();
    OcclusionFullWinExtend::FixBottomHeight = 0;
    eng::gui::Packages::removeAll();
    LangueModel::inst().Reset();
    DeveloperSwitch::Set(false);
    RealTime::SetClock({});
    SimulatedRealtime() = 0;
    // A world that is simply deleted runs no destruction hooks; its counters' loops must not
    // outlive the timers' reset.
    MartSceneCounter::Stop();
    GameCounter::Reset();
    TimeManager::Reset();
    // Loaded once per process in the game: a test's own upgrade table must not reach a later boot.
    MartModel& model = MartModel::inst();
    model.martUpgradeData.reset();
    model.customerWishItemPoolInfo.reset();
}

inline void FreshGameInMemory(std::uint32_t seed = 7) {
    ResetProcessState();
    eng::Resources::setRoot(MART_ASSETS);
    eng::Prefs::instance().openMemory();
    eng::Random::shared().seed(seed);
}

// A scratch resources root for templates; the previous root comes back afterwards.
struct TempAssets {
    std::filesystem::path dir;
    std::string savedRoot;
    TempAssets() {
        static int serial = 0;
        dir = std::filesystem::temp_directory_path() /
              ("game_assets_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::create_directories(dir);
        savedRoot = eng::Resources::root();
        eng::Resources::setRoot(dir.string());
    }
    ~TempAssets() {
        eng::Resources::setRoot(savedRoot);
        std::filesystem::remove_all(dir);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    void write(const std::string& rel, const eng::Json& data) const { writeText(rel, data.dump(2)); }
    void writeText(const std::string& rel, const std::string& text) const {
        auto p = dir / (rel + ".json");
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
};

// A test with the game's whole wiring and one world stepped at 60 frames a second.
class GameWorldTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static void SetUpTestSuite() { registerAllComponents(); }
    void TearDown() override { TimeManager::Reset(); }

    // A fresh game in memory, this world active with the engine facilities the game starts with.
    void startFresh(std::uint32_t seed) {
        FreshGameInMemory(seed);
        world.makeActive();
        addEngineSystems(world);
    }
    // As a headless run steps: the stand-ins answer what is due before each frame.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            eng::Worker::waitAllIdle();
            world.frame(kFrame);
            SimulatedRealtime() = world.time().realtimeSinceStartup();
        }
    }
    void run(float seconds) { step(static_cast<int>(std::ceil(seconds / kFrame))); }
    // Steps until `done` holds, for at most `seconds`; answers whether it came true.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    eng::World world;
};

}  // namespace gametest
