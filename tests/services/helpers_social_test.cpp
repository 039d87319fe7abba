// Device and time helpers, remote configuration reads and the social SDK wrapper.
#include <gtest/gtest.h>

#include "platform/app/application.h"
#include "services/InternalPrefsDef.h"
#include "services/LocalUtil.h"
#include "services/ThirdSDK.h"
#include "services_test_support.h"

using namespace servicestest;
using namespace ThirdInnerSdk;

namespace {
class HelpersTest : public ServicesTest {};

// A plain function cannot capture, so the time it returns is kept in a namespace variable that the
// test changes.
std::time_t gFakeNow = 1000;
std::time_t fakeNow() { return gFakeNow; }

// Starts only the social wrapper, as the bootstrap does.
class SocialTest : public ServicesTest {
protected:
    // Events in order of delivery, each with its text, or "-" when the payload is not a string.
    std::vector<std::pair<ThirdSdk::THIRD_EVENT_TYPE, std::string>> heard;
    // Call this before Start, or the events of that start go unrecorded. The listeners capture the
    // fixture, and each holds its own copy of the event type.
    void Listen() {
        for (auto t : {ThirdSdk::TET_FB_DEEP_LINK_URL, ThirdSdk::TET_FB_DEEP_LINK_URL_FIRST_GET, ThirdSdk::TET_FB_INIT_COMPLETE})
            ThirdSdk::ThirdEvent::inst().AddListener(t, ThirdSdk::ThirdListener([this, t](const std::any& p) {
                // The pointer form of any_cast gives null for another payload type instead of
                // throwing, which lets one listener serve events with and without text.
                auto s = std::any_cast<std::string>(&p);
                heard.emplace_back(t, s ? *s : std::string("-"));
            }));
    }
    void Start() {
        FacebookSDK::inst().Init();
        Pump();
    }
};
}  // namespace

TEST_F(HelpersTest, DatesAreUtcDaysAndMalformedOnesGiveZero) {
    struct Case {
        const char* text;
        std::uint32_t seconds;
    };
    // 2000-03-01 is day 11017 after the epoch, counting the leap day, and 11017 * 86400 =
    // 951868800. A day that does not exist, unpadded fields, letters and empty text all give 0,
    // the same number as the epoch itself.
    for (Case c : {Case{"1970-01-02", 86400u}, Case{"2000-03-01", 951868800u}, Case{"", 0u}, Case{"2021-02-30", 0u},
                   Case{"21-1-1", 0u}, Case{"abcd-ef-gh", 0u}})
        EXPECT_EQ(InternalTimeUtil::ToUtcSecond(c.text), c.seconds) << c.text;
    // Empty bounds do not mean an open range; they match no day.
    EXPECT_FALSE(InternalTimeUtil::TodayInRange("", ""));
    EXPECT_TRUE(InternalTimeUtil::TodayInRange("1970-01-01", "2999-01-01"));
}

TEST_F(HelpersTest, TheUtcSecondIsCachedForASecondOfRealTime) {
    InternalTimeUtil::SetWallClock(&fakeNow);
    gFakeNow = 1000;
    EXPECT_EQ(InternalTimeUtil::UtcSecond(), 1000u);
    gFakeNow = 5000;  // the wall clock jumps
    // Only 0.5 s of real time has passed since the reading, so the cached 1000 is returned. The
    // next step brings it to 1.1 s, beyond the one-second life of the cache, and the wall clock is
    // read again.
    clockNow() = clockNow().load() + 0.5;
    EXPECT_EQ(InternalTimeUtil::UtcSecond(), 1000u);
    clockNow() = clockNow().load() + 0.6;
    EXPECT_EQ(InternalTimeUtil::UtcSecond(), 5000u);
    // Takes the fake clock off again; the fixture's TearDown does not do so itself.
    InternalTimeUtil::SetWallClock(nullptr);
}

TEST_F(HelpersTest, ManufacturersAreFoundInTheModelInAFixedOrder) {
    using M = ThirdScreenAdaptUtil::ManufacturerType;
    struct Case {
        const char* model;
        M type;
    };
    // The name may stand anywhere in the model, and both lower-case xiaomi and upper-case SAMSUNG
    // match. A model naming two makers gets a single answer, here SAMSUNG.
    for (Case c : {Case{"Redmi xiaomi 9", M::XIAOMI}, Case{"SAMSUNG-HUAWEI", M::SAMSUNG}, Case{"n/a", M::NONE},
                   Case{"vivo X", M::VIVO}, Case{"Pixel", M::NONE}})
        EXPECT_EQ(ThirdScreenAdaptUtil::ManufacturerOf(c.model), c.type) << c.model;
}

TEST_F(HelpersTest, TheFixedCountryFallsBackOnTheSystemLanguage) {
    // The system language is global to the process, so it is kept here and put back at the end.
    std::string language = eng::Application::systemLanguage();
    // An empty override means a device that reports no country, which forces the language
    // fallback. It differs from nullopt, used below to remove the override.
    eng::device::Device::setCountryOverride(std::string());
    struct Case {
        const char* language;
        const char* country;
    };
    for (Case c : {Case{"Portuguese", "BR"}, Case{"ChineseTraditional", "TW"}, Case{"Korean", "KR"}, Case{"French", ""}}) {
        eng::Application::setSystemLanguage(c.language);
        EXPECT_EQ(ThirdSdk::ThirdSDK::inst().GetCurFixedCountryCode(), c.country) << c.language;
    }
    // With a country present the language, still French from the last case, no longer matters.
    eng::device::Device::setCountryOverride(std::string("DE"));
    EXPECT_EQ(ThirdSdk::ThirdSDK::inst().GetCurFixedCountryCode(), "DE");
    EXPECT_EQ(ThirdSdk::ThirdSDK::inst().GetCurCountryCode(), "DE");
    eng::device::Device::setCountryOverride(std::nullopt);
    eng::Application::setSystemLanguage(language);
    EXPECT_EQ(ThirdSdk::ThirdSDK::inst().GetAdvertisingId(), "");
    EXPECT_NO_THROW(ThirdSdk::ThirdSDK::inst().GetOSVersion());
}

TEST_F(HelpersTest, RemoteReadsGiveFallbacksUntilStartedAndPreferThePrefixedKey) {
    auto& sdk = ThirdSdk::ThirdSDK::inst();
    EXPECT_FALSE(sdk.HasRemoteConfig("Use_Billboard"));
    EXPECT_EQ(RmtCfg::inst().SubBackDailyTrapCnt(), 1);
    EXPECT_FALSE(RmtCfg::inst().UseBillboard());
    // Written before the SDK starts so that the start can load it. The values are texts, which the
    // typed reads turn into numbers and flags.
    std::ofstream(dataDir / "remote_config.json") << R"({"and_Use_Billboard": "0", "Use_Billboard": "1", "Sub_Back_Daily_Cnt": "4"})";
    FirebaseSDK::inst().Init();
    Pump();
    RmtCfg::inst().InitRmtCfg(nullptr);
    EXPECT_TRUE(sdk.HasRemoteConfig("Use_Billboard"));
    // The prefixed "0" wins over the plain "1". The next read has no prefixed key and takes the
    // plain "4", and the one after has neither and keeps its fallback of 1.
    EXPECT_FALSE(RmtCfg::inst().UseBillboard());
    EXPECT_EQ(RmtCfg::inst().SubBackDailyTrapCnt(), 4);
    EXPECT_EQ(RmtCfg::inst().SubFinishDailyTrapCnt(), 1);
    EXPECT_EQ(sdk.GetRemoteConfigValue<std::int64_t>("Sub_Back_Daily_Cnt"), 4);
    EXPECT_EQ(sdk.GetRemoteConfigValue<std::int64_t>("missing"), 0);
}

TEST_F(HelpersTest, TheStandByDatabaseAnswersNotImplementedInALaterStep) {
    ThirdSdk::FirebaseDatabaseResult got;
    int calls = 0;
    // The callback writes to locals by reference, so the answer has to be pumped out before the
    // test returns.
    ThirdSdk::ThirdSDK::inst().GetFirebaseDatabaseInterface().GetValue("a/b", [&](const ThirdSdk::FirebaseDatabaseResult& r) {
        got = r;
        ++calls;
    });
    // The answer is posted even though it is known at once, so a caller never gets it inside
    // GetValue.
    EXPECT_EQ(calls, 0);
    Pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.errCode, -1);
    EXPECT_EQ(got.errMsg, "interface not implement");
    EXPECT_EQ(ThirdSdk::ThirdSDK::inst().GetAdShowCnt(2), 0);
}

TEST_F(SocialTest, TheFirstStartFetchesTheLinkAndLaterStartsReadItBack) {
    // SetUp has already configured the SDKs with an empty link. They are stopped, the field is
    // changed, and ConfigureStandIns then reads the new value.
    StopStandIns();
    deepLink = "myapp://promo/summer";
    ConfigureStandIns();
    Listen();
    Start();
    EXPECT_EQ(eng::Prefs::instance().getString(InternalPrefsDef::FB_LINK_CACHE), "myapp://promo/summer");
    EXPECT_TRUE(FacebookSDK::inst().isFbUser());
    using P = std::pair<ThirdSdk::THIRD_EVENT_TYPE, std::string>;
    EXPECT_EQ(heard, (std::vector<P>{{ThirdSdk::TET_FB_INIT_COMPLETE, "-"},
                                     {ThirdSdk::TET_FB_DEEP_LINK_URL, "myapp://promo/summer"},
                                     {ThirdSdk::TET_FB_DEEP_LINK_URL_FIRST_GET, "myapp://promo/summer"}}));

    // Next run: the stored link, no fetch and no first-get.
    StopStandIns();
    // Only the wrapper's memory is cleared; the preferences keep the link, as they would between
    // two runs.
    FacebookSDK::inst().Reset();
    // The bus drops sends when it has no runner, so one is set before the second start.
    ThirdSdk::ThirdThread::inst().SetMainThread(
        [](std::function<void()> a) { CodePipeline::Push4Invoke(calleeVoid(std::move(a))); });
    // A different link shows where the text comes from: hearing the old one proves it was read
    // from the preferences.
    deepLink = "other://x";
    ConfigureStandIns();
    heard.clear();
    Start();
    EXPECT_EQ(heard, (std::vector<P>{{ThirdSdk::TET_FB_INIT_COMPLETE, "-"}, {ThirdSdk::TET_FB_DEEP_LINK_URL, "myapp://promo/summer"}}));
    EXPECT_TRUE(FacebookSDK::inst().isFbUser());

    // Resume: activation again, no link step.
    heard.clear();
    ThirdSdk::ThirdSDK::inst().OnActive();
    Pump();
    EXPECT_EQ(heard, (std::vector<P>{{ThirdSdk::TET_FB_INIT_COMPLETE, "-"}}));
}

TEST_F(SocialTest, WithoutALinkTheEmptyTextIsStoredAndThePlayerIsNotMarked) {
    Start();
    // Key presence matters here, since an empty stored text is told from no text only by the key.
    // The "x" default below checks the same thing a second way.
    EXPECT_TRUE(eng::Prefs::instance().hasKey(InternalPrefsDef::FB_LINK_CACHE));
    EXPECT_EQ(eng::Prefs::instance().getString(InternalPrefsDef::FB_LINK_CACHE, "x"), "");
    EXPECT_FALSE(FacebookSDK::inst().isFbUser());
}
