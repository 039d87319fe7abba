// The event bus, the analytics pipeline and the game's analytics events.
#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "services/InternalPrefsDef.h"
#include "services/ThirdSDK.h"
#include "services_test_support.h"

using namespace servicestest;
using ThirdSdk::AnalyticsParams;
using ThirdSdk::ThirdEvent;
using ThirdSdk::ThirdListener;

namespace {
class BusTest : public ServicesTest {};

// Starts the analytics SDK on its own: its worker answers, the drain steps run.
class AnalyticsTest : public ServicesTest {
protected:
    // The worker answers only during Pump, so availability is checked after it and not right after
    // Init. A failing ASSERT_TRUE leaves just this helper; the calling test carries on.
    void StartAnalytics() {
        ThirdInnerSdk::FirebaseSDK::inst().Init();
        Pump();
        ASSERT_TRUE(ThirdInnerSdk::FirebaseSDK::inst().IsFirebaseAvailable());
    }
    // Taking the parameters by value lets a test pass a braced list and still hand over an
    // address, which stays valid until the call returns.
    void Send(const std::string& name, AnalyticsParams params) { ThirdSdk::ThirdSDK::inst().SendAnalyticsEvent(name, &params); }
};
}  // namespace

TEST_F(BusTest, DeliveryIsPostedAndReachesTheListenersOfThatMoment) {
    std::vector<std::string> heard;
    ThirdListener a([&](const std::any& p) { heard.push_back("a" + std::any_cast<std::string>(p)); });
    ThirdListener b([&](const std::any& p) { heard.push_back("b" + std::any_cast<std::string>(p)); });
    auto& bus = ThirdEvent::inst();
    // The send is queued even with no listener, so one step is pending; Pump empties it before the
    // counted part begins.
    bus.SendEvent(ThirdSdk::TET_FB_DEEP_LINK_URL, std::string("0"));  // nobody listens: nothing happens
    EXPECT_EQ(CodePipeline::PendingCount(), 1u);
    Pump();
    bus.AddListener(ThirdSdk::TET_FB_DEEP_LINK_URL, a);
    bus.AddListener(ThirdSdk::TET_FB_DEEP_LINK_URL, a);  // once only
    bus.SendEvent(ThirdSdk::TET_FB_DEEP_LINK_URL, std::string("1"));
    EXPECT_TRUE(heard.empty());  // posted, not delivered at once
    bus.AddListener(ThirdSdk::TET_FB_DEEP_LINK_URL, b);  // added between send and delivery: hears it
    Pump();
    // The listener list is read at delivery, not at send: b joined after the send and still hears
    // "1". Registering a twice gives a single "a1", and delivery follows the order of
    // registration.
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1"}));
    heard.clear();
    // Removal is given the same listener objects that were added; once both are gone, a later send
    // reaches nobody.
    bus.RemoveListener(ThirdSdk::TET_FB_DEEP_LINK_URL, a);
    bus.RemoveListener(ThirdSdk::TET_FB_DEEP_LINK_URL, b);
    EXPECT_FALSE(bus.HasListener(ThirdSdk::TET_FB_DEEP_LINK_URL));
    bus.SendEvent(ThirdSdk::TET_FB_DEEP_LINK_URL, std::string("2"));
    Pump();
    EXPECT_TRUE(heard.empty());
}

TEST_F(BusTest, WithoutARunnerSendsAreDropped) {
    // Takes away the main-thread runner that SetUp installed. With nowhere to post, SendEvent
    // queues nothing, so the event is lost and not kept for a later runner.
    ThirdSdk::ThirdThread::inst().Reset();
    int heard = 0;
    ThirdEvent::inst().AddListener(ThirdSdk::TET_FB_SHARE, ThirdListener([&](const std::any&) { ++heard; }));
    ThirdEvent::inst().SendEvent(ThirdSdk::TET_FB_SHARE);
    EXPECT_EQ(CodePipeline::PendingCount(), 0u);
    Pump();
    EXPECT_EQ(heard, 0);
}

TEST_F(BusTest, IgnoredNamesIncludeTheEmptyPieceBetweenTwoCommas) {
    // The text splits into "a", "" and "b". The empty piece is kept, which makes the empty name an
    // ignored one too.
    ThirdSdk::ThirdSDK::inst().SetIgnoreEvent("a,,b");
    auto& c = ThirdInnerSdk::CommonManager::inst();
    EXPECT_TRUE(c.IsIgnored("a"));
    EXPECT_TRUE(c.IsIgnored(""));
    EXPECT_TRUE(c.IsIgnored("b"));
    EXPECT_FALSE(c.IsIgnored("c"));
    EXPECT_EQ(ThirdSdk::ThirdSDK::inst().GetBangsHeight(), 0);
}

TEST_F(AnalyticsTest, EventsBeforeStartAreSentInOrderAfterIt) {
    Send("one", {{"n", 1}});
    Send("two", {{"f", 0.5f}});
    // A null parameter pointer is accepted: the event is still cached and later written with an
    // empty parameter object.
    ThirdSdk::ThirdSDK::inst().SendAnalyticsEvent("three", nullptr);
    // All three wait in eventCache until the SDK is available; StartAnalytics then sends them in
    // the order they came.
    EXPECT_EQ(ThirdInnerSdk::FirebaseSDK::inst().eventCache.Count(), 3u);
    StartAnalytics();
    auto events = Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "one");
    EXPECT_EQ(events[0].params["n"], 1);
    EXPECT_EQ(events[1].name, "two");
    EXPECT_DOUBLE_EQ(events[1].params["f"].get<double>(), 0.5);
    EXPECT_EQ(events[2].name, "three");
    EXPECT_TRUE(events[2].params.empty());
}

TEST_F(AnalyticsTest, NullAndUnsupportedValuesBecomeErrorEntries) {
    StartAnalytics();
    // The capture has to exist before Send, since the error lines are logged while the values are
    // converted.
    eng::LogCapture log;
    Send("e", {{"gone", std::any()}, {"flag", true}, {"ok", std::string("x")}});
    auto events = Events();
    // Bad values do not cost the whole event: it is still written, with its good entries beside
    // the error entries.
    ASSERT_EQ(events.size(), 1u);
    // Reading a key through a const json needs the key to exist, so absence is tested with
    // contains.
    const auto& p = events[0].params;
    // A null value leaves a text under its own key, while the unsupported bool leaves nothing
    // under "flag".
    EXPECT_EQ(p["gone"], "is null value");
    EXPECT_EQ(p["ok"], "x");
    EXPECT_FALSE(p.contains("flag"));
    // One error entry per bad key; the file keeps the last under the shared name.
    EXPECT_EQ(p["is_error_type"], "flag");
    EXPECT_TRUE(log.contains("error analytics type:e:gone"));
    EXPECT_TRUE(log.contains("error analytics type:e:flag"));
}

TEST_F(AnalyticsTest, AdRevenueAddsUpToTheCumulativeEvent) {
    StartAnalytics();
    auto& m = ThirdInnerSdk::InternalEventManager::inst();
    m.Init();
    // The last argument is the amount paid; the others stay the same, so only the sum differs
    // between calls.
    auto paid = [&](double v) { m.CollectAdData("ad_paid", "admob", "u", "", -1, -1, 0, 0, "s", "g", 2, 3, v); };
    paid(0.004);
    paid(0.004);
    // The sum stands at 0.008 here and nothing is sent. The third payment brings it to 0.012,
    // which goes out as one event with the whole sum.
    EXPECT_TRUE(EventsNamed("Total_Ads_Revenue_001").empty());
    paid(0.004);
    auto total = EventsNamed("Total_Ads_Revenue_001");
    ASSERT_EQ(total.size(), 1u);
    EXPECT_NEAR(total[0].params["value"].get<double>(), 0.012, 1e-9);
    EXPECT_EQ(total[0].params["currency"], "USD");
    // Sending sets the stored sum back to zero. The -1 default would show up if the key had not
    // been written.
    EXPECT_EQ(eng::Prefs::instance().getFloat(ThirdInnerSdk::InternalPrefsDef::THRESHOLD_INDEX, -1), 0.0f);
    // The cumulative event comes on top of the single reports and replaces none of them.
    EXPECT_EQ(EventsNamed("ad_paid").size(), 3u);
}

TEST_F(AnalyticsTest, AStoredRevenueSumCarriesOverAsAFloat) {
    StartAnalytics();
    struct Case {
        double paid;
        bool sends;
    };
    // 0.009f lies slightly under 0.009, so adding 0.001 gives about 0.0099999996 and sends
    // nothing, while adding 0.002 gives about 0.011 and sends.
    for (Case c : {Case{0.002, true}, Case{0.001, false}}) {
        auto& m = ThirdInnerSdk::InternalEventManager::inst();
        // Reset, store, Init imitates a new run: the old sum in memory is dropped first, and the
        // stored one is in place before Init.
        m.Reset();
        eng::Prefs::instance().setFloat(ThirdInnerSdk::InternalPrefsDef::THRESHOLD_INDEX, 0.009f);
        m.Init();
        // Both cases write to the same file, so each compares the growth in events and not the
        // total.
        std::size_t before = EventsNamed("Total_Ads_Revenue_001").size();
        m.CollectAdData("ad_paid", "admob", "u", "", -1, -1, 0, 0, "", "", 2, 3, c.paid);
        EXPECT_EQ(EventsNamed("Total_Ads_Revenue_001").size() - before, c.sends ? 1u : 0u) << c.paid;
    }
}

TEST_F(AnalyticsTest, AdReportsDropTheNoisyOnesAndTheEmptyFields) {
    StartAnalytics();
    auto& m = ThirdInnerSdk::InternalEventManager::inst();
    m.Init();
    m.CollectAdData("ad_error", "admob", "u", "boom", -1, -1, 0, 0, "", "", -1, 0, 0);
    // These are the same arguments as for ad_close below, so it is the name alone that keeps this
    // report out.
    m.CollectAdData("ad_request", "admob", "u", "", -1, 3, 0, 0, "", "", -1, 0, 0);
    m.CollectAdData("ad_close", "admob", "u", "", -1, 3, 0, 0, "", "", -1, 0, 0);
    auto events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "ad_close");
    // Comparing the whole object also proves what is left out: the empty texts, the -1 values and
    // the zeros passed in have no entry.
    EXPECT_EQ(events[0].params, (nlohmann::json{{"source", "admob"}, {"unit", "u"}, {"game_name", 3}}));
}

TEST_F(AnalyticsTest, TheFirstDeepLinkIsReportedWithoutItsScheme) {
    StartAnalytics();
    ThirdInnerSdk::InternalEventManager::inst().Init();
    // The part up to "://" is cut, giving "promo/summer"; "plain" has no scheme and stays whole;
    // the empty link produces no event, hence two events from three sends.
    for (const char* link : {"myapp://promo/summer", "plain", ""})
        ThirdEvent::inst().SendEvent(ThirdSdk::TET_FB_DEEP_LINK_URL_FIRST_GET, std::string(link));
    Pump();
    auto events = EventsNamed("from_ad");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].params["source"], "promo/summer");
    EXPECT_EQ(events[0].params["ad_network"], "fb");
    EXPECT_EQ(events[1].params["source"], "plain");
}

TEST_F(AnalyticsTest, GameEventsCarryTheirParametersInOrder) {
    StartAnalytics();
    // The analytics SDK is already running at this point, so the drop comes from AnalysticsUtil's
    // own Init step, not from the SDK's cache.
    AnalysticsUtil::CollectCheckout(9);  // before Init: built and dropped, not cached
    AnalysticsUtil::Init();
    AnalysticsUtil::CollectGameEnd(1, 4, 3, 60, 3, 7, "1,2", 2, 5, 0);
    // This call and the next differ only in the first argument. With 2 the event has five
    // parameters including leave_from; with 0 it has four.
    AnalysticsUtil::CollectGameEnd(2, 4, 0, 60, 0, 0, "", 0, 0, 2);
    AnalysticsUtil::CollectGameEnd(0, 4, 0, 60, 0, 0, "", 0, 0, 2);
    AnalysticsUtil::CollectConvertItem(1, 2, 0);
    AnalysticsUtil::CollectCreateBuilding(201, 50, 0, 1.5f);
    auto events = Events();
    // Three game ends, one item and one building make five; the early checkout is not among them.
    ASSERT_EQ(events.size(), 5u);
    // The neighbouring arguments 3 and 7 are reported as one number, 307.
    EXPECT_EQ(events[0].params["cube_num"], 307);
    EXPECT_EQ(events[0].params["dead_pos"], "1,2");
    EXPECT_EQ(events[1].params.size(), 5u);
    EXPECT_EQ(events[1].params.back(), 2);  // leave_from last
    EXPECT_TRUE(events[1].params.contains("leave_from"));
    EXPECT_EQ(events[2].params.size(), 4u);
    EXPECT_EQ(events[3].name, "table_process");
    // The arguments were 1, 2 and 0, so the last piece of the text is not the raw argument: 0 is
    // reported as 1.
    EXPECT_EQ(events[3].params["table_cost"], "1_2_1");
    EXPECT_EQ(events[4].name, "build");
    EXPECT_DOUBLE_EQ(events[4].params["online_time"].get<double>(), 1.5);
    EXPECT_TRUE(EventsNamed("checkout").empty());
}
