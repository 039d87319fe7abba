// Services start-up: consent first, the inner parts without waiting for it, completion once both
// the consent answer and the analytics result are in; then the advertising layer.
#include <gtest/gtest.h>

#include "foundation/msg_type.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "services/AdAgent.h"
#include "services/AdSceneName.h"
#include "services/InternalPrefsDef.h"
#include "services/ThirdInit.h"
#include "services/ThirdSDK.h"
#include "services_test_support.h"

using namespace servicestest;
using ThirdInnerSdk::InternalPrefsDef;
using ThirdInnerSdk::InternalSdkManager;

namespace {
// Counts how often the two start-up messages are raised while it is alive. Create it before Init,
// and do not copy or move it, because its callbacks hold its address.
struct Raised {
    int ump = 0, complete = 0;
    // Kept as members because the destructor has to remove the very callbacks that the constructor
    // added.
    calleeVoid onUmp, onComplete;
    Raised() {
        onUmp = calleeVoid([this] { ++ump; });
        onComplete = calleeVoid([this] { ++complete; });
        MsgType::UMP_INIT += onUmp;
        MsgType::LOBBY_THIRD_INIT_COMPLETE += onComplete;
    }
    ~Raised() {
        MsgType::UMP_INIT -= onUmp;
        MsgType::LOBBY_THIRD_INIT_COMPLETE -= onComplete;
    }
};

class StartupTest : public ServicesTest {
protected:
    void SetUp() override {
        // The base goes first: the components need reset services and a runner before they are
        // created.
        ServicesTest::SetUp();
        world = std::make_unique<eng::World>();
        world->makeActive();
        boot = world->createObject("GameBoot");
        init = boot->addComponent<ThirdInit>();
        agent = boot->addComponent<AdAgent>();
        // One frame lets the new components begin their life before a test calls them.
        world->frame(0.016f);
    }
    void TearDown() override {
        // The SDKs are stopped before the world goes, so they do not answer into components being
        // destroyed; the services are reset last.
        StopStandIns();
        world.reset();
        ServicesTest::TearDown();
    }
    std::unique_ptr<eng::World> world;
    // The world owns this object and its components, so these three pointers are valid only as
    // long as the object and its world live.
    eng::GameObject* boot = nullptr;
    ThirdInit* init = nullptr;
    AdAgent* agent = nullptr;
};
}  // namespace

TEST_F(StartupTest, AFreshStartAsksConsentStartsEverythingInOrderAndThenTheAdverts) {
    Raised raised;
    init->Init();
    Pump();
    EXPECT_TRUE(init->isUmpInit());
    EXPECT_TRUE(init->hasComplete());
    EXPECT_EQ(raised.ump, 1);
    EXPECT_EQ(raised.complete, 1);
    EXPECT_EQ(eng::consent::Consent::windowShownCount(), 1);
    EXPECT_TRUE(agent->hasInit());
    EXPECT_TRUE(agent->isStart());
    const auto& log = InternalSdkManager::inst().startLog();
    // Only the beginning of the start log is compared entry by entry; what follows it is checked
    // just for its number and its last entry.
    std::vector<std::string> expected{"consent request", "install time",     "log hook",      "analytics events",
                                      "analytics sdk",   "social sdk",       "install referrer"};
    // The assertion also guards the iterator range below, which would run past the end of a
    // shorter log.
    ASSERT_GE(log.size(), expected.size() + 3);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + expected.size()), expected);
    EXPECT_EQ(log.back(), "services complete");
    // Install time written once, as decimal text.
    EXPECT_TRUE(ThirdSdk::ThirdSDK::inst().is1stInstall());
    // The stored text has to be the very number the SDK reports, since a later run takes its
    // install time from here.
    EXPECT_EQ(eng::Prefs::instance().getString(InternalPrefsDef::INSTALLATION_UTC),
              std::to_string(ThirdSdk::ThirdSDK::inst().utcInstallTime()));
}

TEST_F(StartupTest, InitTwiceDoesNothingTheSecondTime) {
    Raised raised;
    init->Init();
    // The second call comes before anything was pumped, so it meets a start still under way and
    // not a finished one.
    init->Init();
    Pump();
    EXPECT_EQ(raised.ump, 1);
    EXPECT_EQ(raised.complete, 1);
    EXPECT_EQ(eng::consent::Consent::windowShownCount(), 1);
}

TEST_F(StartupTest, AFailingConsentStillEndsTheConsentStep) {
    StopStandIns();
    // The consent information itself fails, so no window appears. The consent message is still
    // raised once, otherwise start-up would wait for ever.
    consentInfoFails = true;
    ConfigureStandIns();
    Raised raised;
    init->Init();
    Pump();
    EXPECT_EQ(raised.ump, 1);
    EXPECT_TRUE(init->hasComplete());
    EXPECT_EQ(eng::consent::Consent::windowShownCount(), 0);
}

TEST_F(StartupTest, AFailedAnalyticsCheckStillCompletesOnceAndEventsStayCached) {
    StopStandIns();
    analyticsAvailable = false;
    ConfigureStandIns();
    Raised raised;
    init->Init();
    Pump();
    EXPECT_EQ(raised.ump, 1);
    // Completion needs the analytics result, not its success: a negative result counts as in, and
    // the adverts start as well.
    EXPECT_EQ(raised.complete, 1);
    EXPECT_TRUE(agent->hasInit());
    // The analytics layer keeps caching: nothing reaches the file.
    AnalysticsUtil::CollectCheckout(5);
    Pump();
    EXPECT_TRUE(Events().empty());
    // A count of one shows that the checkout passed AnalysticsUtil and stopped in the SDK's cache,
    // waiting for a start that did not succeed.
    EXPECT_EQ(ThirdInnerSdk::FirebaseSDK::inst().eventCache.Count(), 1u);
}

TEST_F(StartupTest, ASecondRunReadsTheInstallTimeBack) {
    // Stored before Init, which makes this a later run: the text "12345" is read back as a number
    // and the first-install flag stays false.
    eng::Prefs::instance().setString(InternalPrefsDef::INSTALLATION_UTC, "12345");
    init->Init();
    Pump();
    EXPECT_FALSE(ThirdSdk::ThirdSDK::inst().is1stInstall());
    EXPECT_EQ(ThirdSdk::ThirdSDK::inst().utcInstallTime(), 12345u);
}

TEST_F(StartupTest, StoredReferrersAreReadBackAndBadOnesLogged) {
    struct Case {
        const char* stored;
        bool marksFbUser;
        bool logsError;
    };
    // "fb4a" marks the player and another campaign does not, without an error. Broken json and a
    // campaign that is a number both log an error, and start-up still completes.
    for (Case c : {Case{R"({"utm_campaign":"fb4a","utm_content":"abc"})", true, false},
                   Case{R"({"utm_campaign":"other"})", false, false}, Case{"{broken", false, true},
                   Case{R"({"utm_campaign":3})", false, true}}) {
        ResetAll();
        ConfigureStandIns();
        // Preferences outlive ResetAll, so what the previous case stored is removed here before
        // its successor's referrer is written.
        eng::Prefs::instance().deleteAll();
        eng::Prefs::instance().setString(InternalPrefsDef::GOOGLE_INSTALL, c.stored);
        eng::LogCapture log;
        // The SDK is started directly, without the ThirdInit component, and gets its runner
        // through this call.
        ThirdSdk::ThirdSDK::inst().Init(
            [](std::function<void()> a) { CodePipeline::Push4Invoke(calleeVoid(std::move(a))); }, boot, false);
        Pump();
        EXPECT_EQ(ThirdInnerSdk::FacebookSDK::inst().isFbUser(), c.marksFbUser) << c.stored;
        EXPECT_EQ(log.contains("install referrer", eng::LogLevel::Error), c.logsError) << c.stored;
        if (c.marksFbUser) {
            EXPECT_EQ(InternalSdkManager::inst().utmContent, "abc");
        }
        EXPECT_TRUE(InternalSdkManager::inst().completeSent());
        // The SDKs are stopped before the next case resets the services under them.
        StopStandIns();
    }
}

TEST_F(StartupTest, ASecondAdAgentRemovesItselfAndTheFirstKeepsWorking) {
    eng::GameObject* copy = world->createObject("Copy");
    copy->addComponent<AdAgent>();
    // The frame gives the copy time to find the first agent and step aside; inst still points to
    // the first one afterwards.
    world->frame(0.016f);
    EXPECT_EQ(AdAgent::inst(), agent);
    init->Init();
    Pump();
    EXPECT_TRUE(agent->hasInit());
}

TEST_F(StartupTest, NoCallbackReachesADestroyedThirdInit) {
    init->Init();
    // Destroyed while the consent and analytics answers are still due. The frame after it carries
    // the removal out, and init and agent must not be used from then on.
    world->destroy(boot);
    world->frame(0.016f);
    EXPECT_EQ(ThirdInit::inst(), nullptr);
    Pump();  // the consent and completion events arrive with nobody to hear them
    // The manager does not depend on the component: it finishes start-up with the object gone.
    EXPECT_TRUE(InternalSdkManager::inst().completeSent());
}

namespace {
// Frames of the boot world: the world's dispatcher delivers the advertising SDK's events.
void RunFrames(eng::World& world, double seconds, const std::function<void()>& pump) {
    // Runs whole steps of 0.1 s, and the tolerance keeps 1.5 s at 15 steps despite rounding. The
    // pump is passed in because Pump is a protected member that a free function cannot call.
    for (double s = 0; s < seconds - 1e-9; s += 0.1) {
        // Clock first, then timers, then the frame, so all see the same moment; the pump comes
        // last to run what they queued.
        clockNow() = clockNow().load() + 0.1;
        TimeManager::Update(0.1f);
        world.frame(0.1f);
        pump();
    }
}
}  // namespace

TEST_F(StartupTest, ARewardedHireVideoThroughTheAdAgentPaysOnlyAfterItsCountdown) {
    struct Case {
        eng::ads::WindowlessClose close;
        bool rewarded;
    };
    // A video watched to the end pays, and a skipped one answers false. Either way the caller gets
    // exactly one answer.
    for (Case c : {Case{eng::ads::WindowlessClose::AfterCountdown, true}, Case{eng::ads::WindowlessClose::Skip, false}}) {
        if (c.close == eng::ads::WindowlessClose::Skip) {
            // Starts from the settings in force and changes only the way the window closes, which
            // keeps the hand-moved clock.
            eng::ads::Settings s = eng::ads::Ads::settings();
            s.windowless = c.close;
            eng::ads::Ads::configure(s);
        }
        init->Init();
        auto pump = [this] { Pump(); };
        RunFrames(*world, 1.5, pump);  // services complete, the SDK is ready, the videos fill
        ASSERT_TRUE(agent->hasInit());
        ASSERT_TRUE(AdLabor::hasInit);
        // Without a filled video the show call could not prove anything about the reward, so the
        // case stops here.
        ASSERT_TRUE(Ad::ADTrader::inst().IsAvaiable(AdSceneName::SCN_VIDEO_UNLOCK_CHARACTER));
        std::vector<bool> got;
        AdLabor::ShowVideoAD(AdSceneName::SCN_VIDEO_UNLOCK_CHARACTER, calleeBool2Void([&](bool r) { got.push_back(r); }));
        RunFrames(*world, 4.5, pump);
        // After 4.5 s the watched video is still counting down and has not answered, while the
        // skipped one already has. One more second brings the watched one past its end.
        EXPECT_TRUE(got.size() == (c.rewarded ? 0u : 1u)) << "closed before the countdown ended";
        RunFrames(*world, 1.0, pump);
        EXPECT_EQ(got, (std::vector<bool>{c.rewarded}));
        EXPECT_EQ(eng::ads::Ads::videoWindowsShown(), 1);
        // From here the steps of TearDown and SetUp are repeated by hand, so the second case
        // starts from a fresh state within the same test.
        StopStandIns();
        ResetAll();
        ConfigureStandIns();
        ThirdSdk::ThirdThread::inst().SetMainThread(
            [](std::function<void()> a) { CodePipeline::Push4Invoke(calleeVoid(std::move(a))); });
        // The new world is built before the assignment destroys the old one, and the pointers
        // below are then set again, since the old ones died with their world.
        world = std::make_unique<eng::World>();
        world->makeActive();
        boot = world->createObject("GameBoot");
        init = boot->addComponent<ThirdInit>();
        agent = boot->addComponent<AdAgent>();
        world->frame(0.016f);
    }
}
